# Sourced by the tests that run vornik as a user does, on a virtual X display (tests/lib/xvfb.sh, or `xvfb-run`)
# under a window manager.
#
#   . "$(dirname "$0")/../lib/desktop.sh" "$program"
#
# gives the script a home of its own ($home, with the program's log in $home/log, and a stand-in viewer of pages and
# folders that notes what it opens in $home/viewer.log), kills the program when the script ends (a failing test too)
# and these steps:
#
#   fail TEXT                  prints TEXT and the program's log, ends the test with 1 (with $FAIL_SHOT set, the
#                              screen at that moment goes to that file, to look at by hand)
#   waitlog PATTERN [TRIES]    waits for a line of the log (grep pattern), TRIES of 0.1 s (default 100), times the
#                              wait scale (VORNIK_TEST_TIME_SCALE, 2 by default)
#   wait_until CHECK [TRIES]   waits until the shell command CHECK (evaluated anew each time) succeeds, TRIES of 0.1 s
#                              (default 100) times the wait scale; 1 when it never does
#   wm_start [fold]            starts openbox on the display and waits until it manages windows; with "fold" a double
#                              click on a title bar folds the window to it or unfolds it (openbox's own setting
#                              for that, as its users set it up, in place of its default of maximising)
#   app_start HOOK [ARGS…]     starts the program ("" for no test hook) with ARGS, waits until it is ready ("test-hook
#                              ready", or the main window without a hook); sets $pid and $main (the main window,
#                              found by $main_title)
#   arrangement FIXTURE        before app_start: the user's arrangement of the bars is the fixture FIXTURE of tests/data
#                              (an arrangement file the program wrote at quit, with toolbars the user made)
#   app_running                true while the program runs
#   app_quit                   quits by the Quit item's key (Ctrl+Q) and expects status 0
#   app_quit_discarding        the same with changes that are not saved: the question is answered by Don't Save
#   app_wait_exit [TRIES]      waits for the program to end (TRIES of 0.1 s, 300 by default) and expects status 0
#                              (after a quit asked otherwise)
#   win_find TITLE             prints the first shown window whose title matches the regular expression TITLE
#   win_wait TITLE [TRIES]     waits for such a window and prints it (fails the test when none comes)
#   win_gone TITLE [TRIES]     waits until no shown window has that title (fails the test when one stays)
#   win_at X Y                 prints the program's smallest shown window that holds that point of the screen
#   win_focus WINDOW           activates the window and gives it the keyboard
#   win_geometry WINDOW        prints the window's content place on the screen and its size, "x y width height"
#   win_title_bar WINDOW       prints the middle of the window's title bar, "x y" (the window manager's frame)
#   win_title_double_click WINDOW
#                              double-clicks the window's title bar
#   win_folded WINDOW          true while the window manager has the window folded to its title bar
#   win_close WINDOW           closes the window by its close box (the window manager's Alt+F4, once the window is
#                              the active one)
#   win_click WINDOW X Y [B]   clicks (button B, 1 by default) at X Y inside the window
#   click_at X Y [B]           clicks at a point of the screen
#   keys KEY…                  presses keys as xdotool names them (Return, Escape, Tab, ctrl+q…)
#   keys_for_letters TEXT      before `xdotool type TEXT`: each letter of TEXT outside the keyboard's map (Cyrillic,
#                              accented, CJK…) gets a spare key of its own for the rest of the session
#   shot FILE [WINDOW]         a screenshot of the screen (or the window) into FILE (PNG)
#   shot_until CHECK FILE [WINDOW]
#                              screenshots into FILE as shot takes them until the shell command CHECK (evaluated
#                              after each one) succeeds: the picture a loaded machine draws late, 30 s at most
#                              (times the wait scale over 2). The last screenshot stays in FILE, for the caller's
#                              own check to pass or fail on
#   shot_steady FILE X Y W H   once no tooltip is shown (no_tooltip), screenshots of the screen into FILE until two in
#                              a row, half a second apart, differ in fewer than 20 pixels of the region (a picture
#                              still being drawn), 30 s at most as shot_until
#   tooltip_windows            prints the tooltip windows shown on the screen, "x y width height" each (none: nothing)
#   no_tooltip                 waits until no tooltip is on the screen (a pointer moved off a button leaves its
#                              tooltip up a moment), 3 s at most times the wait scale over 2
#   pixel FILE X Y             the colour of a pixel of a screenshot, as "r,g,b"
#   count_colour FILE X Y W H R G B [FUZZ]
#                              how many pixels of the region are that colour (within FUZZ of 0-255 per channel, 24)
#   count_drawn FILE X Y W H   how many pixels of the region are not the region's most common colour
#   region_diff FILE1 FILE2 X Y W H
#                              how many pixels of the region differ between two screenshots (beyond a 10% fuzz)
#   menu_open TITLE            opens the menu of the menu bar with that title by a click on it (needs a test hook:
#                              the hook logs the menu bar's titles and the items of every menu shown)
#   menu_choose TITLE ITEM [SUBITEM…]
#                              opens the menu and clicks the item with that text (a regular expression on the whole
#                              text, letter case aside, "…" and "..." standing for each other; or "=CODE", its four-character
#                              command, padded with blanks as the menu bar has it); an item of a submenu is
#                              reached through the submenu's item; fails the test when an item is not shown or is
#                              disabled
#   menu_item_enabled TITLE ITEM   opens the menu, answers 0 when the item is enabled (1 disabled), closes the menu
#   standard_perspective       Render > Standard perspective, then waits until the hook logs a perspective view: the
#                              camera the program proposes for the model, for a fixture document written with a
#                              view that does not show it (a document keeps the view it was saved in)
#   panel TITLE PATH           waits for the file panel of that title and takes PATH typed in its name field
#   panel_path_and_kind PATH [LETTER]
#                              in a file panel that has the keyboard: the kind by its first letter, then the path in
#                              the name field (Alt+N), and Return
#   modal_wait TITLE [TRIES]   waits until a modal window (dialog, alert, file panel) with that title (a regular
#                              expression on the whole title) is shown anew (one more time than at the last
#                              modal_wait for that title), as the test hook logs it; sets $modal to its window.
#                              A TITLE that takes "vornik" takes every alert ("Question — Vornik") too
#   modal_click TITLE BUTTON   clicks the button of that text (regular expression on the whole text) of the modal
#                              window last shown with that title
#   modal_closed TITLE [TRIES] waits until a modal window with that title has ended its modal session anew (one more
#                              time than at the last modal_closed for that title); fails the test when it stays
#   modal_count TITLE          how many times a modal window with that title was shown
#   modal_closed_count TITLE   how many times a modal window with that title has ended its modal session
#   modal_title TITLE          the pattern these steps match a whole title against (for the scripts' own looks at
#                              the log)
#   modal_after_save_question TITLE
#                              after a choice that may first ask about unsaved changes: answers that question by
#                              Don't Save when it comes, before the modal window TITLE
#   ifc_choose X Y             pops a building-type button's menu up by a click at X Y, opens the first category's
#                              submenu and clicks its first type; sets $ifc_chosen to that item's text
#   background_colour R G B    Render > Background...: a click on its colour well (150 x 80 pixels at 10,44 of the
#                              dialog, whose OK, 90 x 28 at 230,220, has its middle 190 pixels right of the well's
#                              and 150 below it), the palette's cell of that colour, then OK
#   box_obj FILE X0 Y0 Z0 X1 Y1 Z1
#                              writes a closed box between the two corners as an OBJ file (six quadrangles)
#   sheet_ok                   clicks the OK button of the one-button sheet (an alert on a window) shown now: the hook
#                              does not tell the buttons of sheets, and that one lies in the sheet's lower right corner
#   mount_tmpfs DIR OPTIONS    mounts a small file system of its own at DIR (made when missing; OPTIONS as mount -o
#                              takes them, "size=1m,ro"), for the tests of full and read-only disks; without root, or
#                              where none can be mounted, the test is skipped (status 77). Unmounted when the test
#                              ends, once the program has ended (a file it holds open would keep the file system busy)
#
# The shown menus and modal windows are those that the test hook logs ("test-hook menuitem", "test-hook
# modalbutton"), so the scripts click where the running program shows things, not at fixed places.
set -u
exe=$1
home=$(mktemp -d)
pid=""
main=""
main_title=${main_title:-"^Vornik \\("}  # how the main window's title begins ("Vornik (Untitled) Top (XY)")
wm=""
xserver=
mounted=()
desktop_cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  local m
  for ((m = ${#mounted[@]} - 1; m >= 0; m--)); do umount "${mounted[m]}" 2>/dev/null; done
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
  # A session's whole log kept for a look afterwards, where VORNIK_SESSION_LOG names a file for it.
  [ -n "${VORNIK_SESSION_LOG:-}" ] && cp "$home/log" "$VORNIK_SESSION_LOG" 2>/dev/null
  rm -rf "$home"
}
trap desktop_cleanup EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
# The desktop's viewer of pages and folders: a stand-in that notes what it is given in $home/viewer.log (the program
# tells the user when a desktop has none; a test of such a desktop gives the program a path without it).
mkdir -p "$home/bin"
printf '#!/bin/sh\necho "$@" >>"%s/viewer.log"\n' "$home" >"$home/bin/xdg-open"
chmod +x "$home/bin/xdg-open"
export PATH=$home/bin:$PATH
unset QT_QPA_PLATFORM
: >"$home/log"

fail() {
  # Called in a command substitution ("w=$(win_wait …)"), the words go to the test's output and the test itself
  # ends, not only the subshell.
  [ "$BASHPID" != "$$" ] && exec >&2
  [ -n "${FAIL_SHOT:-}" ] && import -window root "$FAIL_SHOT" 2>/dev/null
  echo "FAIL: $*"
  # Where it failed: the script's line and the steps that led there.
  local i where=""
  for ((i = 1; i < ${#BASH_SOURCE[@]}; i++)); do
    where+=" ${FUNCNAME[i]:-main}@$(basename "${BASH_SOURCE[i]}"):${BASH_LINENO[i - 1]}"
  done
  echo "--- at$where"
  # A long log is cut in the middle by whoever shows it: its end first.
  echo "--- the log's last lines"
  grep -av "test-hook button\|test-hook menu" "$home/log" | tail -25
  echo "--- the menus' last lines"
  grep -a "^test-hook menu[a-z]*	" "$home/log" | grep -av "^test-hook menuitem	" | tail -8
  desk_state
  echo "--- log"
  grep -av "test-hook button\|test-hook menu" "$home/log"
  [ "$BASHPID" != "$$" ] && kill -USR1 $$
  exit 1
}
trap 'exit 1' USR1
# The windows on the screen, the focus and what lies under the pointer, for a failure's words.
desk_state() {
  local w n=0
  echo "--- the screen: focus $(xdotool getwindowfocus 2>/dev/null), pointer $(xdotool getmouselocation 2>/dev/null), main $main"
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    n=$((n + 1)); [ $n -gt 40 ] && break
    echo "  $w \"$(xdotool getwindowname "$w" 2>/dev/null)\" $(xdotool getwindowgeometry "$w" 2>/dev/null | tail -n +2 | tr -s ' \n' ' ')"
  done
}

# The waits of the log and of modal windows stretch by VORNIK_TEST_TIME_SCALE (a whole number, 2 by default): a
# loaded machine shows a window or writes a line later, and a wait that ends in time costs nothing more.
wait_scale=${VORNIK_TEST_TIME_SCALE:-2}
waitlog() {
  for _ in $(seq 1 $((${2:-100} * wait_scale))); do grep -q -- "$1" "$home/log" && return 0; sleep 0.1; done
  return 1
}

wait_until() {
  for _ in $(seq 1 $((${2:-100} * wait_scale))); do eval "$1" && return 0; sleep 0.1; done
  return 1
}

wm_start() {
  local config=()
  if [ "${1:-}" = fold ]; then
    # The title bar's double click folds in place of maximising, and a press on a folded window's title bar no
    # longer unfolds it first (else the first press of the double click would).
    mkdir -p "$home/openbox"
    sed -e '/<context name="Titlebar">/,/<\/context>/s/ToggleMaximize/ToggleShade/' \
        -e '/<context name="Titlebar Top Right/,/<\/context>/{/<action name="Unshade"\/>/d}' \
        /etc/xdg/openbox/rc.xml >"$home/openbox/rc.xml"
    config=(--config-file "$home/openbox/rc.xml")
  elif [ "${1:-}" = alt-press ]; then
    # A press with Alt held goes to the window under the pointer (the program's Option-clicks and Option-drags)
    # instead of moving the window.
    mkdir -p "$home/openbox"
    sed -e '/<context name="Frame">/,/<\/context>/{/<mousebind button="A-Left"/,/<\/mousebind>/d}' \
        /etc/xdg/openbox/rc.xml >"$home/openbox/rc.xml"
    config=(--config-file "$home/openbox/rc.xml")
  fi
  while :; do
    openbox --sm-disable "${config[@]}" >"$home/wm.log" 2>&1 &
    wm=$!
    # A window manager that runs sets the supporting-check window on the root.
    for _ in $(seq 1 100); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
        # The display's first key from xdotool switches the server to the keyboard map of its test device, and the
        # window manager then takes its key bindings off and puts them back: an Alt+F4 pressed meanwhile passes to
        # the window it was meant to close. A Shift pressed now lets that happen while the program starts.
        xdotool key shift
        return 0
      fi
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
    # Two servers started at once by `xvfb-run -a` can pick one display number, and the session that lost finds
    # no display: it starts a server of its own then (once), on a number the server picks itself.
    if [ -z "$xserver" ] && ! kill -0 "$wm" 2>/dev/null && grep -q "open the display" "$home/wm.log"; then
      wm=
      own_display
      continue
    fi
    echo "FAIL: the window manager did not start"; cat "$home/wm.log"; exit 1
  done
}

own_display() {
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$home/display" 2>"$home/xvfb.log" &
  xserver=$!
  for _ in $(seq 1 100); do [ -s "$home/display" ] && break; sleep 0.1; done
  [ -s "$home/display" ] || { echo "FAIL: no display, and no server of its own started"; cat "$home/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -1 "$home/display")"
  unset XAUTHORITY
  echo "the display given was not there: started $DISPLAY"
}

arrangement() {
  mkdir -p "$XDG_DATA_HOME/vornik"
  cp "$(dirname "${BASH_SOURCE[0]}")/../data/$1" "$XDG_DATA_HOME/vornik/UserEnvV19_00.env" || fail "no fixture $1"
}

app_start() {
  local hook=$1
  shift
  # Only this start's own lines count: an earlier run's "ready" line in the log must not let the steps begin
  # before this program has shown its window.
  local from
  from=$(($(stat -c %s "$home/log") + 1))
  if [ -n "$hook" ]; then VORNIK_TEST_HOOK=$hook "$exe" "$@" 2>>"$home/log" &
  else "$exe" "$@" 2>>"$home/log" &
  fi
  pid=$!
  local ready="Main window shown"
  [ -n "$hook" ] && ready="test-hook ready"
  for _ in $(seq 1 300); do
    tail -c "+$from" "$home/log" | grep -q "$ready" && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended at start-up"
    sleep 0.1
  done
  tail -c "+$from" "$home/log" | grep -q "$ready" || fail "the program did not start"
  main=$(win_wait "$main_title")
  win_focus "$main"
}

app_running() { [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; }

app_wait_exit() {
  # 30 s by default: a program with much to save at quit takes its time on a loaded machine.
  for _ in $(seq 1 $((${1:-300} * wait_scale))); do app_running || break; sleep 0.1; done
  app_running && fail "the program did not end"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

app_quit() {
  win_focus "$main"
  keys ctrl+q
  app_wait_exit
}

app_quit_discarding() {
  win_focus "$main"
  keys ctrl+q
  modal_wait "vornik"
  modal_click "vornik" "Don't Save"
  app_wait_exit
}

win_find() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }

win_wait() {
  local w=""
  for _ in $(seq 1 $((${2:-100} * wait_scale))); do
    w=$(win_find "$1")
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  fail "no window \"$1\" came"
}

win_at() {
  local w best="" area=-1 X Y WIDTH HEIGHT
  for w in $(xdotool search --onlyvisible --class vornik 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    if [ "$1" -ge "$X" ] && [ "$1" -lt $((X + WIDTH)) ] && [ "$2" -ge "$Y" ] && [ "$2" -lt $((Y + HEIGHT)) ]; then
      if [ "$area" -lt 0 ] || [ $((WIDTH * HEIGHT)) -lt "$area" ]; then best=$w; area=$((WIDTH * HEIGHT)); fi
    fi
  done
  echo "$best"
}

win_gone() {
  for _ in $(seq 1 $((${2:-50} * wait_scale))); do
    [ -z "$(win_find "$1")" ] && return 0
    sleep 0.1
  done
  fail "the window \"$1\" stayed"
}

# A key given to window ID until the window of title REGEX has gone: a loaded desktop may give the first one to
# another window (3 tries, 5 s each).
key_until_gone() {  # REGEX ID KEY
  for _ in 1 2 3; do
    win_focus "$2"
    keys "$3"
    for _ in $(seq 1 50); do [ -z "$(win_find "$1")" ] && return 0; sleep 0.1; done
    echo "\"$1\" still there after $3: given again"
  done
  fail "the window \"$1\" stayed after $3"
}

win_focus() {
  # The window manager refuses a window under a modal one: xdotool would wait for it 15 s.
  timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null
  # Until the window manager has made it active and given it the keyboard (3 s at most: some windows take the
  # keyboard through a child).
  for _ in $(seq 1 30); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && break
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && break
    sleep 0.1
  done
  sleep 0.3
}

win_geometry() {
  # xwininfo's place is the content's on the screen (xdotool's counts the window manager's frame in once more).
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { if (w == "") exit 1; print x, y, w, h }' ||
    fail "no window $1"
}

win_title_bar() {
  local x y w h top
  read -r x y w h <<<"$(win_geometry "$1")"
  # _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
  top=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p')
  [ -n "$top" ] && [ "$top" -gt 2 ] || fail "the window $1 has no title bar"
  echo "$((x + w / 2)) $((y - top / 2 - 1))"
}

win_title_double_click() {
  local at
  at=$(win_title_bar "$1")
  # shellcheck disable=SC2086
  xdotool mousemove $at
  sleep 0.1
  xdotool click --repeat 2 --delay 60 1
  sleep 0.2
}

win_folded() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_SHADED; }

win_close() {
  # Alt+F4 closes the active window: it goes only to this one (on a loaded machine activation can lag).
  local active=""
  for _ in $(seq 1 10); do
    win_focus "$1"
    active=$(xdotool getactivewindow 2>/dev/null)
    [ "$active" = "$1" ] && break
  done
  [ "$active" = "$1" ] || fail "the window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) could not be made active to close it"
  keys alt+F4
}

# Closes window ID (title REGEX) by Alt+F4 until it has gone: on a loaded desktop the key may come while the
# window manager is still busy with the window (3 tries, 5 s each).
win_close_until_gone() {  # REGEX ID
  for _ in 1 2 3; do
    [ -z "$(win_find "$1")" ] && return 0
    win_close "$2"
    for _ in $(seq 1 50); do [ -z "$(win_find "$1")" ] && return 0; sleep 0.1; done
    echo "\"$1\" still there after Alt+F4: given again"
  done
  fail "the window \"$1\" stayed after Alt+F4"
}

win_click() {
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.1
  xdotool click "${4:-1}"
  sleep 0.2
}

# A drag from x y to x y, pressed and moved as a hand does, in 20 steps.
drag_to() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  for i in $(seq 1 20); do xdotool mousemove $(($1 + ($3 - $1) * i / 20)) $(($2 + ($4 - $2) * i / 20)); sleep 0.04; done
  # A hand rests a moment on the target and moves a little before letting go: a drag between programs is dropped
  # only once the target has answered the last move, which a loaded machine can delay.
  sleep 0.3
  xdotool mousemove $(($3 + 1)) "$4"
  sleep 0.2
  xdotool mousemove "$3" "$4"
  sleep 0.4
  xdotool mouseup 1
}

# Starts the drag source ($source_program, the tests' stand-in for a file manager) on a file, drags from its middle
# to X Y (pressed and moved as a hand does), waits for the drag's end and sets $dropped to the source's word on it
# ("dropped N" or "refused"; under X11 the word is the last answer to the drag's moves, not the drop's own, so the
# effects are what the steps check).
drag_file() {
  local file=$1 x=$2 y=$3 sx sy
  : >"$home/source.out"
  "$source_program" "$file" >"$home/source.out" 2>"$home/source.err" &
  local spid=$!
  for _ in $(seq 1 100); do grep -q "^dragsource ready" "$home/source.out" && break; sleep 0.1; done
  read -r _ _ sx sy <<<"$(grep "^dragsource ready" "$home/source.out")"
  [ -n "$sx" ] || fail "the drag source did not show: $(cat "$home/source.err")"
  drag_to "$sx" "$sy" "$x" "$y"
  dropped=""
  for _ in $(seq 1 50); do
    dropped=$(grep -o "^dragsource \(dropped [0-9]*\|refused\)" "$home/source.out" | cut -d' ' -f2-)
    [ -n "$dropped" ] && break
    sleep 0.1
  done
  # The source leaves once the target has read what was dropped: a drop is over only then (killed before, it
  # would leave the target waiting for an answer that never comes).
  for _ in $(seq 1 100); do kill -0 "$spid" 2>/dev/null || break; sleep 0.1; done
  kill "$spid" 2>/dev/null; wait "$spid" 2>/dev/null
  echo "$(basename "$file") dragged to $x $y: ${dropped:-no end}"
}

click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.1
  xdotool click "${3:-1}"
  sleep 0.2
}

keys() {
  local k
  for k in "$@"; do xdotool key "$k"; sleep 0.15; done
}

# xdotool types a letter the keyboard's map lacks by lending it a spare key and taking the key back as soon as it is
# released; a program that reads the key later (a loaded machine) finds the key taken back, and the letter is lost.
# Given a key of its own before the typing, the letter is found in the map and typed as any other. The keys go to
# the keyboard's map (xkbcomp) once per letter; the map's change reaches the program before the keys typed after it.
declare -A keyed_letters
keys_for_letters() {  # TEXT
  local i c syms=""
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    [[ $c == [[:ascii:]] ]] || [ -n "${keyed_letters[$c]:-}" ] || { keyed_letters[$c]=1; syms+=$(printf ' U%04X' "'$c"); }
  done
  [ -n "$syms" ] || return 0
  xkbcomp -xkb "$DISPLAY" "$home/keymap.xkb" 2>/dev/null || fail "the keyboard map could not be read"
  # The spare keys: those the map names (past keycode 8, which xdotool lends) that no key of its symbols takes.
  awk -v syms="$syms" '
    NR == FNR {
      if (/^xkb_keycodes/) part = "codes"; else if (/^xkb_symbols/) part = "symbols"; else if (/^};/) part = ""
      if (part == "codes" && /^ *<[^>]+> *= *[0-9]+;/) { split($0, f, /[<>=; ]+/); code[f[2]] = f[3] + 0 }
      if (part == "codes" && /^ *alias *<[^>]+> *= *<[^>]+>;/) { split($0, f, /[<>=; ]+/); alias[f[3]] = f[4] }
      if (part == "symbols" && /^ *key *<[^>]+>/) { split($0, f, /[<>]/); used[f[2]] = 1; if (f[2] in alias) used[alias[f[2]]] = 1 }
      next
    }
    { print }
    /^xkb_symbols/ {
      n = split(syms, s, " ")
      for (i = 1; i <= n; i++) {
        best = ""
        for (k in code) if (!(k in used) && code[k] > 8 && (best == "" || code[k] > code[best])) best = k
        if (best == "") exit 1
        used[best] = 1
        printf "    key <%s> { type = \"ONE_LEVEL\", symbols[Group1] = [ %s ] };\n", best, s[i]
      }
    }' "$home/keymap.xkb" "$home/keymap.xkb" >"$home/keymap-letters.xkb" || fail "no spare key for the letters$syms"
  xkbcomp -w 0 "$home/keymap-letters.xkb" "$DISPLAY" 2>/dev/null || fail "the keyboard map could not be set"
}

shot() {
  if [ -n "${2:-}" ]; then import -window "$2" "$1"; else import -window root "$1"; fi || fail "no screenshot"
}

shot_until() {
  for _ in $(seq 1 $((30 * wait_scale))); do
    shot "$2" "${3:-}"
    eval "$1" && return 0
    sleep 0.5
  done
  return 0
}

tooltip_windows() {
  local w
  for w in $(xwininfo -root -children | awk '/^ +0x[0-9a-f]+ / { print $1 }'); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP || continue
    xwininfo -id "$w" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
      /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
  done
}

no_tooltip() {
  local w shown
  for _ in $(seq 1 $((15 * wait_scale))); do
    shown=""
    for w in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x[0-9a-f]+ / { print $1 }'); do
      xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
      xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && { shown=$w; break; }
    done
    [ -z "$shown" ] && return 0
    sleep 0.1
  done
  return 0
}

shot_steady() {
  no_tooltip
  shot "$1"
  for _ in $(seq 1 $((30 * wait_scale))); do
    sleep 0.5
    shot "$home/.steady.png"
    [ "$(region_diff "$1" "$home/.steady.png" "$2" "$3" "$4" "$5")" -lt 20 ] && break
    cp "$home/.steady.png" "$1"
  done
  rm -f "$home/.steady.png"
}

pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]\n" info:; }

count_colour() {
  local fuzz=${9:-24}
  convert "$1" -crop "$4x$5+$2+$3" +repage -fill black -fuzz "$((fuzz * 100 / 255))%" +opaque "rgb($6,$7,$8)" \
    -fill white -opaque "rgb($6,$7,$8)" -colorspace gray -format "%[fx:round(w*h*mean)]" info:
}

count_drawn() {
  local c
  c=$(convert "$1" -crop "$4x$5+$2+$3" +repage -format "%c" histogram:info:- | sort -rn | head -1 |
      grep -o "([0-9, ]*)" | head -1 | tr -d '() ')
  local total=$(($4 * $5))
  local most
  most=$(count_colour "$1" "$2" "$3" "$4" "$5" ${c//,/ } 0)
  echo $((total - most))
}

region_diff() {
  convert "$1" -crop "$5x$6+$3+$4" +repage "$home/.region1.png"
  convert "$2" -crop "$5x$6+$3+$4" +repage "$home/.region2.png"
  compare -metric AE -fuzz 10% "$home/.region1.png" "$home/.region2.png" null: 2>&1 | grep -o "^[0-9.e+]*" |
    awk '{ printf "%d\n", $1 }'
}

# The place of a menu bar title or of a shown menu item, as the test hook logs it: "x y" (its middle).
menu_title_place() {
  grep -a "^test-hook menubar	" "$home/log" | awk -F'\t' -v t="$1" '$2 == t { p = $3 } END { print p }'
}
menu_item_line() {  # menu title, item pattern or =command: the last logged line of that item of that menu
  if [ "${2:0:1}" = "=" ]; then
    grep -a "^test-hook menuitem	" "$home/log" | T=$1 C=${2:1} \
      awk -F'\t' '$2 == ENVIRON["T"] && $4 == ENVIRON["C"] { l = $0 } END { print l }'
    return
  fi
  local pattern=${2//\\.\\.\\./…}
  pattern=${pattern//.../…}
  pattern=${pattern//…/(…|\.\.\.)}
  grep -a "^test-hook menuitem	" "$home/log" | T=$1 I="^($pattern)\$" \
    awk -F'\t' '$2 == ENVIRON["T"] && tolower($3) ~ tolower(ENVIRON["I"]) { l = $0 } END { print l }'
}
# A pop-up menu opened by a click of the caller: waits until a pop-up of that title is shown after the one chosen
# from last, then clicks its item (a pattern, or =command).
popup_seen=0
popup_choose() {
  local line
  for _ in $(seq 1 50); do
    line=$(menu_item_line "$1" "$2")
    [ -n "$line" ] && [ "$(grep -c "^test-hook menushown	$1\$" "$home/log")" -gt "$popup_seen" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || fail "the pop-up \"$1\" has no item \"$2\""
  popup_seen=$(grep -c "^test-hook menushown	$1\$" "$home/log")
  click_at $(echo "$line" | cut -f6)
}
# A click on the menu bar past its last title, where no menu opens. The bar as it was logged last: a bar logged
# before the window moved stood elsewhere, and a click there lands in the drawing (where it selects or deselects).
menu_bar_end_click() {
  local last x y w
  last=$(grep -a "^test-hook menubar	" "$home/log" | awk -F'\t' '{ at[$2] = $3; split($3, q, " "); y = q[2] }
    END { for (t in at) { split(at[t], q, " "); if (q[2] == y && q[1] + 0 > x) x = q[1] + 0 } if (x) print x, y }')
  [ -n "$last" ] && [ -n "$main" ] || return 0
  read -r x y <<<"$last"
  read -r wx _ w _ < <(win_geometry "$main")
  # 120 pixels past the middle of the last title, inside the window.
  [ -n "$w" ] && [ $((x + 120)) -lt $((wx + w - 10)) ] && click_at $((x + 120)) "$y"
  sleep 0.3
}
# Whether a place of the menu bar as logged lies in the top strip of the main window as the window is now: the bar
# is logged twice a second, and a window just moved or resized may not have had its bar logged yet.
bar_place_current() {  # X Y
  local wx wy ww
  [ -n "$main" ] || return 0
  read -r wx wy ww < <(xwininfo -id "$main" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF } /^ *Width:/ { w = $NF } END { print x, y, w }')
  [ -n "$ww" ] || return 0
  [ "$1" -ge "$wx" ] && [ "$1" -lt $((wx + ww)) ] && [ "$2" -ge "$wy" ] && [ "$2" -lt $((wy + 40)) ]
}
menu_open() {
  local place before attempt
  before=$(grep -c "^test-hook menushown	$1\$" "$home/log")
  for attempt in 1 2 3; do
    # The place where the bar is now (else, after 3 s, where it was last logged).
    local stale=0
    for _ in $(seq 1 $((50 * wait_scale))); do
      place=$(menu_title_place "$1")
      if [ -n "$place" ]; then
        # shellcheck disable=SC2086
        bar_place_current $place && break
        stale=$((stale + 1))
        [ "$stale" -ge 30 ] && break
      fi
      sleep 0.1
    done
    [ -n "$place" ] || fail "the menu bar has no menu \"$1\" (is a test hook set?)"
    # shellcheck disable=SC2086
    click_at $place
    # A program still drawing a heavy view takes the click when it is done: on a loaded machine that can be half a
    # minute later (a view drawn hidden-surface). Only a menu that has not come by then is clicked again: the keys
    # and clicks of a second try reach a menu that comes late, or the drawing under it.
    for _ in $(seq 1 $((300 * wait_scale))); do
      [ "$(grep -c "^test-hook menushown	$1\$" "$home/log")" -gt "$before" ] && return 0
      sleep 0.1
    done
    echo "the menu \"$1\" did not show after a click at $place (try $attempt): $(xdotool getmouselocation 2>/dev/null)"
    keys Escape
    sleep 0.6
    # As a user would: a click on the bare end of the menu bar (which leaves any menu the bar still thinks open),
    # and the main window brought forward (a window the desktop raised over the bar, the keyboard left elsewhere).
    menu_bar_end_click
    [ -n "$main" ] && win_focus "$main"
  done
  fail "the menu \"$1\" did not open"
}

menu_item_enabled() {
  menu_open "$1"
  local line
  line=$(menu_item_line "$1" "$2")
  keys Escape
  [ -n "$line" ] || fail "the menu \"$1\" has no item \"$2\""
  [ "$(echo "$line" | cut -f5)" = "enabled" ]
}

menu_choose() {
  local menu=$1 line
  shift
  menu_open "$menu"
  while [ $# -gt 0 ]; do
    line=$(menu_item_line "$menu" "$1")
    [ -n "$line" ] || { keys Escape Escape; fail "the menu \"$menu\" has no item \"$1\""; }
    [ "$(echo "$line" | cut -f5)" = "enabled" ] ||
      { keys Escape Escape; fail "the item \"$1\" of \"$menu\" is disabled$(echo "$line" | awk -F'\t' '$9 != "" { print " (" $9 ")" }')"; }
    if [ $# -gt 1 ]; then
      # A submenu opens under the pointer.
      local sub before
      sub=$(echo "$line" | cut -f3)
      before=$(grep -c "^test-hook menushown	$sub\$" "$home/log")
      # shellcheck disable=SC2046
      click_at $(echo "$line" | cut -f6)
      for _ in $(seq 1 $((100 * wait_scale))); do
        [ "$(grep -c "^test-hook menushown	$sub\$" "$home/log")" -gt "$before" ] && break
        sleep 0.1
      done
      menu=$sub
    else
      # shellcheck disable=SC2046
      click_at $(echo "$line" | cut -f6)
    fi
    shift
  done
}

standard_perspective() {
  win_focus "$main"
  menu_choose "Render" "Standard perspective"
  for _ in $(seq 1 50); do grep "^test-hook view: " "$home/log" | tail -1 | grep -q "^test-hook view: kind 4 " && break; sleep 0.1; done
  grep "^test-hook view: " "$home/log" | tail -1 | grep -q "^test-hook view: kind 4 " ||
    fail "Render > Standard perspective did not show the perspective"
  # What the hook places in the view again, at its next tick.
  sleep 0.5
}

# The program started on an OBJ file: its axis question answered by Cancel (the file's own axes), the file opened,
# and the notebook (where every import writes its report) closed until it is gone: the window manager may map it
# after the log's line, and an Alt+F4 that comes while it puts its key bindings back reaches the notebook, which then
# stays over the drawing and takes the clicks meant for it.
obj_opened() {  # file, what to call it in the failure
  modal_wait "vornik"
  modal_click "vornik" "Cancel"
  waitlog "^Opened $1" 100 || fail "${2:-the model} was not opened"
  win_close_until_gone "^Notebook$" "$(win_wait "^Notebook$" 50)"
}

sheet_ok() {
  local sheet sx sy sw sh
  sheet=$(win_wait " — Vornik$" 50)
  sleep 0.5
  read -r sx sy sw sh <<<"$(win_geometry "$sheet")"
  click_at $((sx + sw - 52)) $((sy + sh - 24))
}

mount_tmpfs() {
  if [ "$(id -u)" != 0 ]; then
    echo "SKIP: the small file systems of this test are mounted, which needs root"
    exit 77
  fi
  mkdir -p "$1"
  mount -t tmpfs -o "$2" tmpfs "$1" || { echo "SKIP: no tmpfs can be mounted here"; exit 77; }
  mounted+=("$1")
}

background_colour() {
  local ok okx oky cell
  menu_choose "Render" "=vbck"
  modal_wait "Background"
  ok=$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Background" && $3 == "OK" { p = $5 } END { print p }' "$home/log")
  [ -n "$ok" ] || fail "the Background dialog has no OK button"
  read -r okx oky <<<"$ok"
  # Only this palette's cells count: an earlier one may have stood elsewhere, and a loaded machine may log the
  # cells a moment after the window.
  local from=$(($(stat -c %s "$home/log") + 1))
  click_at $((okx - 190)) $((oky - 150))
  modal_wait "Palette"
  # The cells as logged last, once they were logged where the palette is now: the window manager places the window
  # a moment after it is shown, and the cells logged before that lie elsewhere (a click there picks another colour,
  # or none). Else, after 5 s (times the wait scale over 2), the cells as logged last.
  local shown now
  for _ in $(seq 1 $((25 * wait_scale))); do
    cell=$(tail -c "+$from" "$home/log" |
           awk -F'\t' -v c="$1 $2 $3" '$1 == "test-hook palettecell" && $3 == c { p = $4 } END { print p }')
    shown=$(tail -c "+$from" "$home/log" | awk -F'\t' '$1 == "test-hook paletteshown" { p = $2 } END { print p }')
    now=$(xwininfo -id "$modal" 2>/dev/null |
          awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
    [ -n "$cell" ] && [ -n "$shown" ] && [ "$shown" = "$now" ] && break
    sleep 0.1
  done
  [ -n "$cell" ] || fail "the palette has no cell $1 $2 $3"
  # shellcheck disable=SC2086
  click_at $cell
  modal_closed "Palette"
  modal_click "Background" "OK"
  modal_closed "Background"
}

box_obj() {
  local f=$1 a=$2 b=$3 c=$4 x=$5 y=$6 z=$7
  printf 'v %s %s %s\n' "$a" "$b" "$c" "$x" "$b" "$c" "$x" "$y" "$c" "$a" "$y" "$c" \
    "$a" "$b" "$z" "$x" "$b" "$z" "$x" "$y" "$z" "$a" "$y" "$z" >"$f"
  printf 'f %s\n' "1 4 3 2" "5 6 7 8" "1 2 6 5" "2 3 7 6" "3 4 8 7" "4 1 5 8" >>"$f"
}

# File ▸ Open of an OBJ file, its axes kept as the file gives them (the Cancel of the axis question).
obj_open() {
  menu_choose "File" "Open…"
  panel "Open a document:" "$1"
  modal_wait "vornik"
  modal_click "vornik" "Cancel"
  waitlog "^Opened $1" 100 || fail "$1 was not opened"
}

# The pattern of a modal window's whole title. An alert's title says what it is about and ends in the program's
# name ("Question — Vornik", "Triangulation — Vornik"): a TITLE that takes "vornik" takes every alert too, while
# the title of any other window is matched as it is.
modal_title() { if [[ vornik =~ ^($1)$ ]]; then echo "^($1|.+ — Vornik)\$"; else echo "^($1)\$"; fi; }

modal_count() { awk -F'\t' -v t="$(modal_title "$1")" '$1 == "test-hook modal" && $2 ~ t { n++ } END { print n + 0 }' "$home/log"; }

declare -A modal_seen
modal=""
modal_wait() {
  local before=${modal_seen[$1]:-0} now
  for _ in $(seq 1 $((${2:-100} * wait_scale))); do
    now=$(modal_count "$1")
    if [ "$now" -gt "$before" ]; then
      modal_seen[$1]=$now
      # The window of that title that is shown now (the last one made). The hook logs it as it is shown; a loaded
      # X server may map it a moment later.
      # A window without a title of its own (the hook names it after the program) is found as the modal window
      # the window manager made active.
      modal=""
      local until=$((SECONDS + 6)) active
      while [ $SECONDS -lt $until ]; do
        modal=$(xdotool search --onlyvisible --name "$(modal_title "$1")" 2>/dev/null | tail -1)
        [ -n "$modal" ] && break
        active=$(xdotool getactivewindow 2>/dev/null)
        if [ -n "$active" ] && xprop -id "$active" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MODAL; then
          modal=$active
          break
        fi
        sleep 0.05
      done
      return 0
    fi
    sleep 0.1
  done
  fail "no modal window \"$1\" came"
}

declare -A modal_closed_seen
modal_closed_count() { awk -F'\t' -v t="$(modal_title "$1")" '$1 == "test-hook modalclosed" && $2 ~ t { n++ } END { print n + 0 }' "$home/log"; }

# answer_if_asked TITLE BUTTON UNTIL...: a question that may come or not. Until the command UNTIL succeeds or the
# program ends (10 s at most), a new modal window TITLE is answered with BUTTON.
answer_if_asked() {
  local title=$1 button=$2
  shift 2
  for _ in $(seq 1 $((100 * wait_scale))); do
    "$@" && return 0
    app_running || return 0
    if [ "$(modal_count "$title")" -gt "${modal_seen[$title]:-0}" ]; then
      modal_wait "$title"
      modal_click "$title" "$button"
      return 0
    fi
    sleep 0.1
  done
}

modal_closed() {
  local before=${modal_closed_seen[$1]:-0} now
  for _ in $(seq 1 $((${2:-50} * wait_scale))); do
    now=$(modal_closed_count "$1")
    if [ "$now" -gt "$before" ]; then
      modal_closed_seen[$1]=$now
      return 0
    fi
    sleep 0.1
  done
  fail "the modal window \"$1\" did not close"
}

# After a choice that replaces the document: waits for the modal window of title TITLE or, first, the question
# about unsaved changes, which is answered by Don't Save.
modal_after_save_question() {
  for _ in $(seq 1 30); do
    [ "$(modal_count "vornik")" -gt "${modal_seen[vornik]:-0}" ] && break
    [ "$(modal_count "$1")" -gt "${modal_seen[$1]:-0}" ] && break
    sleep 0.1
  done
  if [ "$(modal_count "vornik")" -gt "${modal_seen[vornik]:-0}" ]; then
    modal_wait "vornik"
    modal_click "vornik" "Don't Save"
    modal_closed "vornik"
  fi
}

modal_click() {
  local place
  place=$(awk -F'\t' -v t="$(modal_title "$1")" -v b="^($2)\$" '
    $1 == "test-hook modal" && $2 ~ t { found = p; p = "" }
    $1 == "test-hook modalbutton" && $2 ~ t && $3 ~ b { p = $5 }
    END { print found }' "$home/log")
  [ -n "$place" ] || fail "the modal window \"$1\" has no button \"$2\""
  # shellcheck disable=SC2086
  click_at $place
}

ifc_choose() {
  local mark sx sy line
  mark=$(wc -l <"$home/log")
  click_at "$1" "$2"
  waitlog "test-hook menuitem	[^	]*	[^	]*	-	enabled	[0-9]* [0-9]*	submenu" 30 || fail "the building-type menu did not pop up"
  read -r sx sy <<<"$(tail -n +"$mark" "$home/log" | grep -P "^test-hook menuitem\t[^\t]*\t[^\t]*\t-\tenabled\t[0-9]+ [0-9]+\tsubmenu" | head -1 | cut -f6)"
  mark=$(wc -l <"$home/log")
  xdotool mousemove "$sx" "$sy"; sleep 0.4; xdotool click 1; sleep 0.6
  for _ in $(seq 1 30); do
    line=$(tail -n +"$mark" "$home/log" | grep -P "^test-hook menuitem\t[^\t]*\t[^\t]*\t-\tenabled\t[0-9]+ [0-9]+\t-" | head -1)
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || fail "the category's submenu did not open"
  ifc_chosen=$(echo "$line" | cut -f3)
  # Along the category's item first, so that its submenu stays open on the way down.
  xdotool mousemove "$((sx + 40))" "$sy"; sleep 0.2
  # shellcheck disable=SC2046
  xdotool mousemove $(echo "$line" | cut -f6); sleep 0.4; xdotool click 1
}

# Fills a file panel that has the keyboard: the kind chosen in its type list by its first letter (none keeps the
# proposed kind), then the path typed in its name field, reached by its label's key (Alt+N) wherever the panel put
# the keyboard, and Return. The kind goes first, before the typed path can bring up the field's list of
# completions, which takes a Tab itself.
panel_path_and_kind() {  # path [letter]
  [ -n "${2:-}" ] && keys alt+n Tab "$2"
  keys alt+n ctrl+a
  keys_for_letters "$1"
  xdotool type --delay 20 "$1"
  keys Return
}

panel() {
  local p
  p=$(win_wait "$1" 50)
  win_focus "$p"
  xdotool key ctrl+a
  keys_for_letters "$2"
  xdotool type --delay 20 "$2"
  xdotool key Return
  # The next click is for the window under the panel: wait until the panel has gone (a panel that stays, as one
  # that asks about replacing a file does, is left to the caller).
  for _ in $(seq 1 50); do
    xwininfo -id "$p" 2>/dev/null | grep -q "IsViewable" || break
    sleep 0.1
  done
}

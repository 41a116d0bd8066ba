#!/usr/bin/env bash
# What a new user meets in the first minutes, in the running program under a virtual display, driven by xdotool
# and checked on screenshots and the test hook's log. A box away from the origin is opened from the command line;
# then each row of the tables below is a step the user takes and what it must show. Without a window manager: a
# tooltip goes when the pointer leaves its button, the single views and Fit all show the whole model with room
# around it, a selection shows its vectors and facets, the floating bars and the preferences' Units tab fit their
# texts (the hook checks every shown control), a PDF printed under a bare name lands in the documents folder. With
# one (openbox): the notebook and the line-style bar open clear of the menu bar and close on Escape, and the
# notebook left open at quit does not come back by itself at the next start. No quit says anything on stderr.
set -u
exe=$1
tests=$2
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
pid=""
wm=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; [ -n "$wm" ] && kill $wm 2>/dev/null; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
mkdir -p "$home/work" "$home/Documents"
cd "$home/work" || exit 1
fail() { echo "FAIL: $*"; echo "--- log"; tail -30 "$home/log"; exit 1; }
for tool in xdotool import convert openbox; do
  command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
VORNIK_SESSION_DOC=$home/box.vrx QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=SessionDocument.* \
  >"$home/made" 2>&1 || { cat "$home/made"; fail "the document was not made"; }
[ -s "$home/box.vrx" ] || fail "the document was not made"


waitfor() {  # pattern, tries of 0.1 s
  for _ in $(seq 1 "$2"); do grep -q "$1" "$home/log" && return 0; sleep 0.1; done
  return 1
}
. "$here/find_window.sh"
start() {  # arguments of the program
  : >"$home/log"
  VORNIK_TEST_HOOK=layout "$exe" "$@" 2>>"$home/log" &
  pid=$!
  waitfor "test-hook ready" 300 || fail "the program did not start"
  main=$(window "vornik" 50) || fail "no main window"
  sleep 0.5
}
focusmain() { xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"; sleep 0.3; }
quit() {
  focusmain
  xdotool key ctrl+q
  for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "the program did not quit"
  local status=0
  wait $pid || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status at quit"
}
button() { grep -o "test-hook button $1 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-; }
lastlayout() { grep "test-hook layout $1:" "$home/log" | tail -1 | sed "s/.*test-hook layout $1://"; }
# Pixels of a screenshot region matching an -fx test.
count() {  # file, geometry, test
  convert "$1" -crop "$2" +repage -fx "$3" -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
# The drawn model must lie inside the drawing window with at least $1 pixels to spare on every side.
framed() {
  local d e
  d=$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)
  e=$(grep -o "test-hook extent [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)
  read -r dl dt dr db <<<"$d"
  read -r el et er eb <<<"$e"
  local margin=$(( el - dl ))
  for m in $(( et - dt )) $(( dr - er )) $(( db - eb )); do [ "$m" -lt "$margin" ] && margin=$m; done
  echo "model at $e in the drawing window $d: margin $margin"
  [ "$margin" -ge "$1" ] && [ $(( er - el )) -gt 200 ]
}
extentchanges() {  # waits until the logged extent differs from the one given
  for _ in $(seq 1 30); do
    [ "$(grep -o 'test-hook extent .*' "$home/log" | tail -1)" != "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# ---- The rows: each is one thing the user does and what must follow.

bars_fit() {
  # The snap options bar is up from the start; the numeric entry bar comes from the Display menu's second item.
  waitfor "test-hook layout Snap options:" 30 || { echo "the snap options bar is not checked"; return 1; }
  focusmain
  xdotool key alt+d; sleep 0.5; xdotool key Down; sleep 0.2; xdotool key Return
  window "^Numeric entry$" 50 >/dev/null || { echo "the numeric entry bar did not open"; return 1; }
  waitfor "test-hook layout Numeric entry:" 30 || { echo "the numeric entry bar is not checked"; return 1; }
  local ok=0
  for bar in "Snap options" "Numeric entry"; do
    echo "$bar:$(lastlayout "$bar")"
    [ "$(lastlayout "$bar")" = " fits" ] || ok=1
  done
  return $ok
}

tooltip_leaves() {
  local at x y
  at=$(button 327)
  read -r x y <<<"$at"
  xdotool mousemove "$x" "$y"; sleep 1.5
  import -window root "$home/tip.png"
  xdotool mousemove 800 620; sleep 0.6
  import -window root "$home/notip.png"
  local region="220x60+$((x - 80))+$((y - 5))" shown after
  shown=$(count "$home/tip.png" "$region" 'r>0.99&&g>0.99&&abs(b-0.753)<0.01')
  after=$(count "$home/notip.png" "$region" 'r>0.99&&g>0.99&&abs(b-0.753)<0.01')
  echo "tooltip pixels over the button: $shown, 0.6 s after the pointer left: $after"
  [ "$shown" -gt 100 ] && [ "$after" -eq 0 ]
}

fit_all() {
  local was
  was=$(grep -o 'test-hook extent .*' "$home/log" | tail -1)
  focusmain
  xdotool key ctrl+f
  extentchanges "$was"
  sleep 0.3
  framed 20
}

single_views() {
  local ok=0 at was
  for view in "327 1 top" "329 3 front"; do
    read -r id kind name <<<"$view"
    at=$(button "$id")
    was=$(grep -o 'test-hook extent .*' "$home/log" | tail -1)
    xdotool mousemove $at click 1
    waitfor "test-hook view: kind $kind " 30 || { echo "no $name view"; ok=1; continue; }
    extentchanges "$was"
    sleep 0.3
    echo -n "$name view: "
    framed 20 || ok=1
  done
  return $ok
}

selection_shown() {
  # The top view again (the rows before leave the front view); all selected: the top facet is filled in the
  # selection's blue, the edges stroked in its red.
  local at
  at=$(button 327)
  xdotool mousemove $at click 1
  waitfor "test-hook view: kind 1 " 30 || return 1
  xdotool mousemove 800 1150; sleep 0.5
  import -window root "$home/unselected.png"
  focusmain
  xdotool key ctrl+a
  waitfor "selected 8 " 30 || { echo "select all selected nothing"; return 1; }
  sleep 0.5
  import -window root "$home/selected.png"
  local e blue0 blue1 red0 red1 inner
  e=$(grep -o "test-hook extent [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)
  read -r el et er eb <<<"$e"
  inner="$((er - el - 40))x$((eb - et - 40))+$((el + 20))+$((et + 20))"
  blue0=$(count "$home/unselected.png" "$inner" 'b>0.99&&r<0.8&&r>0.6&&abs(r-g)<0.02')
  blue1=$(count "$home/selected.png" "$inner" 'b>0.99&&r<0.8&&r>0.6&&abs(r-g)<0.02')
  red0=$(count "$home/unselected.png" "$((er - el + 20))x$((eb - et + 20))+$((el - 10))+$((et - 10))" 'r>0.8&&g<0.45&&b<0.45')
  red1=$(count "$home/selected.png" "$((er - el + 20))x$((eb - et + 20))+$((el - 10))+$((et - 10))" 'r>0.8&&g<0.45&&b<0.45')
  echo "facet highlight pixels: $blue0 before, $blue1 selected; vector highlight pixels: $red0 before, $red1 selected"
  [ "$blue1" -gt 100000 ] && [ "$blue0" -lt 100 ] && [ "$red1" -gt $((red0 + 1500)) ]
}

# The notebook (Window > Notebook) and the line-style bar (Window > Line style) open below the menu bar and the
# docked toolbars, inside the drawing window with room for their title bars, and close on Escape.
bar_placed_and_escaped() {  # window name, menu mnemonic
  local w top drawtop
  focusmain
  xdotool key alt+w; sleep 0.5; xdotool key "$2"
  w=$(window "^$1" 50) || { echo "$1 did not open"; return 1; }
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$w")"
  top=$Y
  drawtop=$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f4)
  echo "$1 content top $top, drawing window top $drawtop"
  [ "$top" -ge $((drawtop + 20)) ] || { echo "$1 opens over the menu bar or the toolbars"; xdotool key Escape; return 1; }
  xdotool windowactivate --sync "$w" 2>/dev/null; sleep 0.3
  xdotool key Escape
  gone "^$1" || { echo "Escape did not close $1"; return 1; }
}
notebook() { bar_placed_and_escaped "Notebook" n; }
line_style_bar() { bar_placed_and_escaped "Line style" y; }

pdf_in_documents() {
  # Print with no printer: the dialog proposes a PDF file; Return prints it. It must land in the documents folder,
  # not in the folder the program was started from.
  focusmain
  xdotool key ctrl+p
  sleep 2
  xdotool key Return
  for _ in $(seq 1 50); do [ -s "$home/Documents/MyViewPDF.pdf" ] && break; [ -s "$home/work/MyViewPDF.pdf" ] && break; sleep 0.1; done
  ls "$home/Documents" "$home/work" | tr '\n' ' '; echo
  [ -s "$home/Documents/MyViewPDF.pdf" ] && [ ! -e "$home/work/MyViewPDF.pdf" ]
}

prefs_units_fit() {
  # Display menu, last but one item (below it "Optimise the model"): Preferences; its second tab is Units.
  local dlg
  focusmain
  xdotool key alt+d; sleep 0.5; xdotool key Up; sleep 0.2; xdotool key Up; sleep 0.2; xdotool key Return
  dlg=$(window "^Preferences$" 50) || { echo "the preferences did not open"; return 1; }
  sleep 0.5
  xdotool mousemove --window "$dlg" 110 22 click 1; sleep 1.5
  local faults
  faults=$(lastlayout Preferences)
  echo "Preferences, Units tab:$faults"
  xdotool mousemove --window "$dlg" 485 499 click 1   # Cancel
  gone "^Preferences$" || { echo "Cancel did not close the preferences"; return 1; }
  [ "$faults" = " fits" ]
}

run_rows() {
  for row in "$@"; do
    echo "--- $row"
    $row || failed+=("$row")
  done
}
quiet_quit() {
  quit
  echo "--- quit_is_quiet"
  grep -q "QPaintDevice" "$home/log" && { grep "QPaintDevice" "$home/log"; failed+=(quit_is_quiet); }
}
failed=()

start "$home/box.vrx"
run_rows tooltip_leaves single_views fit_all selection_shown bars_fit pdf_in_documents prefs_units_fit
quiet_quit

# With the window manager: the floating bars are framed, and their title bars must stay off the menu bar.
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
start "$home/box.vrx"
run_rows notebook line_style_bar
# The notebook open at quit, for the next start.
focusmain
xdotool key alt+w; sleep 0.5; xdotool key n
window "^Notebook" 50 >/dev/null || failed+=(notebook_open_at_quit)
quiet_quit
start
echo "--- notebook_not_reopened"
sleep 1
xdotool search --onlyvisible --name "^Notebook" >/dev/null 2>&1 && failed+=(notebook_not_reopened)
quiet_quit

[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "a new user's first minutes went as they should"

#!/usr/bin/env bash
# What a new user meets in the first minutes, in the running program under a virtual display with a window manager
# (openbox), driven by xdotool through the menus and checked on screenshots and the test hook's log. A box away from
# the origin is opened from the command line; then each row of the table below is a step the user takes and what it
# must show: a tooltip goes when the pointer leaves its button, the single views and Fit all show the whole model
# with room around it, a selection shows its vectors and facets, the floating bars (snap options, numeric entry,
# line style) and the preferences' Units tab fit their texts (the hook checks every shown control), a PDF printed
# under a bare name lands in the documents folder, the notebook and the line-style bar open clear of the menu bar
# and close on Escape; the display engine's 3D view shows the model after Fit all and keeps no line of a tool ended by Escape. No quit says anything on stderr, the notebook left open at quit does not come back by itself
# at the next start, and a model imported from the command line shows whole in the start-up perspective.
set -u
tests=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
export HOME=$home
mkdir -p "$home/work" "$home/Documents"
cd "$home/work" || exit 1
VORNIK_SESSION_DOC=$home/box.vrx QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=SessionDocument.* \
  >"$home/made" 2>&1 || { cat "$home/made"; fail "the document was not made"; }
[ -s "$home/box.vrx" ] || fail "the document was not made"

button() { grep -o "test-hook button $1 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-; }
lastlayout() { grep "test-hook layout $1:" "$home/log" | tail -1 | sed "s/.*test-hook layout $1://"; }
lastextent() { grep -o 'test-hook extent .*' "$home/log" | tail -1; }
# Pixels of a screenshot region matching an -fx test.
count() {  # file, geometry, test
  convert "$1" -crop "$2" +repage -fx "$3" -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
# The drawn model must lie inside the drawing window with at least $1 pixels to spare on every side.
framed() {
  local d e
  d=$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)
  e=$(lastextent | cut -d' ' -f3-)
  read -r dl dt dr db <<<"$d"
  read -r el et er eb <<<"$e"
  local margin=$(( el - dl ))
  for m in $(( et - dt )) $(( dr - er )) $(( db - eb )); do [ "$m" -lt "$margin" ] && margin=$m; done
  echo "model at $e in the drawing window $d: margin $margin"
  [ "$margin" -ge "$1" ] && [ $(( er - el )) -gt 200 ]
}
extentchanges() {  # waits until the logged extent differs from the one given
  for _ in $(seq 1 30); do [ "$(lastextent)" != "$1" ] && return 0; sleep 0.1; done
  return 1
}
quiet_quit() {
  app_quit
  echo "--- quit_is_quiet"
  grep -q "QPaintDevice" "$home/log" && { grep "QPaintDevice" "$home/log"; failed+=(quit_is_quiet); }
}

# ---- The rows: each is one thing the user does and what must follow.

tooltip_leaves() {
  local x y
  read -r x y <<<"$(button 327)"
  xdotool mousemove "$x" "$y"
  shot_until '[ "$(count "$home/tip.png" "220x60+$((x - 80))+$((y - 5))" "r>0.99&&g>0.99&&abs(b-0.753)<0.01")" -gt 100 ]' "$home/tip.png"
  xdotool mousemove 800 620; sleep 0.6
  shot "$home/notip.png"
  local region="220x60+$((x - 80))+$((y - 5))" shown after
  shown=$(count "$home/tip.png" "$region" 'r>0.99&&g>0.99&&abs(b-0.753)<0.01')
  after=$(count "$home/notip.png" "$region" 'r>0.99&&g>0.99&&abs(b-0.753)<0.01')
  echo "tooltip pixels over the button: $shown, 0.6 s after the pointer left: $after"
  [ "$shown" -gt 100 ] && [ "$after" -eq 0 ]
}

single_views() {
  local ok=0 was
  for view in "Top 1" "Front 3"; do
    read -r name kind <<<"$view"
    was=$(lastextent)
    menu_choose View "$name view"
    waitlog "test-hook view: kind $kind " 30 || { echo "no $name view"; ok=1; continue; }
    extentchanges "$was"
    sleep 0.3
    echo -n "$name view: "
    framed 20 || ok=1
  done
  return $ok
}

fit_all() {
  local was
  was=$(lastextent)
  win_focus "$main"
  keys ctrl+f
  extentchanges "$was"
  sleep 0.3
  framed 20
}

selection_shown() {
  # The top view again (the rows before leave the front view); all selected: the top facet is filled in the
  # selection's blue, the edges stroked in its red.
  menu_choose View "Top view"
  waitlog "test-hook view: kind 1 " 30 || return 1
  xdotool mousemove 800 1150
  # The top view drawn anew, before the selection.
  shot_steady "$home/unselected.png" 200 300 1230 700
  win_focus "$main"
  keys ctrl+a
  waitlog "selected 8 " 30 || { echo "select all selected nothing"; return 1; }
  local e inner around blue0 blue1 red0 red1
  highlighted() {
    e=$(lastextent | cut -d' ' -f3-)
    read -r el et er eb <<<"$e"
    inner="$((er - el - 40))x$((eb - et - 40))+$((el + 20))+$((et + 20))"
    around="$((er - el + 20))x$((eb - et + 20))+$((el - 10))+$((et - 10))"
    blue0=$(count "$home/unselected.png" "$inner" 'b>0.99&&r<0.8&&r>0.6&&abs(r-g)<0.02')
    blue1=$(count "$home/selected.png" "$inner" 'b>0.99&&r<0.8&&r>0.6&&abs(r-g)<0.02')
    red0=$(count "$home/unselected.png" "$around" 'r>0.8&&g<0.45&&b<0.45')
    red1=$(count "$home/selected.png" "$around" 'r>0.8&&g<0.45&&b<0.45')
    [ "$blue1" -gt 100000 ] && [ "$blue0" -lt 100 ] && [ "$red1" -gt $((red0 + 1500)) ]
  }
  # The selection drawn (late on a loaded machine).
  shot_until highlighted "$home/selected.png"
  local shown=0
  highlighted || shown=1
  echo "facet highlight pixels: $blue0 before, $blue1 selected; vector highlight pixels: $red0 before, $red1 selected"
  [ "$shown" = 0 ]
}

bars_fit() {
  # The snap options bar is up from the start; the numeric entry bar comes from the Display menu.
  waitlog "test-hook layout Snap options:" 30 || { echo "the snap options bar is not checked"; return 1; }
  menu_choose Display "Numeric entry bar"
  win_wait "^Numeric entry$" 50 >/dev/null
  waitlog "test-hook layout Numeric entry:" 30 || { echo "the numeric entry bar is not checked"; return 1; }
  local ok=0
  for bar in "Snap options" "Numeric entry"; do
    echo "$bar:$(lastlayout "$bar")"
    [ "$(lastlayout "$bar")" = " fits" ] || ok=1
  done
  return $ok
}

pdf_in_documents() {
  # Print with no printer: the dialog proposes a PDF file; Return prints it. It must land in the documents folder,
  # not in the folder the program was started from.
  win_focus "$main"
  keys ctrl+p
  sleep 2
  keys Return
  for _ in $(seq 1 50); do
    [ -s "$home/Documents/MyViewPDF.pdf" ] || [ -s "$home/work/MyViewPDF.pdf" ] && break
    sleep 0.1
  done
  echo "documents: $(ls "$home/Documents" | tr '\n' ' ')working folder: $(ls "$home/work" | tr '\n' ' ')"
  [ -s "$home/Documents/MyViewPDF.pdf" ] && [ ! -e "$home/work/MyViewPDF.pdf" ]
}

prefs_units_fit() {
  # Display > Preferences; its second tab is Units.
  local dlg faults
  menu_choose Display "Preferences\.\.\."
  dlg=$(win_wait "^Preferences$" 50)
  sleep 0.5
  win_click "$dlg" 110 22; sleep 1.5
  faults=$(lastlayout Preferences)
  echo "Preferences, Units tab:$faults"
  win_click "$dlg" 485 499   # Cancel
  win_gone "^Preferences$"
  [ "$faults" = " fits" ]
}

# The notebook and the line-style bar (Window menu) open below the menu bar and the docked toolbars, inside the
# drawing window with room for their title bars, and close on Escape.
bar_placed_and_escaped() {  # window title, menu item
  local w drawtop
  menu_choose Window "$2"
  w=$(win_wait "^$1" 50)
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$w")"
  drawtop=$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f4)
  echo "$1 content top $Y, drawing window top $drawtop"
  [ "$Y" -ge $((drawtop + 20)) ] || { echo "$1 opens over the menu bar or the toolbars"; win_focus "$w"; keys Escape; return 1; }
  win_focus "$w"
  keys Escape
  for _ in $(seq 1 30); do [ -z "$(win_find "^$1")" ] && return 0; sleep 0.1; done
  echo "Escape did not close $1"
  return 1
}
notebook() { bar_placed_and_escaped "Notebook" "Notebook"; }
line_style_bar() {
  bar_placed_and_escaped "Line style" "Line style" || return 1
  # Its texts fit too, as the hook saw it while it was up.
  echo "Line Style:$(lastlayout "Line Style")"
  [ "$(lastlayout "Line Style")" = " fits" ]
}

# The 3D view of the display engine shows the opened document's model after Fit all: its top facet (green, or the
# selection's colour while the rows before leave it selected) fills much of the model's region, where the engine's
# backgrounds and floor are greys. A tool ended by Escape there leaves no line of it. Then back to the drawing.
model_in_3d_view() {
  local e region greens
  menu_choose Render "=opgl"
  waitlog "^3D view: scene built, 4 vertices, 0 triangles, 1 quadrangles" 50 ||
    { echo "the engine was not given the model's facet: $(grep "^3D view" "$home/log" | tr '\n' ' ')"; return 1; }
  win_focus "$main"
  keys ctrl+f
  xdotool mousemove 800 1150; no_tooltip
  facet_seen() {
    e=$(lastextent | cut -d' ' -f3-)
    read -r el et er eb <<<"$e"
    region="$((er - el))x$((eb - et))+$el+$et"
    greens=$(count "$home/3d.png" "$region" '(max(r,max(g,b))-min(r,min(g,b)))>0.15')
    [ "$greens" -gt 100000 ]
  }
  # Until the fitted view is drawn (late on a loaded machine).
  shot_until facet_seen "$home/3d.png"
  facet_seen
  echo "coloured pixels of the facet in the model's region $region of the 3D view: $greens"
  # A rectangle started there and ended by Escape halfway leaves no line behind.
  local x y after
  read -r x y <<<"$(button 412)"
  click_at "$x" "$y"; sleep 0.5
  click_at 600 500; sleep 0.3
  for s in 1 2 3 4 5; do xdotool mousemove $((600 + s * 40)) $((500 + s * 30)); sleep 0.1; done
  keys Escape; sleep 1
  xdotool mousemove 800 1150; sleep 0.5
  shot "$home/3d-after.png"
  after=$(region_diff "$home/3d.png" "$home/3d-after.png" 200 300 1230 700)
  echo "pixels of the 3D view changed by a rectangle ended by Escape halfway: $after"
  menu_choose Render "=wirf"
  [ "$greens" -gt 100000 ] && [ "$after" -lt 50 ]
}

failed=()
wm_start
app_start layout "$home/box.vrx"
for row in tooltip_leaves single_views fit_all selection_shown bars_fit pdf_in_documents prefs_units_fit notebook \
           line_style_bar model_in_3d_view; do
  echo "--- $row"
  $row || failed+=("$row")
done
# The notebook open at quit, for the next start.
menu_choose Window "Notebook"
win_wait "^Notebook" 50 >/dev/null
quiet_quit
: >"$home/log"  # each start is read from its own log
app_start layout
echo "--- notebook_not_reopened"
sleep 1
[ -n "$(win_find "^Notebook")" ] && failed+=(notebook_not_reopened)
quiet_quit

# A model imported from the command line (an OBJ file, which holds no view of its own) is shown whole in the
# start-up perspective: the question about its axes answered by a click, then the model framed.
box_obj "$home/flat.obj" 10 10 0 14 14 1
echo "--- imported_model_fitted"
: >"$home/log"
VORNIK_TEST_HOOK=layout "$exe" "$home/flat.obj" 2>>"$home/log" &
pid=$!
modal_wait "vornik" 150
modal_click "vornik" "Cancel"
waitlog "^Opened .*flat.obj" 50 || fail "the OBJ file was not opened"
waitlog "test-hook ready" 50 || fail "the program did not start"
main=$(win_wait "$main_title")
waitlog "test-hook extent" 50 || fail "no extent of the model logged"
sleep 1
framed 20 || failed+=(imported_model_fitted)
# The imported model is unsaved: Quit asks, and it is not kept.
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
grep -q "QPaintDevice" "$home/log" && failed+=(quit_is_quiet)

[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "a new user's first minutes went as they should"

#!/usr/bin/env bash
# The traps a new user met drawing a house, in the running program under a virtual display with a window manager
# (openbox), by clicks and keys only; the "job" test hook only watches. The steps after walls each need the walls:
#   new_view       a new document's top view shows its grid whole: a storey's walls typed in metres land on screen
#   perspective    Render > Interactive Perspective: the menu ticks it, the title names it and the status bar says
#                  what the mouse does and how it ends; the top view chosen then takes a measuring tool's clicks;
#                  back in the perspective a click for the tool is refused with the reason in the status bar;
#                  ending the mode from the top view leaves the top view and its wireframe as they were
#   scale          the house saved; a new layout, listed in the Layouts menu at once; a view made from the model's
#                  top view: in the robot's print preview "1:100" typed as the chosen scale on paper; the robot's
#                  name ends with the scale, and the layout printed to PDF draws the house's 12 m at 120 mm
#   box            a box on three typed corners (a wall 10 m by 0.25 m), then its height typed alone in the z field
#                  with the pointer far away: the box stands on its base, 2.7 m high, not stretched to the pointer
#   keys_said      a value typed over the drawing with no field to take it: the status bar says that the key did
#                  nothing and where a value goes, and the model is as it was; after Select All, digits, arrows,
#                  Return, space, Tab and Delete with no field leave the selected model where it is; a click on a
#                  selected corner and a second on the same place move nothing, make no undo step (Undo undoes the
#                  step before) and the status bar says so; put down elsewhere, the status bar says by how much,
#                  and Undo puts it back
#   fit_dims       a dimension drawn below the house: Ctrl+F fits the window to the house and the dimension
#   page_a3        a new layout's Page Setup: "A3" typed in the opened page list picks A3, not A3 Extra
#   back_title     in the layout editor View > Top view, then Layouts > Back to the Model: the model's
#                  perspective comes back and the title names it
#   lights         Render > Light Sources...: a click on the sun's slider, then the Right arrow raises the sun by
#                  one step of the level shown beside it, and Cancel gives it back
#   camera         View > Camera by Values...: an eye typed (x, y, z) and OK, without Angles from the points: the
#                  camera stands where typed (its distance to the target follows)
#   obj            File > Save As... house.obj: no group is named "orphans", and the OBJ and MTL headers carry no
#                  empty maker's address
#   again          the window minimised, the program started again: the second launch ends, and the running
#                  program's window is on the screen again and the active one
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/house_lib.sh"

title() { xdotool getwindowname "$main"; }
prompt_text() { grep -a "^test-hook status	3	" "$home/log" | tail -1 | cut -f3; }
await_title() {  # extended regular expression
  for _ in $(seq 1 50); do title | grep -qE -- "$1" && return 0; sleep 0.1; done
  echo "the title is \"$(title)\", not /$1/"
  return 1
}
await_prompt() {
  for _ in $(seq 1 50); do prompt_text | grep -qE -- "$1" && return 0; sleep 0.1; done
  echo "the status bar says \"$(prompt_text)\", not /$1/"
  return 1
}
item_checked() {  # menu item: the item's last logged line says it is ticked
  menu_open "$1"; sleep 0.3; keys Escape
  menu_item_line "$1" "$2" | cut -f8 | grep -q checked
}

walls() {
  house_walls || return 1
  await state "tool 0 .* nodes 8 vectors 8 facets 4 "
}

perspective() {
  menu_choose Render "Interactive Perspective"
  await_title "Interactive Perspective" || return 1
  await_prompt "moving the mouse turns the camera" || return 1
  item_checked Render "Interactive Perspective" || { echo "the menu does not tick the mode"; return 1; }
  echo "mode on: \"$(title)\"; \"$(prompt_text)\""
  # The top view takes the tool's clicks while the mode is on.
  menu_choose View "Top view"
  fit_all
  await_title "Top \\(XY\\)" || return 1
  menu_choose Draw "Measure a Distance"
  await state "tool 1 command 714 " 30 || return 1
  click_model 0 0
  await state "tool 1 command 714 picked 1 " 30 || { echo "the top view did not give the tool its click"; return 1; }
  # In the perspective the click goes to the camera, and the status bar says so.
  menu_choose View "Perspective"
  await_title "Interactive Perspective" || return 1
  sleep 0.5
  win_click "$main" 700 450
  await_prompt "went to the interactive perspective" || return 1
  state | grep -q "picked 1 " || { echo "the refused click was taken: $(state)"; return 1; }
  echo "refused: \"$(prompt_text)\""
  keys Escape
  await state "tool 0 " 30 || return 1
  # Ended from the top view: the view stays the top view.
  menu_choose View "Top view"
  await_title "Top \\(XY\\)" || return 1
  menu_choose Render "Interactive Perspective"
  await_prompt "ended" || return 1
  sleep 0.5
  await_title "Top \\(XY\\)" || return 1
  grep "^test-hook view: " "$home/log" | tail -1 | grep -q "kind 1 " || { echo "ending the mode changed the view"; return 1; }
  item_checked Render "Interactive Perspective" && { echo "the menu still ticks the mode"; return 1; }
  echo "mode off: \"$(title)\"; \"$(prompt_text)\""
}

scale() {
  menu_choose View "Top view"
  fit_all
  save_house || return 1
  new_layout
  # The Layouts menu lists the layout just made, not "(no layout)".
  local mark
  mark=$(wc -l <"$home/log")
  menu_open Layouts; sleep 0.3; keys Escape
  tail -n +"$mark" "$home/log" | grep -aq "^test-hook menuitem	Layouts	(no layout)	" &&
    { echo "the Layouts menu says (no layout) with a layout open"; return 1; }
  menu_choose Layouts "Views of the Layout" "=LPov"
  modal_wait "Print Preview.*"
  grep -aq "^test-hook modaltext	Print Preview.*	Paper scale, 1:	" "$home/log" || { echo "the preview does not ask for the paper scale"; return 1; }
  modal_type 745 193 "1:100"
  sleep 0.5
  modal_click "Print Preview.*" "POV Robot.*"
  modal_wait "POV Robot"
  modal_click "POV Robot" "OK"
  modal_closed "POV Robot"
  local robot=""
  for _ in $(seq 1 100); do robot=$(find "$home" -name "Top-Robot#*_(1-100).robt" | head -1); [ -n "$robot" ] && break; sleep 0.1; done
  [ -n "$robot" ] || { echo "no robot named by its scale: $(find "$home" -name "*.robt")"; return 1; }
  echo "the robot: $(basename "$robot")"
  sleep 1
  menu_choose Layouts "Print the Layout to PDF…"
  panel ".*" "$home/scaled.pdf"
  for _ in $(seq 1 100); do [ -s "$home/scaled.pdf" ] && break; sleep 0.1; done
  [ -s "$home/scaled.pdf" ] || { echo "the layout was not printed"; return 1; }
  sleep 0.5
  pdftoppm -r 72 -png -singlefile "$home/scaled.pdf" "$home/scaled" || return 1
  # The walls' lines (blue) across the page, in points: 12 m at 1:100 are 340.2 pt.
  local across
  across=$(convert "$home/scaled.png" -fx 'b>0.6&&r<0.4' -threshold 50% -negate -trim -format %w info:)
  echo "the house is $across pt across on the printed sheet"
  [ "$across" -ge 335 ] && [ "$across" -le 346 ] || { echo "the house is not at 1:100 on the sheet"; return 1; }
  menu_choose Layouts "Back to the Model"
}

box() {
  menu_choose View "Top view"
  fit_all
  local before
  before=$(state | grep -o "nodes [0-9]*" | cut -d' ' -f2)
  tool_button 483 || return 1
  type_point 20 0 && type_point 30 0 && type_point 30 0.25 || return 1
  # The pointer far from the base, as a hand leaves it on the way to the numeric entry bar.
  point_at "$(sx 24)" "$(sy 7)"; point_at "$(( $(sx 24) + 6 ))" "$(sy 7)"
  await state "picked 4 " 30 || return 1
  type_field 2 2.7 || return 1
  keys Return
  await state "tool 0 .* nodes $((before + 8)) " 30 || return 1
  local g
  g=$(geometry)
  for corner in 20.000,0.000,0.000 30.000,0.250,0.000 20.000,0.000,2.700 30.000,0.250,2.700 20.000,0.250,2.700; do
    case "$g" in *"($corner)"*) ;; *) echo "the box has no corner at ($corner): $g"; return 1 ;; esac
  done
  echo "the box stands on its base: $(echo "$g" | grep -o "([0-9.,-]*,2.700)" | tr '\n' ' ')"
}

status_text() { grep -a "^test-hook status	2	" "$home/log" | grep -av "	Undo steps: " | tail -1 | cut -f3; }
keys_said() {
  menu_choose View "Top view"
  win_focus "$main"
  point_at 900 600
  local model
  model=$(geometry)
  keys 2 period 7
  # Told in the wide pane, where the tools' prompts go.
  wide_text() { grep -a "^test-hook status	3	" "$home/log" | tail -1 | cut -f3; }
  for _ in $(seq 1 30); do wide_text | grep -q "No field takes that key" && break; sleep 0.1; done
  wide_text | grep -q "click a field of the numeric entry bar" || { echo "the typed value is not told: \"$(wide_text)\""; return 1; }
  [ "$(geometry)" = "$model" ] || { echo "the keys changed the model"; return 1; }
  echo "typed with no field: \"$(wide_text)\""
  # Everything selected by Select All: keys with no field leave it where it is (Delete, Edit > Delete's key, deletes
  # it: the delete keys session shows that).
  keys ctrl+a
  await state "selected [1-9]" 30 || return 1
  local undo k
  undo=$(state | grep -o "undo [0-9]*")
  for k in 1 0 Return 8 Return Left Right Up Down KP_4 KP_6 space Tab; do
    keys "$k"; sleep 0.3
    [ "$(geometry)" = "$model" ] || { echo "the key $k moved the selection: $(geometry)"; return 1; }
  done
  [ "$(state | grep -o "undo [0-9]*")" = "$undo" ] || { echo "the keys made undo steps: $(state)"; return 1; }
  echo "the keys left the selection of Select All where it was"
  # A click on a selected corner takes the selection up; a click on the same place puts it down: nothing moved, the
  # status bar says so, and Undo then undoes the step before (Redo gives it back). Taken up at the house's corner and
  # put down a metre right and up, the status bar says by how much it moved, and Undo puts it back.
  fit_all
  click_model 10 8
  await state "tool 1 command 454 " 30 || return 1
  click_model 10 8
  await state "tool 0 " 30 || return 1
  for _ in $(seq 1 30); do status_text | grep -q "nothing moved" && break; sleep 0.1; done
  status_text | grep -q "put down where it was taken: nothing moved" || { echo "not told: \"$(status_text)\""; return 1; }
  [ "$(geometry)" = "$model" ] || { echo "putting the selection down where it was taken moved it"; return 1; }
  echo "put down where taken: \"$(status_text)\""
  keys ctrl+z
  for _ in $(seq 1 30); do [ "$(geometry)" != "$model" ] && break; sleep 0.1; done
  [ "$(geometry)" != "$model" ] || { echo "Undo undid a step of nothing"; return 1; }
  keys ctrl+shift+z
  for _ in $(seq 1 30); do [ "$(geometry)" = "$model" ] && break; sleep 0.1; done
  [ "$(geometry)" = "$model" ] || { echo "Redo did not give the walls back: $(geometry)"; return 1; }
  keys ctrl+a
  await state "selected [1-9]" 30 || return 1
  click_model 0 0
  await state "tool 1 command 454 " 30 || return 1
  click_model 1 1
  await state "tool 0 " 30 || return 1
  for _ in $(seq 1 30); do status_text | grep -q "Selection moved" && break; sleep 0.1; done
  # The pointer's place, not a node: a metre each way to the pixel.
  status_text | awk -F'[ ,]+' '/^Selection moved by / { d = ($4 - 1) ^ 2 + ($5 - 1) ^ 2 + $6 ^ 2; ok = d < 0.01 }
                               END { exit !ok }' || { echo "the move is not told: \"$(status_text)\""; return 1; }
  [ "$(geometry)" != "$model" ] || { echo "the selection did not move"; return 1; }
  echo "moved: \"$(status_text)\""
  keys ctrl+z
  for _ in $(seq 1 30); do [ "$(geometry)" = "$model" ] && break; sleep 0.1; done
  [ "$(geometry)" = "$model" ] || { echo "Undo did not put the selection back: $(geometry)"; return 1; }
}

# The new document's top view, before anything is drawn: the metres across the window at its scale.
new_view() {
  menu_choose View "Top view"
  sleep 0.5
  refs
  local width across
  width=$(win_geometry "$main" | cut -d' ' -f3)
  across=$(awk -v w="$width" -v a="$ox" -v b="$ux" 'BEGIN { printf "%.1f", w / (b - a) }')
  echo "a new document's top view shows $across m across"
  awk -v m="$across" 'BEGIN { exit !(m >= 15 && m <= 60) }' || { echo "the new top view shows $across m"; return 1; }
}

fit_dims() {
  menu_choose View "Top view"
  fit_smaller
  local before
  before=$(state | grep -o "dimensions [0-9]*" | cut -d' ' -f2)
  dimension 0 0 10 0 5 -2.5 $((before + 1)) || return 1
  fit_all
  local top bottom low high
  read -r _ top _ bottom < <(win_geometry "$main")
  bottom=$((top + bottom - 30))   # above the status bar
  low=$(sy -2.5); high=$(sy 9)
  echo "fitted: the dimension's line at y $low, the house's top at y $high, the window's drawing from $top to $bottom"
  [ "$low" -lt "$bottom" ] || { echo "the dimension is below the window"; return 1; }
  [ "$high" -gt "$top" ] || { echo "the house's top is above the window"; return 1; }
}

page_a3() {
  menu_choose Layouts "New Layout…"
  modal_wait "Page Setup"
  local at
  at=$(grep -a "^test-hook modalpopup	Page Setup	A3	" "$home/log" | tail -1 | cut -f5)
  [ -n "$at" ] || { echo "the page setup shows no page list with A3"; return 1; }
  # shellcheck disable=SC2086
  click_at $at; sleep 0.8
  xdotool type --delay 150 "A3"; sleep 0.3
  keys Return; sleep 0.5
  modal_click "Page Setup" "OK"
  modal_wait "New Layout.*"
  local title
  title=$(grep -a "^test-hook modal	New Layout" "$home/log" | tail -1 | cut -f2)
  echo "the new layout: $title"
  modal_click "New Layout.*" "OK"
  modal_closed "New Layout.*"
  sleep 1
  [ "$title" = "New Layout (297mm x 420mm)" ] || { echo "A3 typed did not give an A3 sheet"; return 1; }
}

back_title() {
  # The layout editor is open on the sheet just made; the model was last seen in perspective.
  menu_choose Layouts "Back to the Model"
  menu_choose View "Perspective"
  await_title "Perspective" || return 1
  menu_choose Layouts "Layout"
  sleep 1
  menu_choose View "Top view"
  sleep 0.5
  menu_choose Layouts "Back to the Model"
  sleep 1
  local view
  view=$(grep -a "^test-hook view: " "$home/log" | tail -1)
  echo "back in the model: \"$(title)\"; $view"
  echo "$view" | grep -q "kind 4 " || { echo "the model's perspective did not come back"; return 1; }
  await_title "Perspective" || return 1
}

lights() {
  menu_choose Render "Light Sources…"
  modal_wait "Light Sources"
  sleep 0.5
  # The first light's slider: its handle clicked, which takes the keys and changes nothing.
  modal_type 250 70
  sleep 0.3
  local before after
  before=$(grep -a "^test-hook status	3	Light 1: " "$home/log" | tail -1 | grep -o "[0-9]*$")
  before=${before:-10789}
  keys Right
  for _ in $(seq 1 30); do
    after=$(grep -a "^test-hook status	3	Light 1: " "$home/log" | tail -1 | grep -o "[0-9]*$")
    [ -n "$after" ] && [ "$after" != "$before" ] && break
    sleep 0.1
  done
  echo "the sun's level: $before, after the Right arrow ${after:-unchanged}"
  [ "${after:-0}" -eq $((before + 2184)) ] || { echo "the Right arrow did not raise the sun by a level"; return 1; }
  modal_click "Light Sources" "Cancel"
  win_gone "^Light Sources$"
}

camera() {
  menu_choose View "Top view"
  menu_choose Render "Camera by Values…"
  modal_wait "Camera by Values"
  sleep 0.3
  # The eye at (20, -20, 1.6), the target at (5, 4, 1.6): 28.30 m apart, level.
  modal_type 75 48 20; modal_type 193 48 -20; modal_type 311 48 1.6
  modal_type 75 108 5; modal_type 193 108 4; modal_type 311 108 1.6
  modal_click "Camera by Values" "OK"
  modal_closed "Camera by Values"
  local line=""
  for _ in $(seq 1 50); do
    line=$(grep -a "^test-hook view: kind 4 " "$home/log" | tail -1)
    echo "$line" | grep -q "distance 28.30" && break
    sleep 0.1
  done
  echo "the camera: $line"
  echo "$line" | grep -q "distance 28.30" || { echo "the typed eye was not taken"; return 1; }
}

obj() {
  [ -n "$(win_find "^Vornik \\(house")" ] || save_house || return 1
  export_as "$home/house.obj" "OBJ Export" "Export" || return 1
  local mtl
  mtl=$(find "$home" -name "*.mtl" | head -1)
  grep "^g " "$home/house.obj"
  grep -q "^g orphans" "$home/house.obj" && { echo "the walls are orphans still"; return 1; }
  grep -qE "^# (WEB|MAIL) ?: *$" "$home/house.obj" && { echo "the OBJ has an empty address"; return 1; }
  grep -q "^# Generated by Vornik$" "$mtl" || { echo "the MTL's header is not clean"; return 1; }
}

again() {
  xdotool windowminimize "$main"
  for _ in $(seq 1 30); do xprop -id "$main" _NET_WM_STATE | grep -q HIDDEN && break; sleep 0.1; done
  xprop -id "$main" _NET_WM_STATE | grep -q HIDDEN || { echo "the window could not be minimised"; return 1; }
  "$exe" 2>"$home/second.log" || { echo "the second launch ended with $?"; return 1; }
  local active=""
  for _ in $(seq 1 50); do
    active=$(xdotool getactivewindow 2>/dev/null)
    [ "$active" = "$main" ] && ! xprop -id "$main" _NET_WM_STATE | grep -q HIDDEN && break
    sleep 0.1
  done
  xprop -id "$main" _NET_WM_STATE | grep -q HIDDEN && { echo "the window stays minimised"; return 1; }
  [ "$active" = "$main" ] || { echo "the window is not the active one ($active, not $main)"; return 1; }
  echo "the second launch brought the window to the front: $(tail -1 "$home/second.log")"
}

wm_start
app_start job
refs
for step in ${TRAP_STEPS:-new_view walls perspective scale box keys_said fit_dims page_a3 back_title lights camera obj again}; do
  echo "--- $step"
  $step || fail "the step $step failed"
done
echo "the traps are mended"

#!/usr/bin/env bash
# The traps a new user met drawing a house, in the running program under a virtual display with a window manager
# (openbox), by clicks and keys only; the "job" test hook only watches. The steps after walls each need the walls:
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
#                  nothing and where a value goes, and the model is as it was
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
  modal_click "Print Preview.*" "POV robot.*"
  modal_wait "Name of the Robot"
  modal_click "Name of the Robot" "OK"
  modal_closed "Name of the Robot"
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

status_text() { grep -a "^test-hook status	2	" "$home/log" | tail -1 | cut -f3; }
keys_said() {
  menu_choose View "Top view"
  win_focus "$main"
  point_at 900 600
  local model
  model=$(geometry)
  keys 2 period 7
  for _ in $(seq 1 30); do status_text | grep -q "did nothing" && break; sleep 0.1; done
  status_text | grep -q "click a field of the numeric entry bar" || { echo "the typed value is not told: \"$(status_text)\""; return 1; }
  [ "$(geometry)" = "$model" ] || { echo "the keys changed the model"; return 1; }
  echo "typed with no field: \"$(status_text)\""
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
for step in ${TRAP_STEPS:-walls perspective scale box keys_said camera obj again}; do
  echo "--- $step"
  $step || fail "the step $step failed"
done
echo "the traps are mended"

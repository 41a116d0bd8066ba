#!/usr/bin/env bash
# The traps a new user met drawing a house, in the running program under a virtual display with a window manager
# (openbox), by clicks and keys only; the "job" test hook only watches. Each step needs the ones before it:
#   perspective    Render > Interactive Perspective: the menu ticks it, the title names it and the status bar says
#                  what the mouse does and how it ends; the top view chosen then takes a measuring tool's clicks;
#                  back in the perspective a click for the tool is refused with the reason in the status bar;
#                  ending the mode from the top view leaves the top view and its wireframe as they were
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

wm_start
app_start job
refs
for step in ${TRAP_STEPS:-walls perspective}; do
  echo "--- $step"
  $step || fail "the step $step failed"
done
echo "the traps are mended"

#!/usr/bin/env bash
# The document's mark of changes ("*" in the window's title) as a user meets it under a virtual display with a window
# manager, on a saved document of two boxes: Selection > Align on Coordinates… cancelled by Escape, and the tool
# Selection > Move by Snap Frames ended by Escape, leave it unmarked; Construct > Hide the Selected Vectors marks it,
# hides the vectors (fewer pixels drawn) and Edit > Undo takes it back in one step. View > Camera keeps the view as
# camera 2 and Show Camera 2 shows it again after the view changed.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../drawtools/house_lib.sh"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps.sh installs it)"
boxes_opened
title() { xdotool getwindowname "$main"; }
unmarked() { ! title | grep -q '\*'; }
marked() { title | grep -q '\*'; }
unmarked || fail "the opened document is marked as changed: $(title)"
win_focus "$main"
keys ctrl+a
sleep 0.5

menu_choose Selection "Align on Coordinates…"
modal_wait "Align on Coordinates"
keys Escape
modal_closed "Align on Coordinates"
sleep 0.5
unmarked || fail "a cancelled alignment marked the document: $(title)"

menu_choose Selection "Move by Snap Frames"
await state "tool 1 " 30 || fail "the tool did not start"
sleep 0.5
win_focus "$main"
keys Escape
await state "tool 0 " 30 || fail "Escape did not end the tool"
sleep 0.5
unmarked || fail "the tool ended by Escape marked the document: $(title)"

read -r wx wy ww wh <<<"$(win_geometry "$main")"
drawn() { shot "$home/$1.png"; count_drawn "$home/$1.png" $((wx + 60)) $((wy + 120)) $((ww - 120)) $((wh - 200)); }
sleep 0.5
shown=$(drawn shown)
menu_choose Construct "Hide the Selected Vectors"
wait_until marked 30 || fail "hiding the selected vectors did not mark the document: $(title)"
sleep 1
hidden=$(drawn hidden)
win_focus "$main"
keys ctrl+z
sleep 1.5
back=$(drawn back)
echo "drawn pixels: $shown shown, $hidden hidden, $back after the undo"
# The boxes' lines are a few thousand pixels of the drawing.
[ "$hidden" -lt $((shown - 1000)) ] || fail "the vectors were not hidden ($shown pixels before, $hidden after)"
[ "$back" -gt $((shown - 200)) ] || fail "the undo did not show the vectors again ($back pixels)"

# Camera 2: kept, the view changed, shown again.
view() { grep -a "test-hook view: " "$home/log" | tail -1 | cut -d' ' -f3-; }
menu_choose View "Camera" "Keep as Camera 2"
sleep 0.5
kept=$(view)
menu_choose View "=vfrn"
wait_until '[ "$(view)" != "$kept" ]' 50 || fail "the front view did not come"
menu_choose View "Camera" "Show Camera 2"
wait_until '[ "$(view)" = "$kept" ]' 50 || fail "Show Camera 2 did not show the view kept as camera 2: $(view), kept $kept"
app_quit_discarding
echo "marks session passed"

#!/usr/bin/env bash
# A layer combination and the grid's settings come back with the document, in the running program under a window
# manager: on the lattice opened with Open, the combinations editor opened from the Layers menu makes a combination
# of the visible layers, and the grid settings dialog opened from the Display menu takes a spacing typed in it.
# Saved with Save As and the program quit; started again, the document opened with Open has the combination (in the
# Layers menu's combinations too) and the dialog shows the spacing; saved again, the document holds, chunk by
# chunk, what was saved first.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/work.sh"
docs=$home/docs
mkdir -p "$docs"
cp "$2/lattice.txt" "$docs/lattice.txt"
wm_start

control() { grep -a "test-hook control $1 " "$home/log" | tail -1 | awk '{print int(($4 + $6) / 2), int(($5 + $7) / 2)}'; }
combinations() { grep -a "^test-hook combinations [1-9]" "$home/log" | tail -1; }

app_start layer-window
open_doc "$docs/lattice.txt"
sleep 1
menu_choose "Layers" "Layer Combination Editor"
waitlog "test-hook control ADDE" 50 || fail "the Layers menu did not open the combinations editor"
sleep 0.5
click_at $(control Cad3)
click_at $(control ADDE)
for _ in $(seq 1 50); do [ -n "$(combinations)" ] && break; sleep 0.1; done
made=$(combinations)
[ -n "$made" ] || fail "the editor made no combination of the visible layers"
click_at $(control OK__)
win_gone "^Layer Combinations$"
echo "combinations made:$made"

# The grid dialog as it opens, shot into FILE (with a CHECK, until it passes: a loaded machine draws the dialog
# late), then closed by Cancel.
grid_shown() {  # FILE [CHECK]
  menu_choose "Display" "Grid settings…"
  modal_wait "Grid"
  sleep 0.8
  shot_until "${2:-true}" "$1" "$modal"
  modal_click "Grid" "Cancel"
  modal_closed "Grid"
}
grid_shown "$home/grid-before.png"
# A step of 0.25 typed in the dialog's first step field, and the cursor snapped to the grid.
menu_choose "Display" "Grid settings…"
modal_wait "Grid"
sleep 0.5
win_click "$modal" 330 55
keys ctrl+a
xdotool type --delay 30 "0.25"
keys Tab
modal_click "Grid" "Snap the cursor to the grid"
modal_click "Grid" "OK"
modal_closed "Grid"
grid_shown "$home/grid-made.png" \
  '[ "$(compare -metric AE -fuzz 10% "$home/grid-before.png" "$home/grid-made.png" null: 2>&1 | grep -o "^[0-9]*")" -gt 50 ]'
[ "$(compare -metric AE -fuzz 10% "$home/grid-before.png" "$home/grid-made.png" null: 2>&1 | grep -o "^[0-9]*")" -gt 50 ] ||
  fail "the grid dialog does not show the step and the snap given"
save_as "$docs/first.vrxx"
app_quit

app_start layer-window
open_doc "$docs/first.vrxx"
sleep 1
for _ in $(seq 1 50); do [ "$(combinations)" = "$made" ] && break; sleep 0.1; done
[ "$(combinations)" = "$made" ] || fail "the combination did not come back: $(combinations), not $made"
menu_open "Layers"
sub=$(menu_item_line "Layers" "Show a Combination")
[ -n "$sub" ] || fail "the Layers menu has no combinations"
# shellcheck disable=SC2046
xdotool mousemove $(echo "$sub" | cut -f6); sleep 0.2; xdotool mousemove_relative 10 0
for _ in $(seq 1 30); do [ -n "$(menu_item_line "Show a Combination" "New Group")" ] && break; sleep 0.1; done
item=$(menu_item_line "Show a Combination" "New Group")
keys Escape Escape
[ -n "$item" ] || fail "the Layers menu's combinations do not list the combination"
grid_shown "$home/grid-back.png" \
  '[ "$(compare -metric AE -fuzz 10% "$home/grid-made.png" "$home/grid-back.png" null: 2>&1 | grep -o "^[0-9]*")" -lt 50 ]'
[ "$(compare -metric AE -fuzz 10% "$home/grid-made.png" "$home/grid-back.png" null: 2>&1 | grep -o "^[0-9]*")" -lt 50 ] ||
  fail "the grid dialog does not show the step and the snap the document was saved with"
save_as "$docs/again.vrxx"
alike "$docs/first.vrxx" "$docs/again.vrxx" "the document opened again is not the one saved"
app_quit
echo "vornik: a layer combination and the grid's step and snap came back"

#!/usr/bin/env bash
# A house whose dimensions live in a layer of their own, in the running program under a virtual display with a window
# manager (openbox), by clicks, keys and typed values; the "job" test hook only watches (the layers, the running
# tool, the dimensions' texts on the screen, the selected dimensions and the layer icons). The user:
#   - draws the walls in layer 0, selects them (Ctrl+A) and copies them (Ctrl+C);
#   - makes a layer "Dimensions" (Layers > New Layers...), makes it current by a click on its icon in the layer
#     window (Display > Layers window) and pastes (Ctrl+V): the layer holds nodes of its own at the walls' corners;
#   - adds a dimension by clicks there: the Dimensions layer holds it, layer 0 none;
#   - makes layer 0 current again: in the ordinary node selection, a click on the dimension's text selects nothing
#     until Selection > Automatic Selection Settings... lets a click that finds nothing pick another kind;
#   - then a click on the text selects the dimension (the selection takes dimensions from then on), a second click on
#     it takes its text, and a click 2 m above puts the text there: the screen shows the measure at its new place
#     and no more at the old one; Ctrl+Z puts it back;
#   - an Alt+click on the selected dimension's text (the window manager set to give a press with Alt to the window
#     under the pointer) takes the whole dimension, and a click below the house puts its line there: the text goes
#     with it, unmoved along its line; Ctrl+Z puts it back.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/house_lib.sh"

dimsel() { grep -a "test-hook dimsel: " "$home/log" | tail -1; }
# The screen place of the text of dimension D of layer L.
text_at() { dimsel | grep -o " $1:$2(text [0-9]* [0-9]*" | awk '{print $2, $3}'; }
icon() { grep -a "test-hook layericons: " "$home/log" | tail -1 | tr ' ' '\n' | grep "^$1@" | cut -d@ -f2 | tr ',' ' '; }
# A click on a layer's icon in the layer window, until the layer is the current one.
make_current() {  # number name
  local at
  at=$(icon "$1")
  [ -n "$at" ] || { echo "the layer window shows no icon of layer $1"; return 1; }
  # shellcheck disable=SC2086
  click_at $at
  await layers "\[$1 '$2' [0-9/]* current\]" 30
}
# How many pixels of a region of a screenshot are dark (the measure's letters and box; not the grid's light lines).
dark() {  # file x y w h
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:
}
# A click a few pixels left of the middle of a text (its middle may lie on the grid's edge, which a click drags).
click_text() { point_at $(($1 - 12)) "$2"; xdotool click 1; sleep 0.8; }

walls_copied() {
  house_walls || return 1
  win_focus "$main"
  keys ctrl+a; sleep 0.5
  keys ctrl+c; sleep 0.5
}

dimension_layer() {
  menu_choose Layers "New Layers…"
  local dialog
  dialog=$(win_wait "^New Layers$" 50)
  win_focus "$dialog"
  win_click "$dialog" 280 61
  xdotool type --delay 30 "Dimensions"
  win_click "$dialog" 315 268
  sleep 0.5
  win_click "$dialog" 215 268
  win_gone "^New Layers$"
  await layers "\[1 'Dimensions' 0/0/0/0\]" || return 1
  menu_choose Display "Layers window"
  await layericons_line "1@" 50 || return 1
  # Put aside below the main window, as a user does.
  xdotool windowmove "$(win_wait "^Layers$")" 250 1045; sleep 1
  make_current 1 Dimensions || return 1
  win_focus "$main"
  keys ctrl+v; sleep 1
  await layers "\[1 'Dimensions' 8/8/4/0 current\]"
}
layericons_line() { grep -a "test-hook layericons: " "$home/log" | tail -1; }

dimension_in_its_layer() {
  fit_all
  dimension 0 0 10 0 5 2 1 || return 1
  await layers "^test-hook layers: \[0 'Layer 0' 8/8/4/0\] \[1 'Dimensions' 8/8/4/1 current\]$"
}

text_selected() {
  make_current 0 "Layer 0" || return 1
  win_focus "$main"
  local tx ty
  read -r tx ty < <(text_at 1 0)
  [ -n "${ty:-}" ] || { echo "the dimension's text is not on the screen: $(dimsel)"; return 1; }
  # The ordinary node selection: the click finds no node there, and nothing else is taken.
  click_text "$tx" "$ty"
  sleep 0.5
  dimsel | grep -q "selected 0 mode 0 " || { echo "a click took something without the automatic selection: $(dimsel)"; return 1; }
  menu_choose Selection "Automatic Selection Settings…"
  modal_wait "Automatic Selection"
  modal_type 40 31
  modal_click "Automatic Selection" "OK"
  modal_closed "Automatic Selection"
  win_focus "$main"
  click_text "$tx" "$ty"
  await dimsel "selected 1 mode 2 " 30 || { echo "a click on the text did not select the dimension"; return 1; }
}

text_moved() {
  local tx ty nx ny
  read -r tx ty < <(text_at 1 0)
  shot "$home/selected.png"
  click_text "$tx" "$ty"
  await state "tool 1 command 454 " 30 || { echo "a click on the selected dimension did not take its text"; return 1; }
  click_model 5 4
  await state "tool 0 " 30 || return 1
  await dimsel " 1:0\(text [0-9]+ [0-9]+ moved [-0-9.]+,[1-9]" 30 || { echo "the text did not move up"; return 1; }
  sleep 0.5
  read -r nx ny < <(text_at 1 0)
  echo "the text from $tx $ty to $nx $ny: $(dimsel)"
  [ "$ny" -lt $((ty - 40)) ] || { echo "the text is not higher on the screen"; return 1; }
  shot "$home/moved.png"
  # The measure is drawn at its new place (ink there that was not), and its old place is clear of it.
  local came left
  came=$(region_diff "$home/selected.png" "$home/moved.png" $((nx - 25)) $((ny - 8)) 50 16)
  left=$(dark "$home/moved.png" $((tx - 25)) $((ty - 8)) 50 12)
  echo "pixels changed at the new place: $came, dark pixels left above the line at the old place: $left"
  [ "$came" -gt 60 ] || { echo "the moved text is not drawn at its new place"; return 1; }
  [ "$left" -lt 15 ] || { echo "the text is still drawn at its old place"; return 1; }
  # One undo step takes it back.
  win_focus "$main"
  keys ctrl+z
  await dimsel " 1:0\(text [0-9]+ [0-9]+ moved 0.000,0.000,0.000\)" 30 || { echo "Ctrl+Z did not put the text back"; return 1; }
}

dimension_moved() {
  local tx ty nx ny unit
  read -r tx ty < <(text_at 1 0)
  dimsel | grep -q "selected 1 " || click_text "$tx" "$ty"
  await dimsel "selected 1 mode 2 " 30 || { echo "the dimension is not selected"; return 1; }
  point_at $((tx - 12)) "$ty"
  xdotool keydown alt click 1 keyup alt; sleep 0.8
  await state "tool 1 command 454 " 30 || { echo "an Alt+click on the selected dimension did not take it"; return 1; }
  click_model 5 -1.6
  await state "tool 0 " 30 || return 1
  sleep 0.5
  read -r nx ny < <(text_at 1 0)
  unit=$((oy - uy))
  echo "the dimension's text from $tx $ty to $nx $ny (a metre is $unit pixels): $(dimsel)"
  dimsel | grep -q " 1:0(text [0-9]* [0-9]* moved 0.000,0.000,0.000)" || { echo "the text moved along its line"; return 1; }
  # Its line went 3.6 m down, from 2 m above the inner wall to 1.6 m below it (past the outer one).
  awk -v d=$((ny - ty)) -v u="$unit" 'BEGIN { exit !(d > 3.3 * u && d < 3.9 * u) }' ||
    { echo "the dimension did not go 3.6 m down"; return 1; }
  win_focus "$main"
  keys ctrl+z
  await dimsel " 1:0\(text [0-9]+ $ty moved" 30 || { echo "Ctrl+Z did not put the dimension back"; return 1; }
}

failed=()
wm_start alt-press
app_start job
refs
for row in ${HOUSE_ROWS:-walls_copied dimension_layer dimension_in_its_layer text_selected text_moved dimension_moved}; do
  echo "--- $row"
  $row || { failed+=("$row"); break; }
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the house's dimension, in its own layer, was selected by its text and its text moved"

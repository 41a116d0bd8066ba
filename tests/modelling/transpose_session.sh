#!/usr/bin/env bash
# View > Transpose View… in the running program under a virtual display with a window manager (openbox), driven by
# xdotool clicks and keys; the "job" test hook only watches (the current layer's nodes, the view kind, the screen
# places of the dimensions' texts, the undo state), and screenshots show what the user sees. The document is an OBJ box
# from (1, 2, 3) to (4, 6, 5), shown in the top view fitted to the window, with a dimension of its upper edge added by
# clicks. Each row is what the user does and what must follow:
#   while_sculpting  everything selected, Construct > Mesh > Sculpt...: View > Transpose View… is off while the
#               sculpting palette is open, its item saying so beside itself, on again once it is closed
#   to_right    the dialog proposes From XY and To YZ, OK clicked: every node (x, y, z) becomes (z, x, y), the right
#               view is shown and the drawing looks there as it did from above (the box's outline and the dimension
#               at the same places of the screen); Ctrl+Z gives the box back, Ctrl+Shift+Z the transposed one
#   back_to_top  from the right view the dialog proposes XY, OK: the box is as it was, in the top view
#   to_front    To: XZ chosen in its pop-up by keys, OK: (x, y, z) becomes (x, z, y), in the front view, the dimension's
#               text where it was; back from the front view by the dialog again: the box as it was
#   cancel      the dialog answered by Cancel: nothing moves, the view stays, the undo state too
#   reopen      the box transposed to the right view, then Save As, File > Quit, the program started again on the
#               document: the nodes are where the transposition left them
#   current_layer  the program started again on lattice-and-box.vrxx (a lattice in the current layer, a box in another),
#               Current layer clicked, OK: the lattice alone is transposed, the box stays; Ctrl+Z gives the lattice
#               back
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/../drawtools/house_lib.sh"
. "$here/box_lib.sh"

EDGES="| 3-7 4-7 0-4 0-3 2-6 6-7 2-3 1-5 5-6 1-2 4-5 0-1"
RIGHT="test-hook geometry: 0(3.000,1.000,2.000) 1(3.000,4.000,2.000) 2(3.000,4.000,6.000) 3(3.000,1.000,6.000) \
4(5.000,1.000,2.000) 5(5.000,4.000,2.000) 6(5.000,4.000,6.000) 7(5.000,1.000,6.000) $EDGES"
FRONT="test-hook geometry: 0(1.000,3.000,2.000) 1(4.000,3.000,2.000) 2(4.000,3.000,6.000) 3(1.000,3.000,6.000) \
4(1.000,5.000,2.000) 5(4.000,5.000,2.000) 6(4.000,5.000,6.000) 7(1.000,5.000,6.000) $EDGES"
view_kind() { grep -a "test-hook view: " "$home/log" | tail -1 | awk '{ print $4 }'; }
dim_text() { grep -a "test-hook dimsel: " "$home/log" | tail -1 | grep -o "0:0(text [0-9]* [0-9]*" | cut -d' ' -f2-; }
geometry_is() {  # expected line, what
  for _ in $(seq 1 30); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
  echo "not $2: $(geometry)"
  return 1
}
kind_is() {  # kind, what
  for _ in $(seq 1 30); do [ "$(view_kind)" = "$1" ] && return 0; sleep 0.1; done
  echo "not the $2 (view kind $1): kind $(view_kind)"
  return 1
}

# View > Transpose View…: the dialog shown.
transpose_dialog() {
  win_focus "$main"
  menu_choose View "Transpose View…"
  modal_wait "Transpose View"
  sleep 0.5
}
answer() {  # button
  modal_click "Transpose View" "$1"
  modal_closed "Transpose View"
}
# The box's outline as the screen shows it: the screenshot's pixels inside the box's place of the top view.
outline_shot() { sleep 1; shot "$home/$1.png"; }
outline_diff() {  # shot shot
  local x0 y0 x1 y1
  x0=$(sx 0.8); y0=$(sy 6.2); x1=$(sx 4.2); y1=$(sy 1.8)
  region_diff "$home/$1.png" "$home/$2.png" "$x0" "$y0" $((x1 - x0)) $((y1 - y0))
}

to_right() {
  local text d
  text=$(dim_text)
  outline_shot top
  transpose_dialog || return 1
  answer OK || return 1
  geometry_is "$RIGHT" "the box transposed to the right view" || return 1
  kind_is 2 "right view" || return 1
  outline_shot right
  d=$(outline_diff top right)
  echo "pixels that differ in the box's place: $d"
  [ "$d" -lt 200 ] || { echo "the right view does not show the drawing as the top view did ($d pixels differ)"; return 1; }
  [ "$(dim_text)" = "$text" ] || { echo "the dimension's text moved on the screen: $(dim_text), not $text"; return 1; }
  win_focus "$main"; keys ctrl+z
  geometry_is "$BOX" "the box given back by Ctrl+Z" || return 1
  kind_is 2 "right view" || return 1
  keys ctrl+shift+z
  geometry_is "$RIGHT" "the transposed box given back by Ctrl+Shift+Z"
}

back_to_top() {
  transpose_dialog || return 1
  answer OK || return 1
  geometry_is "$BOX" "the box as it was" || return 1
  kind_is 1 "top view"
}

to_front() {
  local text
  text=$(dim_text)
  transpose_dialog || return 1
  # The To pop-up opened by a click, then XZ two entries above YZ.
  modal_type 190 66
  sleep 0.5
  keys Up Up Return
  sleep 0.3
  answer OK || return 1
  geometry_is "$FRONT" "the box transposed to the front view" || return 1
  kind_is 3 "front view" || return 1
  sleep 1
  [ "$(dim_text)" = "$text" ] || { echo "the dimension's text moved on the screen: $(dim_text), not $text"; return 1; }
  transpose_dialog || return 1
  answer OK || return 1
  geometry_is "$BOX" "the box as it was" || return 1
  kind_is 1 "top view"
}

cancel() {
  local before undo
  before=$(model_now)
  undo=$(state | grep -o " undo [01] ")
  transpose_dialog || return 1
  answer Cancel || return 1
  sleep 1
  [ "$(model_now)" = "$before" ] || { echo "Cancel changed the model: $(model_now)"; return 1; }
  state | grep -q -- "$undo" || { echo "Cancel changed what there is to undo: $(state)"; return 1; }
  kind_is 1 "top view"
}

reopen() {
  transpose_dialog || return 1
  answer OK || return 1
  geometry_is "$RIGHT" "the box transposed to the right view" || return 1
  save_quit_reopen
}

# The lattice of lattice-and-box.vrxx, its current layer, transposed to the right view; the box of its other layer.
LATTICE="test-hook geometry: 0(0.000,0.000,0.000) 1(1.000,0.000,0.000) 2(2.000,0.000,0.000) 3(0.000,1.000,0.000) \
4(1.000,1.000,0.000) 5(2.000,1.000,0.000) 6(0.000,2.000,0.000) 7(1.000,2.000,0.000) 8(2.000,2.000,0.000) \
9(-1.000,-1.000,0.000) 10(3.000,3.000,0.000) | 0-2 3-7"
LATTICE_RIGHT="test-hook geometry: 0(0.000,0.000,0.000) 1(0.000,1.000,0.000) 2(0.000,2.000,0.000) 3(0.000,0.000,1.000) \
4(0.000,1.000,1.000) 5(0.000,2.000,1.000) 6(0.000,0.000,2.000) 7(0.000,1.000,2.000) 8(0.000,2.000,2.000) \
9(0.000,-1.000,-1.000) 10(0.000,3.000,3.000) | 0-2 3-7"
modelbox() { grep -a "test-hook modelbox: " "$home/log" | tail -1 | cut -d' ' -f3-; }

current_layer() {
  menu_choose File "Quit"
  app_wait_exit 150
  cp "$here/../data/documents/lattice-and-box.vrxx" "$home/house.vrxx"
  restart_on_house || return 1
  menu_choose View "Top view"
  fit_all
  geometry_is "$LATTICE" "the lattice" || return 1
  [ "$(modelbox)" = "x -1.00 6.00 y -1.00 6.00 z 0.00 6.00" ] || { echo "not the lattice and the box: $(modelbox)"; return 1; }
  transpose_dialog || return 1
  # Current layer, by a click on its button.
  modal_type 30 103
  sleep 0.3
  answer OK || return 1
  geometry_is "$LATTICE_RIGHT" "the lattice transposed" || return 1
  for _ in $(seq 1 30); do [ "$(modelbox)" = "x 0.00 6.00 y -1.00 6.00 z -1.00 6.00" ] && break; sleep 0.1; done
  [ "$(modelbox)" = "x 0.00 6.00 y -1.00 6.00 z -1.00 6.00" ] ||
    { echo "the box of the other layer did not stay where it was: the model spans $(modelbox)"; return 1; }
  win_focus "$main"; keys ctrl+z
  geometry_is "$LATTICE" "the lattice given back by Ctrl+Z"
}

# While the sculpting palette works on the box, the box is not to be turned under it: the item is off, and on again
# once the palette is closed.
while_sculpting() {
  win_focus "$main"; keys ctrl+a
  await state " selected 8$" 30 || return 1
  menu_choose Construct "Mesh" "Sculpt\.\.\."
  modal_wait "Sculpt"
  local palette
  palette=$(win_wait "^Sculpt$")
  sleep 1
  if menu_item_enabled View "Transpose View…"; then
    echo "Transpose View… is offered while the sculpting palette is open"
    win_close "$palette"
    return 1
  fi
  # The item says why beside itself: the palette that holds it off, by its title.
  local why
  why=$(menu_item_line View "Transpose View…" | cut -f11)
  if [ "$why" != "Not while the Sculpt window is open: the model would turn under it; close that window first." ]; then
    echo "Transpose View… does not say that the sculpting palette holds it off: \"$why\""
    win_close "$palette"
    return 1
  fi
  win_close "$palette"
  win_gone "^Sculpt$"
  sleep 0.5
  menu_item_enabled View "Transpose View…" || { echo "Transpose View… stays off once the palette is closed"; return 1; }
}

failed=()
box_opened
dimension 1 6 4 6 2.5 5 1 || fail "the dimension was not added"
sleep 1
[ -n "$(dim_text)" ] || fail "the dimension's text is not on the screen"
for row in ${TRANSPOSE_ROWS:-while_sculpting to_right back_to_top to_front cancel reopen current_layer}; do
  echo "--- $row"
  $row || failed+=("$row")
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the transposition of the view did what the user asked"

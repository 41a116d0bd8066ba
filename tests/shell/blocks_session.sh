#!/usr/bin/env bash
# Blocks and their instances as a user meets them, under a window manager, on a document of two instances of a
# block "Square" that the desk does not hold and a plain triangle "Tri": each object chosen by a click on its row
# in the object manager, each command from the Construct menu, each dialog answered by a click, each effect read in
# the observing hook's log. The chosen square scaled by typed factors that differ is refused with a message that a
# click answers, then scaled by one factor. A block of the selected triangle, then one of a chosen square; the
# chosen square's block's instances given the triangle's block from the Construct menu's block submenu (one undo
# step, taken back), then only the selected one from the other submenu; the chosen block's instances made plain
# objects. At the end the layer positions locked from the Layers menu refuse a drag of a layer in the layer window,
# and take it again once unlocked. The blocks deleted from the desk: the one an instance uses only when the user
# agrees, its instance left in the model; the object manager's blocks tab no longer lists a deleted block. In a
# second start, a move of corners of both squares is refused in words, and the squares given the triangle's block
# ask first to make the squares' missing block (Cancel, then OK).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
tests=$2
# Clicks and typing in the content of a dialog (its "choose" is the object's row below).
. "$(dirname "$0")/../modelling/dialogs.sh"
for tool in xdotool openbox; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
VORNIK_REPARENT_DOC_DIR=$home QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=ReparentDocument.* >"$home/made" 2>&1 ||
  { cat "$home/made"; fail "the document was not made"; }
export VORNIK_TEST_WATCH=tree
wm_start
app_start library-drags "$home/blocks.vrx"
last() { grep "^test-hook $1" "$home/log" | tail -1; }
await() {  # LINE-KIND PATTERN WHAT
  for _ in $(seq 1 100); do last "$1" | grep -qE "$2" && return 0; sleep 0.1; done
  fail "$3: $(last "$1")"
}
row() { grep "^test-hook treerow $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
choose() {  # OBJECT: its row clicked in the tree, its nodes then selected in the drawing
  local at
  for _ in $(seq 1 50); do at=$(row "$1"); [ -n "$at" ] && break; sleep 0.1; done
  [ -n "$at" ] || fail "the object manager has no row $1"
  # shellcheck disable=SC2086
  click_at $at
  sleep 0.5
}
block_named() {  # the block name dialog answered by OK, the name it proposes kept
  modal_wait "Block Name"
  modal_click "Block Name" "OK"
  modal_closed "Block Name"
}
await "objects:" "instances 2 blocks 0 names Square#001,Square#002,Tri$" "the document's objects are not as written"
menu_choose "Window" "=tObj"
waitlog "^test-hook treerow Tri " 50 || fail "the object manager does not list the objects"

# The chosen square scaled by typed factors: factors that differ are refused with a message, answered by its OK,
# and the square stays (the model's left edge is its left side, x 0); one factor on the three axes scales it about
# its centre (x 0 to 100 becomes -50 to 150), taken back by undo.
modelbox() { last "modelbox:"; }
scale_by() {  # X Y Z, typed in the scaling dialog's factor fields, then OK
  local f y=31
  menu_choose "Selection" "Scale by Values…"
  dialog "Scaling"
  for f in "$@"; do typein 220 $y "$f"; y=$((y + 30)); done
  press "OK"
  modal_closed "Scaling"
}
await "modelbox:" "x 0.00 600.00 y -100.00 200.00" "the document's extent is not as written"
choose Square#001
await "model:" "selected 4 " "the click on the row did not select the square"
scale_by 2 1 1
modal_wait "vornik"
grep -q "^test-hook modaltext	.*Vornik	.*scaled uniformly" "$home/log" ||
  fail "the message does not say why the scaling was refused"
modal_click "vornik" "OK"
modal_closed "vornik"
sleep 1
modelbox | grep -q "x 0.00 600.00 y -100.00 200.00" || fail "the refused scaling changed the square: $(modelbox)"
scale_by 2 2 2
await "modelbox:" "x -50.00 600.00 y -100.00 200.00" "one factor on the three axes did not scale the square"
menu_choose "Edit" "=undo"
await "modelbox:" "x 0.00 600.00 y -100.00 200.00" "undo did not take the scaling back"

# A block of the selected triangle (its row clicked), then one of the chosen square.
choose Tri
await "model:" "selected 3 " "the click on the row did not select the triangle"
menu_choose "Construct" "=cbws"
block_named
await "objects:" "blocks 1 " "no block was made of the selection"
choose Square#001
menu_choose "Construct" "=obCB"
block_named
await "objects:" "blocks 2 " "no block was made of the chosen object"

# The chosen square's block's instances given the triangle's block: the submenu offers the other block only.
choose Square#001
menu_open "Construct"
menu_choose "Construct" "Give the Chosen Block's Instances Another Block" "Tri"
await "objects:" "instances 2 blocks 2 names [^ ]*Tri#[0-9]+,[^ ]*Tri#[0-9]+" "the squares did not become triangles"
last "objects:" | grep -q "Square#" && fail "a square instance is left: $(last "objects:")"
[ "$(menu_item_line "Give the Chosen Block's Instances Another Block" "Square" | cut -f5)" = "disabled" ] ||
  fail "the submenu offered the chosen object's own block"
await "model:" "nodes 11 " "the squares' nodes did not go: $(last "model:")"
# One step of undo brings the squares back.
menu_choose "Edit" "=undo"
await "objects:" "instances 2 blocks 2 names Square#001,Square#002,Tri$" "undo did not bring the squares back"

# Only the selected square (its row clicked) given the triangle's block.
waitlog "^test-hook treerow Square#002 " 50 || fail "the tree does not list the squares again"
choose Square#002
menu_choose "Construct" "Give the Selected Instances Another Block" "Tri"
await "objects:" "instances 2 blocks 2 names .*Square#001.*Tri#[0-9]+" "the selected square did not become a triangle"
last "objects:" | grep -q "Square#002" && fail "the selected square is left: $(last "objects:")"

# The chosen square's block's instances made plain objects: one instance is left, the triangle.
choose Square#001
menu_choose "Construct" "=obFZ"
await "objects:" "instances 1 blocks 2 " "the chosen block's instances were not made plain objects"

# The layer positions locked: a drag of a layer in the layer window is refused; unlocked, it moves the layer.
menu_choose "Layers" "=lokp"
await "options:" "layer-lock 1" "the layer positions were not locked"
menu_choose "Display" "Layers window"
waitlog "test-hook layer 1 Other icon" 50 || fail "the layer window does not show layer 1"
icon() { grep "test-hook layer 1 Other icon" "$home/log" | tail -1 | awk '{print $6, $7}'; }
drag_layer() {
  read -r x y <<<"$(icon)"
  xdotool mousemove "$x" "$y"; sleep 0.3
  xdotool mousedown 1
  for s in 1 2 3 4 5 6; do xdotool mousemove $((x + 15 * s)) $((y + 10 * s)); sleep 0.05; done
  xdotool mouseup 1
  sleep 0.8
}
before=$(icon)
drag_layer
waitlog "^Layer positions are locked" 30 || fail "the locked layer window did not say so"
[ "$(icon)" = "$before" ] || fail "the locked layer moved from $before to $(icon)"
win_focus "$main"
menu_choose "Layers" "=lokp"
await "options:" "layer-lock 0" "the layer positions were not unlocked"
drag_layer
[ "$(icon)" != "$before" ] || fail "the unlocked layer did not move from $before"

# The blocks deleted from their menu on the layer window's desk: the square's, which no instance uses any more, goes
# without a question; the triangle's, which an instance still uses, is asked about: Cancel keeps the block, OK
# deletes it, and its instance stays in the model. The object manager's blocks tab lists each block until it goes.
# The place of the block's icon as the desk was last logged (its objects follow the line of the dimensions).
desk_block() {
  awk -v n="$1" '/^test-hook dims / { at = "" } $1 " " $2 == "test-hook deskobject" && $4 == "BLOK" && $NF == n { at = $6 " " $7 }
    END { print at }' "$home/log"
}
desk_delete() {  # the block
  local at
  at=$(desk_block "$1")
  [ -n "$at" ] || fail "the desk shows no block $1: $(grep "^test-hook deskobject" "$home/log" | tail -3)"
  win_focus "$(win_wait "^Layers$")"
  # shellcheck disable=SC2086
  click_at $at 3
  popup_choose "Desk Object" "Delete"
}
# The object manager's blocks tab shows the two blocks and follows each deletion.
objtab() { grep "^test-hook objtab $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }  # the middle of tab $1 (from 1)
win_focus "$(win_wait "^Object manager$")"
[ -n "$(objtab 4)" ] || fail "the object manager shows no Blocks tab"
# shellcheck disable=SC2046
click_at $(objtab 4)
await "objblocks rows:" "rows: (Tri Square|Square Tri) well " "the blocks tab does not list the two blocks"
alerts=$(modal_count "vornik")
desk_delete Square
for _ in $(seq 1 50); do [ -z "$(desk_block Square)" ] && break; sleep 0.1; done
[ -z "$(desk_block Square)" ] || fail "the square's block was not deleted"
[ "$(modal_count "vornik")" = "$alerts" ] || fail "the deletion of a block that no instance uses asked a question"
await "objblocks rows:" "rows: Tri well " "the blocks tab still lists the deleted square's block"
block_deleted() {  # the button that answers the question
  desk_delete Tri
  modal_wait "vornik"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: Blocks — The block \"Tri\" is used in the model (instances: 1)\. Delete the block? Its instances stay in the model\. \[answered: $1\]" 30 ||
    fail "the deletion of the block in use was not asked and answered by $1: $(grep "^Alert: " "$home/log" | tail -1)"
}
block_deleted Cancel
sleep 1
[ -n "$(desk_block Tri)" ] || fail "Cancel deleted the block"
last "objblocks rows:" | grep -q "rows: Tri well " || fail "Cancel took the block off the blocks tab: $(last "objblocks rows:")"
block_deleted OK
for _ in $(seq 1 50); do [ -z "$(desk_block Tri)" ] && break; sleep 0.1; done
[ -z "$(desk_block Tri)" ] || fail "OK did not delete the block"
await "objblocks rows:" "rows: well " "the blocks tab still lists the block deleted by OK"
await "objects:" "instances 1 " "the block's instance did not stay in the model"

# A block made of the selection while the blocks tab shows is listed there at once: the triangle chosen in the tree,
# the blocks tab shown again, the block made from the Construct menu.
win_focus "$(win_wait "^Object manager$")"
# shellcheck disable=SC2046
click_at $(objtab 1)
await "objmgr " "shown panel 0" "the first tab did not show the tree"
choose Tri
await "model:" "selected 3 " "the click on the row did not select the triangle"
# shellcheck disable=SC2046
click_at $(objtab 4)
await "objmgr " "shown panel 4" "the Blocks tab did not show the blocks panel"
menu_choose "Construct" "=cbws"
block_named
await "objblocks rows:" "rows: Tri well " "the blocks tab does not list the block made of the selection"
# Deleted again (the triangle's instance uses its name), so that the desk kept for the second start holds no block.
for _ in $(seq 1 50); do [ -n "$(desk_block Tri)" ] && break; sleep 0.1; done
block_deleted OK
await "objblocks rows:" "rows: well " "the blocks tab still lists the block made of the selection once deleted"

menu_choose "File" "=quit"
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit

# A second start on the same document. With a corner of each square selected (a click, then a Shift-click), a click
# on a selected corner cannot move them: the alert says why, its OK leaves the squares as they were and no tool runs.
# The squares' block is not on the desk: the chosen square's instances given the triangle's block first ask whether
# to make the squares' block of the chosen square. Cancel makes nothing and leaves the squares; OK makes the block and
# then gives the squares the triangle's block.
app_start selection-drag "$home/blocks.vrx"
standard_perspective
await "objects:" "instances 2 blocks 0 names Square#001,Square#002,Tri$" "the document's objects are not as written"
waitlog "^test-hook node 4 " 50 || fail "the places of the nodes are not logged"
node() { grep "test-hook node $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
selected() { grep "^test-hook selected:" "$home/log" | tail -1; }
read -r ax ay <<<"$(node 1)"
read -r bx by <<<"$(node 4)"
win_focus "$main"
click_at "$ax" "$ay"
waitlog "^test-hook selected: 1$" 30 || fail "a click on a corner of the first square did not select it: $(selected)"
xdotool keydown Shift_L; sleep 0.1
click_at "$bx" "$by"
xdotool keyup Shift_L; sleep 0.3
waitlog "^test-hook selected: 1 4$" 30 || fail "a Shift-click on a corner of the second square did not add it: $(selected)"
box=$(modelbox)
click_at "$ax" "$ay"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "^Alert: The selection cannot be moved\. — It holds parts of block instances.*\[answered: OK\]" 30 ||
  fail "the refused move did not say why: $(grep "^Alert: " "$home/log" | tail -1)"
sleep 1
grep "^test-hook state: " "$home/log" | tail -1 | grep -q "^test-hook state: tool 0 " ||
  fail "a tool runs after the refused move: $(grep "^test-hook state: " "$home/log" | tail -1)"
[ "$(modelbox)" = "$box" ] || fail "the refused move changed the model: $(modelbox)"
# The object manager comes back as the first start left it, open; the clicks in the drawing put it behind.
await "options:" "object-manager 1" "the object manager did not come back open"
win_focus "$(win_wait "^Object manager$")"
choose Tri
await "model:" "selected 3 " "the click on the row did not select the triangle"
menu_choose "Construct" "=cbws"
block_named
await "objects:" "blocks 1 " "no block was made of the selection"
reparent_asked() {  # the button that answers the question
  choose Square#001
  menu_choose "Construct" "Give the Chosen Block's Instances Another Block" "Tri"
  modal_wait "vornik"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: No block named \"Square\" is on the desk\. — Make it of the chosen object first? .*\[answered: $1\]" 30 ||
    fail "giving the squares another block did not ask about their missing block, answered by $1: $(grep "^Alert: " "$home/log" | tail -1)"
}
before=$(last "objects:")
reparent_asked Cancel
sleep 1
[ "$(last "objects:")" = "$before" ] || fail "Cancel changed the blocks or the squares: $(last "objects:")"
reparent_asked OK
if [ -n "$(win_find "^Block Name$")" ]; then block_named; fi
await "objects:" "instances 2 blocks 2 names [^ ]*Tri#[0-9]+,[^ ]*Tri#[0-9]+" "OK did not give the squares the triangle's block"
last "objects:" | grep -q "Square#" && fail "a square instance is left: $(last "objects:")"
menu_choose "File" "=quit"
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
echo "blocks made, instances given another block and made plain, by the menus; the locked layers stayed in place"

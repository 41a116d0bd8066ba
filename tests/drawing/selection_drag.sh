#!/usr/bin/env bash
# The drawing's selection dragged out as a library object, as a user does it, under a virtual display with a window
# manager, over a document of three layers of lines: two nodes of the current layer (at the lines' right ends, away
# from the layer window) selected by clicks, a press
# with Alt and Super (Option and Control) held on one of them, a move and the release over the layer window's desk
# put a library object "Model snippet" there, the model left as it was; the same drag released over layer 2's icon
# puts the two nodes into that layer. Dropped back on the drawing window the drag does nothing.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/layers.sh"
layer_session "$2"

icon() { grep "test-hook layer $1 " "$home/log" | tail -1 | sed 's/.* icon \([0-9]*\) \([0-9]*\).*/\1 \2/'; }
node() { grep "test-hook node $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
nodes_are() { waitlog "^test-hook layers: .*\b$1:$2/" 50; }
selected_are() { waitlog "^test-hook selected: $1\$" 30; }
# A drag from x y to x y with Alt and Super held (pressed before it, let go after it).
drag_selection() {
  xdotool keydown Alt_L Super_L
  sleep 0.2
  drag_to "$@"
  sleep 0.2
  xdotool keyup Super_L Alt_L
  sleep 0.3
}

wm_start alt-press
app_start selection-drag "$home/layers.vrx"
standard_perspective
show_layer_window
waitlog "^test-hook layers: 0:[1-9]" 50 || fail "the layers' counts are not logged"
waitlog "^test-hook node 1 " 50 || fail "the places of the current layer's nodes are not logged"
n0=$(nodes 0); n1=$(nodes 1); n2=$(nodes 2)
echo "layers 0, 1 and 2 hold $n0, $n1 and $n2 nodes"
read -r wl wt _ _ <<<"$(grep "test-hook layerwin" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
read -r ax ay <<<"$(node 1)"
read -r bx by <<<"$(node 15)"
echo "nodes 1 and 15 of layer 0 are at $ax $ay and $bx $by"

# Nodes 1 and 15 selected by a click and a Shift-click.
win_focus "$main"
click_at "$ax" "$ay"
selected_are "1" || fail "a click on node 1 did not select it: $(grep '^test-hook selected:' "$home/log" | tail -1)"
xdotool keydown Shift_L; sleep 0.1
click_at "$bx" "$by"
xdotool keyup Shift_L; sleep 0.1
selected_are "1 15" || fail "a Shift-click on node 15 did not add it: $(grep '^test-hook selected:' "$home/log" | tail -1)"

# Onto the desk: a library object of the selection lies there; the model is left as it was.
d0=$(desk_count)
drag_selection "$ax" "$ay" $((wl + 300)) $((wt + 40))
desk_count_is $((d0 + 1)) || fail "the selection dragged onto the desk did not lie there (desk of $(desk_count), was $d0)"
last=$(grep "test-hook deskobject [0-9]* BIBO " "$home/log" | tail -1)
echo "$last" | grep -q " name Model snippet$" || fail "the desk's new object is not the snippet of the selection: $last"
[ "$(nodes 0)" = "$n0" ] || fail "layer 0 changed with the drag: $(nodes 0) nodes"
grep "^test-hook selected:" "$home/log" | tail -1 | grep -q "^test-hook selected: 1 15$" ||
  fail "the selection changed with the drag: $(grep '^test-hook selected:' "$home/log" | tail -1)"
echo "the selection dragged onto the desk lies there: $last"

# Onto layer 2's icon: the two selected nodes go into layer 2.
drag_selection "$ax" "$ay" $(icon 2)
nodes_are 2 $((n2 + 2)) || fail "the selection dragged onto layer 2 did not go into it: $(grep '^test-hook layers:' "$home/log" | tail -1)"
[ "$(nodes 0)" = "$n0" ] || fail "layer 0 changed with the drop on layer 2"
[ "$(desk_count)" = $((d0 + 1)) ] || fail "the drop on layer 2 changed the desk"
echo "the selection dragged onto layer 2 went into it ($(nodes 2) nodes)"

# Back onto the drawing window: nothing.
read -r l t r b <<<"$(grep "test-hook drawing " "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
drag_selection "$ax" "$ay" $(((l + r) / 2)) $(((t + b) / 2 + 40))
sleep 1
[ "$(nodes 0)" = "$n0" ] || fail "the drag dropped back on the drawing changed layer 0: $(nodes 0) nodes"
echo "the drag dropped back on the drawing did nothing"
app_quit_discarding

#!/usr/bin/env bash
# Under a virtual display with a window manager (the shared desktop library): the commands of the Selection menu that
# act on the selection at once, used on the unit square drawn from (1,0) to (2,1) and selected, each from its menu item,
# its dialog answered by clicks and keys, its effect checked by the counts of the layer and the box of the selected
# nodes, and undone and redone by keys:
# - duplicate and move: the copy's base, direction and place by three clicks, the copy turned and moved as they say,
#   into the current layer and into a new layer that the dialog proposes;
# - the rotations by the constraint angle (its step set in its dialog), forth and back;
# - the inversion of the selection, twice;
# - snapping the nodes to the grid, each on its own or the whole selection by its first node;
# - merging the selection's nodes closer than a distance typed in its dialog (a distance of 0 refused, the dialog
#   kept for another);
# then the document saved by its key, the program quit and the document opened again with what was done.
source "$(dirname "$0")/session.sh"
counts() { waitsolid "$1" || fail "not $1: $(solid)"; }
keys_main() { win_focus "$main"; xdotool key "$1"; sleep 0.8; }
# The box of the selected nodes within two hundredths of that one (a click places a point to the pixel).
box() {
  for _ in $(seq 1 80); do
    solid | sed 's/.* box //; s/ step.*//' | awk -v want="$1" '{ split(want, w, " ");
      for (k = 1; k <= 6; k++) if ($k - w[k] > 0.02 || w[k] - $k > 0.02) exit 1 }' && return 0
    sleep 0.1
  done
  fail "the box of the selection is not near $1: $(solid)"
}
box "1.000 0.000 0.000 2.000 1.000 0.000"

# Duplicate and move, into the current layer, once: base A, direction B, placed by a click at (-2, 0.5). The copy
# turns by the angle from the direction A to B onto the direction A to the click, and moves so that its direction
# point lies on the click; it is then the selection.
read -r ax ay < <(pos "A")
read -r bx by < <(pos "B")
read -r px py < <(pos "turned-edge")
choose "Selection" "Duplicate and Move"
dialog "Duplicate"
press "Into the current layer"
press "Repeat the duplication"   # off: one copy
press "OK"
modal_closed "Duplicate"
click "$ax" "$ay"
click "$bx" "$by"
click "$px" "$py"
counts "nodes 10 vectors 8 facets 2 selected 4"
copy="-2.000 -0.313 0.000 -0.605 1.082 0.000"
box "$copy"
keys_main ctrl+z
counts "nodes 6 vectors 4 facets 1"
keys_main ctrl+shift+z
counts "nodes 10 vectors 8 facets 2"
box "$copy"
# The square selected again by a zone, the copy left out.
zone_select
counts "nodes 10 vectors 8 facets 2 selected 4"
box "1.000 0.000 0.000 2.000 1.000 0.000"

# A quarter turn about the hot node, the square's corner at (1,0), and back.
choose "Selection" "Rotation Step…"
dialog "Rotation Step"
typein 235 31 "90"
press "OK"
logged "step 90 "
choose "Selection" "Rotate by the Constraint Angle"
box "0.000 0.000 0.000 1.000 1.000 0.000"
choose "Selection" "Rotate Back by the Constraint Angle"
box "1.000 0.000 0.000 2.000 1.000 0.000"
keys_main ctrl+z
box "0.000 0.000 0.000 1.000 1.000 0.000"
keys_main ctrl+shift+z
box "1.000 0.000 0.000 2.000 1.000 0.000"

# Inverted, the selection is what was not selected: the copy and the two lone nodes; inverted again, the square.
choose "Selection" "Invert the Selection"
counts "nodes 10 vectors 8 facets 2 selected 6"
box "-3.000 -3.000 0.000 4.000 3.000 0.000"
choose "Selection" "Invert the Selection"
counts "nodes 10 vectors 8 facets 2 selected 4"
box "1.000 0.000 0.000 2.000 1.000 0.000"

# Turned by 30 degrees and moved by (0.1, 0.1) its corners are off the grid of quarter units: snapped each, they go
# to the nearest grid points, (1,0), (2,0.5), (1.5,1.5) and (0.5,1); moved whole by its first node, the square keeps
# its shape with that corner on (1,0).
choose "Selection" "Rotation Step…"
dialog "Rotation Step"
typein 235 31 "30"
press "OK"
logged "step 30 "
choose "Selection" "Rotate by the Constraint Angle"
box "0.500 0.000 0.000 1.866 1.366 0.000"
choose "Selection" "Translate by Values…"
dialog "Translate by Values"
typein 200 67 "0.1"
typein 310 67 "0.1"
typein 420 67 "0"
press "OK"
moved="0.600 0.100 0.000 1.966 1.466 0.000"
box "$moved"
choose "Selection" "Snap the Nodes to the Grid"
box "0.500 0.000 0.000 2.000 1.500 0.000"
keys_main ctrl+z
box "$moved"
choose "Selection" "Move the Selection onto the Grid"
on_grid="0.500 0.000 0.000 1.866 1.366 0.000"
box "$on_grid"
keys_main ctrl+z
box "$moved"
keys_main ctrl+shift+z
box "$on_grid"

# A copy of the square a twentieth of a thousandth away, everything selected: merged within 0.01 the copy's nodes
# become the square's, and its vectors and facet go with them.
choose "Selection" "Multiple Copies…"
dialog "Multiple Copy"
typein 210 31 "1"
typein 300 66 "0.0005"
typein 390 66 "0"
typein 480 66 "0"
press "OK"
counts "nodes 14 vectors 12 facets 3"
choose "Edit" "Select All"
counts "nodes 14 vectors 12 facets 3 selected 14"
choose "Selection" "Optimise the Selection"
dialog "Merge distance"
xdotool key ctrl+a; xdotool type "0"; sleep 0.2
press "OK"
# Nothing is merged within no distance: the dialog stays for another one.
sleep 1
[ -n "$(win_find '^Merge distance$')" ] || fail "the merge distance dialog closed on a distance of 0"
counts "nodes 14 vectors 12 facets 3 selected 14"
xdotool key ctrl+a; xdotool type "0.01"; sleep 0.2
press "OK"
modal_closed "Merge distance"
counts "nodes 10 vectors 8 facets 2"
keys_main ctrl+z
counts "nodes 14 vectors 12 facets 3"
keys_main ctrl+shift+z
counts "nodes 10 vectors 8 facets 2"

# Duplicate and move into the layer the dialog proposes, a new one: the layer is made and takes the copy of
# everything, which is then the selection; undone, the copy goes; redone, it is back.
whole() { logged "in-all-layers $1"; }
whole "2/10/10"
choose "Selection" "Duplicate and Move"
dialog "Duplicate"
press "Into the layer numbered above"   # the dialog keeps the last choice of not repeating
press "OK"
modal_closed "Duplicate"
click "$ax" "$ay"
click "$bx" "$by"
click "$px" "$py"
whole "3/20/10"
counts "nodes 10 vectors 8 facets 2 selected 0"
keys_main ctrl+z
whole "3/10/10"
keys_main ctrl+shift+z
whole "3/20/10"

# Saved, quit and opened again: the square, its copy and the lone nodes as they were left, and the new layer's copy.
keys_main ctrl+s
sleep 1
app_quit
app_start sweep-profile "$home/profile-corners.vrxx"
waitlog "^Opened .*profile-corners" || fail "the saved document did not open again"
counts "nodes 10 vectors 8 facets 2"
whole "3/20/"
app_quit
echo "duplicate and move, the constraint rotations, the inversion, the grid snaps and the merge of the selection ran from the Selection menu"

#!/usr/bin/env bash
# The clipboard carried from one document to another as a user does it, under a window manager, every command from
# the Edit menu and every question answered by a click; each effect read in the hook's lines of the layers' parts
# (nodes, vectors, facets, objects, the sum of the coordinates, the line styles and facet colours, whether the
# facets, dimensions and objects name nodes of their layer, and which objects are block instances). Document A is
# the blocks fixture (layer 0 "Shapes": two instances of "Square" and a triangle "Tri", 11 nodes and edges; layer 1
# "Other": one line); document B the two boxes (layer 1: 18 nodes, 12 facets of colour 3, objects A and B). Rows:
#   cut           in A everything selected and cut: both layers empty; Undo gives both back where they were
#   copy_paste    everything copied and pasted, the layers dialog answered by OK: each layer doubled in place, the
#                 pasted instances still instances tied to their nodes
#   open_cancel   File > Open with the changes unsaved: the question, Cancel: A still open with its changes
#   open_save     File > Open again, Save: B opens; A's file holds the changes (the last row opens it)
#   paste_b       Edit > Paste in B, OK: layer 0 takes Shapes' parts and layer 1 Other's line beside its facets, of
#                 their colour; Undo gives B back as it opened, Redo the paste again
#   paste_on_sel  Edit > Paste on the Selection, OK: one copy at each of the 13 selected nodes; Undo takes them back
#   all_layers    Edit > Paste in All Layers: the whole clipboard in each layer; Undo takes it back
#   node_text     Edit > Copy node coordinates, Paste node coordinates: the current layer's nodes and its line twice
#                 over, the facets kept; Undo and Redo. Each kind of paste is offered only while the clipboard holds
#                 its kind
#   reopen        Save As, File > Open of A (nothing to ask): A with its saved changes; Quit, then a start on the
#                 saved B: the same parts as before the save
#   new_layer     all of B copied, A opened, Paste: the layers dialog's Cancel pastes and records nothing; its
#                 "One new layer" for every row, OK: a new layer 2 takes both of B's layers with their facets'
#                 colour; Undo takes the new layer away, Redo brings it back
#   part_cut      B alone: box A chosen by its row in the object manager, copied and pasted (its nodes and facets
#                 once more, of their colour), then pasted on box B's 8 nodes (eight boxes, undone); box B chosen
#                 and cut (A stays whole), pasted back, both undone
#   dims          a document of three dimensions copied whole and pasted into B: the dimensions tied to the pasted
#                 nodes, undone and redone
#   layer_icons   B with the layer window shown: Paste in All Layers fills the empty layer 0, whose icon loses the
#                 empty layer's red stroke; Undo empties it again and the stroke comes back, Redo takes it away
#   paste_icon    B again, its empty layer 0 made current by a click on its icon: Paste fills it and its icon loses
#                 the stroke; Cut of everything gives it back, Undo of the Cut takes it away again; Undo of the Paste
#                 gives the stroke back
. "$(dirname "$0")/../lib/desktop.sh" "$1"
tests=$2
dimtests=$3
for tool in xdotool openbox; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
VORNIK_REPARENT_DOC_DIR=$home QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=ReparentDocument.* >"$home/made" 2>&1 ||
  { cat "$home/made"; fail "the document was not made"; }
mv "$home/blocks.vrx" "$home/a.vrx"
VORNIK_DIM_DOC_DIR=$home QT_QPA_PLATFORM=offscreen "$dimtests" --gtest_filter=DimDocument.* >"$home/made" 2>&1 ||
  { cat "$home/made"; fail "the documents of dimensions were not made"; }
cp "$(dirname "$0")/../data/documents/two-boxes.vrxx" "$home/b.vrxx"
export VORNIK_TEST_WATCH="layer-parts tree"
# The last parts line of layer NUM, without its selection count.
parts() { grep -a "^test-hook parts $1 " "$home/log" | tail -1 | sed 's/ selected [0-9]*//'; }
# Waits until layer NUM's parts line matches the extended pattern; WHAT names the row.
expect() {  # NUM PATTERN WHAT
  for _ in $(seq 1 100); do parts "$1" | grep -qE -- "$2" && return 0; sleep 0.1; done
  fail "$3: layer $1 is \"$(parts "$1")\""
}
shapes="sum 2600.00 600.00 0.00 styles 0 colours facets-tied 1 dims-tied 1 objects Square#001/1/0/1,Square#002/1/0/1,Tri/0/0/1"
other="sum 600.00 -200.00 0.00 styles 0 colours facets-tied 1 dims-tied 1 objects"
# Waits for a log line matching PATTERN and prints its fields FIELD and FIELD + 1 (a place on the screen).
place() {  # PATTERN FIELD
  local at
  for _ in $(seq 1 50); do
    at=$(grep -a -- "$1" "$home/log" | tail -1 | awk -v f="$2" '{print $f, $(f + 1)}')
    [ -n "$at" ] && { echo "$at"; return 0; }
    sleep 0.1
  done
  return 1
}
layers_ok() { modal_wait "Paste Layers"; modal_click "Paste Layers" OK; modal_closed "Paste Layers"; }

wm_start
app_start document "$home/a.vrx"
expect 0 "nodes 11 vectors 11 facets 0 dims 0 objects 3 $shapes$" "A opened"
expect 1 "nodes 2 vectors 1 .*$other$" "A opened"

# cut
menu_choose Edit "Select All"
menu_choose Edit "=cut "
expect 0 "nodes 0 vectors 0 facets 0 dims 0 objects 0 " "cut"
expect 1 "nodes 0 vectors 0 " "cut"
menu_choose Edit "=undo"
expect 0 "nodes 11 vectors 11 facets 0 dims 0 objects 3 $shapes$" "undo of the cut"
expect 1 "nodes 2 vectors 1 .*$other$" "undo of the cut"

# copy_paste
menu_choose Edit "Select All"
menu_choose Edit "=copy"
menu_choose Edit "=past"
layers_ok
expect 0 "nodes 22 vectors 22 .* objects 6 sum 5200.00 1200.00 0.00 .*,Square#003/1/0/1,Square#004/1/0/1,Tri#001/0/0/1$" \
  "paste in A"
expect 1 "nodes 4 vectors 2 .*sum 1200.00 -400.00 0.00" "paste in A"

# open_cancel
menu_choose File "Open…"
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_closed "vornik"
sleep 1
[ "$(modal_count "Open a document:")" = 0 ] || fail "Cancel went on to the Open panel"
expect 0 "nodes 22 vectors 22 " "A after Cancel"
[ -n "$(win_find "^Vornik \\(a\\.vrx")" ] ||
  fail "A is no longer the document shown after Cancel"

# open_save
menu_choose File "Open…"
modal_wait "vornik"
modal_click "vornik" "Save"
modal_closed "vornik"
panel "Open" "$home/b.vrxx"
waitlog "^Opened $home/b.vrxx" || fail "B was not opened"
boxes="sum 27.00 27.00 24.00 styles colours 3 facets-tied 1 dims-tied 1 objects A/0/0/1,B/0/0/1"
expect 0 "nodes 0 vectors 0 facets 0 dims 0 objects 0 " "B opened"
expect 1 "nodes 18 vectors 0 facets 12 dims 0 objects 2 $boxes$" "B opened"

# paste_b
pasted0="nodes 11 vectors 11 facets 0 dims 0 objects 3 $shapes$"
pasted1="nodes 20 vectors 1 facets 12 dims 0 objects 2 sum 627.00 -173.00 24.00 styles 0 colours 3 facets-tied 1 dims-tied 1 objects A/0/0/1,B/0/0/1$"
menu_choose Edit "=past"
layers_ok
expect 0 "$pasted0" "paste in B"
expect 1 "$pasted1" "paste in B"
menu_choose Edit "=undo"
expect 0 "nodes 0 vectors 0 facets 0 dims 0 objects 0 " "undo of the paste in B"
expect 1 "nodes 18 vectors 0 facets 12 dims 0 objects 2 $boxes$" "undo of the paste in B"
menu_choose Edit "=redo"
expect 0 "$pasted0" "redo of the paste in B"
expect 1 "$pasted1" "redo of the paste in B"

# paste_on_sel: the 13 pasted nodes are the selection, each takes a copy whose first node lands on it.
menu_choose Edit "Paste on the Selection"
layers_ok
expect 0 "nodes 154 vectors 154 .* objects 42 sum 71600.00 12800.00 0.00 .*,Tri#013/0/0/1$" "paste on the selection"
expect 1 "nodes 46 vectors 14 facets 12 .*sum 14827.00 -1973.00 24.00 .*colours 3 facets-tied 1" "paste on the selection"
menu_choose Edit "=undo"
expect 0 "$pasted0" "undo of the paste on the selection"
expect 1 "$pasted1" "undo of the paste on the selection"

# all_layers
menu_choose Edit "Paste in All Layers"
expect 0 "nodes 24 vectors 23 .* objects 6 sum 5800.00 1000.00 0.00 .*,Tri#001/0/0/1$" "paste in all layers"
expect 1 "nodes 33 vectors 13 facets 12 .* objects 5 sum 3827.00 227.00 24.00 .*,Square#005/1/0/1,Square#006/1/0/1,Tri#002/0/0/1$" \
  "paste in all layers"
menu_choose Edit "=undo"
expect 0 "$pasted0" "undo of the paste in all layers"
expect 1 "$pasted1" "undo of the paste in all layers"

# node_text: the current layer is layer 1.
texted1="nodes 40 vectors 2 facets 12 dims 0 objects 2 sum 1254.00 -346.00 48.00 styles 0 colours 3 facets-tied 1 "
# The node text takes the clipboard's place: Paste and Paste on the Selection are no longer offered.
menu_item_enabled Edit "Paste node coordinates" && fail "Paste node coordinates is offered with layers on the clipboard"
menu_choose Edit "Copy node coordinates"
menu_item_enabled Edit "=past" && fail "Paste is offered with node text on the clipboard"
menu_item_enabled Edit "Paste on the Selection" && fail "Paste on the Selection is offered with node text on the clipboard"
menu_choose Edit "Paste node coordinates"
expect 1 "$texted1" "paste of node coordinates"
expect 0 "$pasted0" "paste of node coordinates"
menu_choose Edit "=undo"
expect 1 "$pasted1" "undo of the paste of node coordinates"
menu_choose Edit "=redo"
expect 1 "$texted1" "redo of the paste of node coordinates"

# reopen
menu_choose File "Save As…"
panel "Save" "$home/c.vrxx"
for _ in $(seq 1 50); do [ -s "$home/c.vrxx" ] && break; sleep 0.1; done
[ -s "$home/c.vrxx" ] || fail "Save As wrote no document"
saved0=$(parts 0); saved1=$(parts 1)
asked=$(modal_count "vornik")
menu_choose File "Open…"
panel "Open" "$home/a.vrx"
waitlog "^Opened $home/a.vrx" || fail "A was not opened again"
[ "$(modal_count "vornik")" = "$asked" ] || fail "Open asked about changes that were saved"
expect 0 "nodes 22 vectors 22 .* objects 6 sum 5200.00 1200.00 0.00 .*,Square#003/1/0/1,Square#004/1/0/1,Tri#001/0/0/1$" \
  "A saved by the question's Save"
expect 1 "nodes 4 vectors 2 .*sum 1200.00 -400.00 0.00" "A saved by the question's Save"
app_quit
app_start document "$home/c.vrxx"
expect 0 "^${saved0//./\\.}$" "B reopened"
expect 1 "^${saved1//./\\.}$" "B reopened"

# new_layer: all of the reopened B copied, A opened (nothing to ask), Paste: the layers dialog's Cancel pastes
# nothing and records nothing; then its destination "One new layer" applied to every row, OK: a layer 2 takes both
# layers of B, the facets of their colour, the instances tied; Undo takes the layer away, Redo makes it again.
menu_choose Edit "Select All"
menu_choose Edit "=copy"
asked=$(modal_count "vornik")
menu_choose File "Open…"
panel "Open" "$home/a.vrx"
waitlog "^Opened $home/a.vrx" || fail "A was not opened from B"
[ "$(modal_count "vornik")" = "$asked" ] || fail "Open asked about an unchanged document"
layers_a="^test-hook layers: 0:22/0/6/Square#001 1:4/0/0$"
waitlast() {  # KIND PATTERN WHAT: waits until the last line of that kind matches
  for _ in $(seq 1 100); do grep -a "^test-hook $1" "$home/log" | tail -1 | grep -qE -- "$2" && return 0; sleep 0.1; done
  fail "$3: $(grep -a "^test-hook $1" "$home/log" | tail -1)"
}
waitlast "layers:" "$layers_a" "A opened from B"
waitlast "state:" " undo 0 " "A opened from B"
menu_choose Edit "=past"
modal_wait "Paste Layers"
modal_click "Paste Layers" Cancel
modal_closed "Paste Layers"
sleep 1
waitlast "layers:" "$layers_a" "the cancelled paste"
waitlast "state:" " undo 0 " "the cancelled paste recorded an undo step"
menu_choose Edit "=past"
modal_wait "Paste Layers"
popup=$(grep -a "^test-hook modalpopup	Paste Layers	The current layer	" "$home/log" | tail -1 | cut -f5)
[ -n "$popup" ] || fail "the layers dialog shows no destination pop-up"
# shellcheck disable=SC2086
click_at $popup
sleep 0.5
keys Down Down Return  # "One new layer", below "The current layer"
sleep 0.5
modal_click "Paste Layers" "Apply to every row"
sleep 0.3
modal_click "Paste Layers" OK
modal_closed "Paste Layers"
layers_new="^test-hook layers: 0:22/0/6/Square#001 1:4/0/0 2:51/12/5/Square#"
waitlast "layers:" "$layers_new" "the paste into one new layer"
expect 2 "nodes 51 vectors 13 facets 12 dims 0 objects 5 sum 3854.00 254.00 48.00 styles 0 colours 3 facets-tied 1 dims-tied 1 objects Square#[0-9]+/1/0/1,Square#[0-9]+/1/0/1,Tri#[0-9]+/0/0/1,A/0/0/1,B/0/0/1$" \
  "the paste into one new layer"
menu_choose Edit "=undo"
waitlast "layers:" "$layers_a" "undo of the paste into a new layer"
menu_choose Edit "=redo"
waitlast "layers:" "$layers_new" "redo of the paste into a new layer"
app_quit_discarding

# part_cut: B alone, its box A chosen by its row in the object manager, copied and pasted: A's 8 nodes and 6 facets
# once more, of their colour, under a new name; undone. Box B chosen and cut: A and its facets stay whole and tied;
# Paste brings B back; two Undos give B as it opened.
app_start document "$home/b.vrxx"
expect 1 "nodes 18 vectors 0 facets 12 dims 0 objects 2 $boxes$" "B started alone"
menu_choose Window "=tObj"
row() {
  local at
  at=$(place "^test-hook treerow $1 " 4) || fail "the object manager has no row $1"
  # shellcheck disable=SC2086
  click_at $at
  waitlast "state:" " selected 8$" "the click on the row of $1 did not select its box"
}
row A
menu_choose Edit "=copy"
menu_choose Edit "=past"
expect 1 "nodes 26 vectors 0 facets 18 dims 0 objects 3 sum 35.00 35.00 32.00 styles colours 3 facets-tied 1 dims-tied 1 objects A/0/0/1,B/0/0/1,A#001/0/0/1$" \
  "the paste of box A"
menu_choose Edit "=undo"
expect 1 "nodes 18 vectors 0 facets 12 dims 0 objects 2 $boxes$" "undo of the paste of box A"
row B
# Box A, one layer on the clipboard, pasted on the 8 selected nodes of box B: eight boxes, each tied to its nodes.
menu_choose Edit "Paste on the Selection"
expect 1 "nodes 82 vectors 0 facets 60 dims 0 objects 10 .*colours 3 facets-tied 1 dims-tied 1 objects A/0/0/1,B/0/0/1(,A#[0-9]+/0/0/1){8}$" \
  "the paste of box A on the selection"
menu_choose Edit "=undo"
expect 1 "nodes 18 vectors 0 facets 12 dims 0 objects 2 $boxes$" "undo of the paste of box A on the selection"
row B
menu_choose Edit "=cut "
expect 1 "nodes 10 vectors 0 facets 6 dims 0 objects 1 sum 11.00 11.00 8.00 styles colours 3 facets-tied 1 dims-tied 1 objects A/0/0/1$" \
  "the cut of box B"
menu_choose Edit "=past"
expect 1 "nodes 18 vectors 0 facets 12 dims 0 objects 2 $boxes$" "the paste of the cut box B"
menu_choose Edit "=undo"
expect 1 "nodes 10 vectors 0 facets 6 " "undo of the paste of box B"
menu_choose Edit "=undo"
expect 1 "nodes 18 vectors 0 facets 12 dims 0 objects 2 $boxes$" "undo of the cut of box B"
app_quit_discarding

# dims: the document of three dimensions (layer 1: 9 nodes) copied whole, B opened (nothing to ask), Paste: the
# dimensions come into B's layer 1 tied to the pasted nodes (their nodes' coordinates as in the source); Undo takes
# them away with their nodes, Redo brings them back.
app_start document "$home/with/dims.vrx"
expect 1 "nodes 9 vectors 0 facets 0 dims 3 objects 0 " "the dimensions opened"
dimnodes() { grep -a "^test-hook dimnodes $1:" "$home/log" | tail -1; }
dimsum=$(dimnodes 1 | cut -d: -f2)
[ -n "$dimsum" ] || fail "the dimensions name no nodes"
menu_choose Edit "Select All"
menu_choose Edit "=copy"
menu_choose File "Open…"
panel "Open" "$home/b.vrxx"
waitlog "^Opened $home/b.vrxx" || fail "B was not opened after the dimensions"
expect 1 "nodes 18 vectors 0 facets 12 dims 0 objects 2 $boxes$" "B opened after the dimensions"
menu_choose Edit "=past"
expect 1 "nodes 27 vectors 0 facets 12 dims 3 objects 2 sum 767.00 407.00 69.00 styles colours 3 facets-tied 1 dims-tied 1 objects A/0/0/1,B/0/0/1$" \
  "the paste of the dimensions"
for _ in $(seq 1 50); do [ "$(dimnodes 1 | cut -d: -f2)" = "$dimsum" ] && break; sleep 0.1; done
[ "$(dimnodes 1 | cut -d: -f2)" = "$dimsum" ] ||
  fail "the pasted dimensions name other nodes: $(dimnodes 1), not$dimsum"
menu_choose Edit "=undo"
expect 1 "nodes 18 vectors 0 facets 12 dims 0 objects 2 $boxes$" "undo of the paste of the dimensions"
menu_choose Edit "=redo"
expect 1 "nodes 27 vectors 0 facets 12 dims 3 " "redo of the paste of the dimensions"
app_quit_discarding
# layer_icons: B with the layer window shown from the Display menu; its empty layer 0 bears the empty layer's red
# stroke. Everything copied and pasted in all layers: layer 0 holds the boxes, and its icon loses the stroke.
stroke() { shot "$home/icons.png"; count_colour "$home/icons.png" $((ix - 12)) $((iy - 12)) 24 24 255 0 0 60; }
stroke_is() {  # gt|le WHAT: waits until the count of the icon's red pixels is above 4, or at most 4
  for _ in $(seq 1 20); do [ "$(stroke)" -"$1" 4 ] && return 0; sleep 0.1; done
  fail "$2"
}
mark() { start=$(($(stat -c %s "$home/log") + 1)); }
started() {  # PATTERN WHAT: waits for a line logged since the mark (earlier steps and starts logged the same kinds)
  for _ in $(seq 1 50); do tail -c "+$start" "$home/log" | grep -aq -- "$1" && return 0; sleep 0.1; done
  fail "$2"
}
b_with_layer_window() {  # B started, its layer window shown, ix and iy the centre of layer 0's icon, still empty
  mark
  app_start layer-window "$home/b.vrxx"
  # The layer window comes back by itself where it was left shown at the last quit; else the Display menu shows it.
  sleep 1
  tail -c "+$start" "$home/log" | grep -aq "^test-hook layerwin" || menu_choose Display "Layers window"
  started "^test-hook layerwin" "the layer window is not shown"
  icon=$(place "^test-hook layer 0 Layer 0 icon " 7) || fail "the layer window shows no icon of layer 0"
  read -r ix iy <<<"$icon"
  sleep 0.5
  stroke_is gt "the icon of the empty layer 0 shows no red stroke"
}
b_with_layer_window
menu_choose Edit "Select All"
menu_choose Edit "=copy"
mark
menu_choose Edit "Paste in All Layers"
started "^test-hook model: layers 2 nodes 54 " "Paste in All Layers did not fill both layers"
stroke_is le "the icon of layer 0 still shows it empty after Paste in All Layers"
mark
menu_choose Edit "=undo"
started "^test-hook model: layers 2 nodes 18 .*selected 18 current 18$" "undo of Paste in All Layers"
stroke_is gt "the icon of layer 0 does not show it empty again after the undo"
mark
menu_choose Edit "=redo"
started "^test-hook model: layers 2 nodes 54 .* current 36$" "redo of Paste in All Layers"
stroke_is le "the icon of layer 0 still shows it empty after the redo"
app_quit_discarding
# paste_icon: B again, its empty layer 0 made current by a click on its icon; the boxes copied and pasted by Paste
# into layer 0, whose icon loses the stroke; Undo empties it again and gives the stroke back.
b_with_layer_window
win_focus "$(win_wait "^Layers$")"
mark
click_at "$ix" "$iy"
started "^test-hook layer 0 Layer 0 .* current" "the click did not make layer 0 current"
win_focus "$main"
menu_choose Edit "Select All"
menu_choose Edit "=copy"
mark
menu_choose Edit "=past"
started "^test-hook model: layers 2 nodes 36 " "Paste did not fill layer 0"
stroke_is le "the icon of layer 0 still shows it empty after Paste"
# Cut of everything empties layer 0 again: its icon shows it; Undo fills it again.
menu_choose Edit "Select All"
mark
menu_choose Edit "=cut "
started "^test-hook model: layers 2 nodes 0 " "Cut did not empty the layers"
stroke_is gt "the icon of layer 0 does not show it empty after Cut"
mark
menu_choose Edit "=undo"
started "^test-hook model: layers 2 nodes 36 " "undo of Cut"
stroke_is le "the icon of layer 0 shows it empty after the undo of Cut"
mark
menu_choose Edit "=undo"
started "^test-hook model: layers 2 nodes 18 " "undo of Paste"
stroke_is gt "the icon of layer 0 does not show it empty again after the undo of Paste"
app_quit_discarding
echo "cut, copy, the pastes, the dimensions and the node text carried between two documents, undone and kept as a user expects"

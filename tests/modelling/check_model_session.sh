#!/usr/bin/env bash
# Construct > Check the model on models that hold what it looks for, in the running program under a virtual display
# with a window manager (openbox), its dialog answered by clicks; the "job" test hook only watches (the current
# layer's nodes, vectors, facets and objects). The first document (tests/data/model-check-faults.vrxx, a native
# document, since the readers of exchange files refuse a coordinate that is not a number) holds six facets, each its
# own named object: a good square "good" (nodes 0-3), "repeated" (4, 5, 5: no area), "collinear" (6, 7, 8 in a row),
# "warped" (a quadrangle 9-12 whose corner 11 stands 1 above the others' plane), "nan" (13, 14, 15, node 13's x not
# a number) and "Bad Facet tiles" (17, 19, 19, 18: a corner given twice, so that it cannot be split into triangles;
# the user's name holds the name of the check's markers); node 16 is a lone node. Each row is what the user does and what must follow:
#   analyse       Analyse with "Show each finding in an alert" checked: each finding comes in an alert, answered by a
#                 click on its OK (they waited for ever, the analysis holding the clicks): one node that is not a
#                 number, three facets without area, one that cannot be split into triangles, one not planar, each
#                 said as it is (none says that something was removed or marked); the sheet says that faults were
#                 found; the model is as it was, with no undo step more
#   repair        Repair: node 13 is set to 0, the facets "repeated" and "collinear" are gone, every other facet,
#                 every node, vector and object the user made stays, and the two faulty facets that stay are marked
#                 by the check's objects; the sheet says that what could be repaired was; the dialog closed by its Close button
#   undo_redo     Ctrl+Z gives the model of the file back exactly (node 13 not a number again, six facets, six
#                 objects); Ctrl+Shift+Z the repaired one
#   repair_again  Repair once more: the marker objects of the first repair give way to new ones of the same names
#                 (not a second set), nothing else changes
#   reopen        Save As, File > Quit, the program started again on the document: the repaired model
#   markers_go    in the reopened document, "Triangulation and planarity" unchecked, Repair finds no fault: the
#                 markers of the facet that cannot be split go, the user's "Bad Facet tiles" and the markers of the
#                 planarity check stay; Ctrl+Z gives the markers back
# The second document is a text model of a square whose first side is drawn twice:
#   twice_drawn   Analyse says that vectors are drawn twice and changes nothing; Repair keeps one vector of each
#                 side, all four sides; Ctrl+Z gives both back; a Repair then an Analyse of the repaired square say
#                 that no fault was found, and leave no undo step
# The third is a text model of that square in two layers:
#   current_layer the scope "Current layer" chosen in its pop-up by a click and keys: Repair tells and mends layer 0,
#                 the current one, alone; layer 1 keeps its side drawn twice
#   locked_layer  the square in layers 1 and 2, layer 1 made current by a click on its icon in the layer window and
#                 locked by Layers > Lock the Current Layer, its question answered by OK: Repair over all layers tells both layers and mends layer 2
#                 alone; Ctrl+Z gives layer 2 its side drawn twice back
# The fourth (tests/data/model-check-nan.vrxx, native too) holds a triangle and a lone node whose x is not a number:
#   not_a_number  Analyse tells the node, its sheet says that faults were found (it said that none was) and the
#                 notebook opens on its report; Repair
#                 sets the x to 0 and says so on its sheet; Ctrl+Z gives the node back as it was
# The fifth is an OBJ file of two triangles, objects "wall;east" and "roof":
#   conform_names "Conform names" makes the first "wall east"; Ctrl+Z gives it its name back, Ctrl+Shift+Z the new one
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/../drawtools/house_lib.sh"

cp "$here/../data/model-check-faults.vrxx" "$home/faults.vrxx"
cp "$here/../data/model-check-nan.vrxx" "$home/nan.vrxx"
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 0 0\nv 6 0 0\nv 5 1 0\ng wall;east\nf 1 2 3\ng roof\nf 4 5 6\n' >"$home/names.obj"
sq='1\t0\t0\t0\t*\t*\t*\t*\r2\t4\t0\t0\t1\t1\t*\t*\r3\t4\t4\t0\t2\t*\t*\t*\r4\t0\t4\t0\t3\t1\t*\t*\r'
# shellcheck disable=SC2059
printf "TEXTVRK1\rL0\t4\r${sq}L1\t4\r${sq}\032" >"$home/two.txt"
# shellcheck disable=SC2059
printf "TEXTVRK1\rL1\t4\r${sq}L2\t4\r${sq}\032" >"$home/locked.txt"
printf 'TEXTVRK1\rL0\t4\r1\t0\t0\t0\t*\t*\t*\t*\r2\t4\t0\t0\t1\t1\t*\t*\r3\t4\t4\t0\t2\t*\t*\t*\r4\t0\t4\t0\t3\t1\t*\t*\r\032' \
  >"$home/square.txt"

D="Check the Model"
E="Error — Vornik"
facet_nodes() { grep -a "test-hook facetnodes: " "$home/log" | tail -1 | sed 's/.*facetnodes: //'; }
layericons() { grep -a "test-hook layericons: " "$home/log" | tail -1; }
objects() { grep -a "test-hook objects: " "$home/log" | tail -1 | sed 's/.* names //'; }
# The whole model as the hook sees it: layers with their counts, nodes and vectors, facets, objects.
model() { layers; geometry; facet_nodes; objects; }
# Waits until the hook has logged the model as it is now (its lines are logged every 0.2 s).
settle() { sleep 1; }
# The undo journal's steps, from the hook's state line (the status bar names them only once they change).
undo_steps() { grep -a "^test-hook state: " "$home/log" | tail -1 | sed 's/.* undo \([0-9]*\) .*/\1/'; }

# The dialog from its menu item, then a click on each box named.
open_check() {  # [box...]
  win_focus "$main"
  menu_choose Construct "Check the model"
  modal_wait "$D" || return 1
  sleep 0.3
  local box
  for box in "$@"; do
    modal_click "$D" "$box"
    sleep 0.3
  done
}
close_check() {
  modal_click "$D" "Close"
  modal_closed "$D"
  sleep 0.5
}
# A button of the dialog, each finding's alert answered by a click on OK, then the sheet of the result by its OK. The
# alerts' texts (one a line, the markup dropped) go to $said, the sheet's text to $sheet.
run_check() {  # button
  local mark
  mark=$(wc -l <"$home/log")
  modal_click "$D" "$1"
  said=""
  for _ in $(seq 1 20); do
    tail -n +"$mark" "$home/log" | grep -aq "^Sheet shown" && break
    if [ "$(modal_count "$E")" -gt "${modal_seen[$E]:-0}" ]; then
      modal_wait "$E" 10 || return 1
      modal_click "$E" "OK"
      modal_closed "$E" || return 1
    fi
    sleep 0.3
  done
  waitlog "^Sheet shown: Information" 100 || { echo "$1 showed no sheet"; return 1; }
  sleep 0.5
  sheet_ok
  waitlog "\[answered: OK\]$" 50
  sleep 0.5
  said=$(tail -n +"$mark" "$home/log" | grep -a "^test-hook modaltext	$E	" | cut -f3 | sed 's/<br>/ /g; s/<[^>]*>//g; s/&quot;/"/g')
  sheet=$(tail -n +"$mark" "$home/log" | grep -aA2 "^Alert: Information — " | tr '\n' ' ')
}
says() {  # pattern what
  echo "$said" | grep -Eq -- "$1" || { echo "no alert says $2: $said"; return 1; }
}
says_not() {  # pattern what
  echo "$said" | grep -Eq -- "$1" && { echo "an alert says $2: $said"; return 1; }
  return 0
}

# The program started again on a document (an OBJ file's question about its axes answered by Cancel), the notebook
# that opening a text model shows closed.
restart_on() {
  mv "$home/log" "$home/log.$(date +%s%N)"
  : >"$home/log"
  # shellcheck disable=SC2034
  modal_seen=() modal_closed_seen=() popup_seen=0
  app_start job "$1"
  case $1 in *.obj) obj_opened "$1" ;; esac
  await layers "." 50 && await geometry "." 50 || return 1
  sleep 1.5
  local nb
  nb=$(win_find "^Notebook$")
  if [ -n "$nb" ]; then win_close "$nb"; fi
  win_gone "^Notebook$"
}
# File > Quit, the changes not saved, then the program started again on a document.
quit_and_open() {
  menu_choose File "Quit"
  modal_after_save_question "vornik"
  app_wait_exit 150
  restart_on "$1"
}
# Ctrl+Z (Ctrl+Shift+Z with "redo"): the state the hook must reach, then the whole model must be the one given.
undo_to() {  # state-pattern model what [redo]
  win_focus "$main"
  if [ -n "${4:-}" ]; then keys ctrl+shift+z; else keys ctrl+z; fi
  await state "$1" 30 || return 1
  settle
  [ "$(model)" = "$2" ] || { echo "${4:-undo} did not give $3 back: $(model)"; return 1; }
}

analyse() {
  local before steps
  before=$(model); steps=$(undo_steps)
  open_check "Show each finding in an alert" || return 1
  run_check "Analyse" || return 1
  echo "the alerts: $said"
  [ "$(echo "$said" | grep -c .)" = 4 ] || { echo "not four alerts: $said"; return 1; }
  says '^1 nodes of the layer "Layer 0" have a coordinate that is not a number' "the node that is not a number" &&
    says '^3 facets of the layer "Layer 0" are degenerate' "the three facets without area" &&
    says '^1 facets .* They cannot be split into triangles' "the facet that cannot be split" &&
    says '^1 facets .* They are not planar' "the warped facet" &&
    says_not 'removed|were marked|dimensions' "that something was done" || return 1
  [[ "$sheet" == *"Faults were found."* && "$sheet" != *"repaired"* ]] || { echo "the sheet says: $sheet"; return 1; }
  settle
  [ "$(model)" = "$before" ] || { echo "Analyse changed the model: $(model)"; return 1; }
  [ "$(undo_steps)" = "$steps" ] || { echo "Analyse left an undo step: $(undo_steps), $steps before"; return 1; }
}

repair() {
  original=$(model)
  run_check "Repair" || return 1
  echo "the alerts: $said"
  says '^2 facets of the layer "Layer 0" are degenerate' "the two facets without area" || return 1
  [[ "$sheet" == *"What could be repaired was repaired."* ]] || { echo "the sheet says: $sheet"; return 1; }
  close_check
  await state "tool 0 .* undo 1 nodes 20 vectors 18 facets 4 objects 10 " 30 || return 1
  # Node 13 at 0, every other node where it was; the vectors all kept.
  [ "$(geometry)" = "$(echo "$original" | grep -a "geometry:" | sed 's/ 13(nan,/ 13(0.000,/')" ] ||
    { echo "the nodes or vectors changed: $(geometry)"; return 1; }
  [ "$(facet_nodes | tr ' ' '\n' | sort | paste -sd' ')" = "2:0,3,2,1 2:13,15,14 2:17,19,19,18 2:9,12,11,10" ] ||
    { echo "not the facets the repair should leave: $(facet_nodes)"; return 1; }
  [ "$(objects)" = "good,repeated,collinear,warped,nan,Bad Facet tiles,Bad Facet,All 1 Bad Facets,Non planar Facet,All 1 non planar Facets" ] ||
    { echo "not the objects: $(objects)"; return 1; }
  repaired=$(model)
}

undo_redo() {
  undo_to "tool 0 .* facets 6 objects 6 " "$original" "the file's model" &&
    undo_to "tool 0 .* facets 4 objects 10 " "$repaired" "the repaired model" redo
}

repair_again() {
  open_check || return 1
  run_check "Repair" || return 1
  close_check
  settle
  [ "$(model | grep -v "^test-hook layers:")" = "$(echo "$repaired" | grep -v "^test-hook layers:")" ] ||
    { echo "the second repair changed the model: $(model)"; return 1; }
}

reopen() {
  local saved
  saved=$(model)
  menu_choose File "Save As…"
  panel "Save the document as:" "$home/checked.vrxx"
  for _ in $(seq 1 100); do [ -s "$home/checked.vrxx" ] && break; sleep 0.1; done
  win_wait "^Vornik \\(checked" 50 >/dev/null || return 1
  menu_choose File "Quit"
  app_wait_exit 150
  restart_on "$home/checked.vrxx" || return 1
  [ "$(model)" = "$saved" ] || { echo "the reopened document differs: $(model)"; return 1; }
}

markers_go() {
  local before
  before=$(model)
  open_check "Triangulation and planarity" || return 1
  run_check "Repair" || return 1
  [[ "$sheet" == *"No fault was found."* ]] || { echo "the repair's sheet says: $sheet"; return 1; }
  close_check
  await state "tool 0 .* facets 4 objects 8 " 30 || return 1
  [ "$(objects)" = "good,repeated,collinear,warped,nan,Bad Facet tiles,Non planar Facet,All 1 non planar Facets" ] ||
    { echo "not the objects a repair without fault leaves: $(objects)"; return 1; }
  undo_to "tool 0 .* facets 4 objects 10 " "$before" "the markers"
}

twice_drawn() {
  local before
  quit_and_open "$home/square.txt" || return 1
  before=$(model)
  echo "the square: $(geometry)"
  echo "$before" | grep -q "| 0-1 0-1 1-2 2-3 0-3$" || { echo "the square is not drawn as written: $before"; return 1; }
  open_check "Show each finding in an alert" || return 1
  run_check "Analyse" || return 1
  echo "the alerts: $said"
  says '^Layer 0 \(Layer 0\): some vectors are drawn twice' "the side drawn twice" || return 1
  settle
  [ "$(model)" = "$before" ] || { echo "Analyse changed the square: $(model)"; return 1; }
  run_check "Repair" || return 1
  close_check
  await state "tool 0 .* vectors 4 " 30 || return 1
  [ "$(geometry | sed 's/.*| //' | tr ' ' '\n' | sort | paste -sd' ')" = "0-1 0-3 1-2 2-3" ] ||
    { echo "not one vector of each side: $(geometry)"; return 1; }
  undo_to "tool 0 .* vectors 5 " "$before" "the square" || return 1
  keys ctrl+shift+z
  await state "tool 0 .* vectors 4 " 30 || return 1
  local steps
  sleep 0.5
  steps=$(undo_steps)
  open_check || return 1
  run_check "Repair" || return 1
  [[ "$sheet" == *"No fault was found."* ]] || { echo "the repaired square's repair says: $sheet"; return 1; }
  run_check "Analyse" || return 1
  [[ "$sheet" == *"No fault was found."* ]] || { echo "the repaired square's analysis says: $sheet"; return 1; }
  close_check
  # A repair that repaired nothing leaves no undo step.
  [ "$(undo_steps)" = "$steps" ] || { echo "the repair of nothing left an undo step: $(undo_steps), $steps before"; return 1; }
}

# Conform names on a model of an object whose name holds a reserved character: it is cleaned, and Ctrl+Z gives the
# name back.
conform_names() {
  quit_and_open "$home/names.obj" || return 1
  await state "objects 2 " 50 || return 1
  settle
  local before
  before=$(objects)
  [ "$before" = "wall;east,roof" ] || { echo "not the two objects named in the file: $before"; return 1; }
  open_check || return 1
  modal_click "$D" "Conform names"
  sleep 1
  close_check
  for _ in $(seq 1 30); do [ "$(objects)" != "$before" ] && break; sleep 0.2; done
  echo "the names conformed: $(objects)"
  [ "$(objects)" = "wall east,roof" ] || { echo "Conform names did not clean the name: $(objects)"; return 1; }
  local conformed
  conformed=$(objects)
  win_focus "$main"
  keys ctrl+z
  for _ in $(seq 1 30); do [ "$(objects)" = "$before" ] && break; sleep 0.2; done
  [ "$(objects)" = "$before" ] || { echo "Ctrl+Z did not give the names back: $(objects)"; return 1; }
  keys ctrl+shift+z
  for _ in $(seq 1 30); do [ "$(objects)" = "$conformed" ] && break; sleep 0.2; done
  [ "$(objects)" = "$conformed" ] || { echo "Ctrl+Shift+Z did not conform the names again: $(objects)"; return 1; }
}

# After a failed row: the dialog left open is closed, so that the next rows start from the drawing.
tidy() {
  if [ "$(modal_count "$D")" -gt "$(modal_closed_count "$D")" ]; then
    modal_click "$D" "Close"; sleep 0.5
  fi
}

current_layer() {
  quit_and_open "$home/two.txt" || return 1
  await layers "\[0 'Layer 0' 4/5/0/0 current\] \[1 'Layer 1' 4/5/0/0\]$" 30 || return 1
  open_check "Show each finding in an alert" || return 1
  # shellcheck disable=SC2046
  click_at $(grep -a "^test-hook modalpopup	$D	All layers	" "$home/log" | tail -1 | cut -f5)
  sleep 0.5
  keys Down Down Return
  sleep 0.5
  run_check "Repair" || return 1
  close_check
  [ "$said" = "Layer 0 (Layer 0): some vectors are drawn twice; a repair keeps one of each." ] ||
    { echo "not the current layer's finding alone: $said"; return 1; }
  await layers "\[0 'Layer 0' 4/4/0/0 current\] \[1 'Layer 1' 4/5/0/0\]$" 30
}

locked_layer() {
  local before
  quit_and_open "$home/locked.txt" || return 1
  # Layer 1 made the current one by a click on its icon in the layer window, then locked.
  menu_choose Display "Layers window"
  await layericons "1@" 50 || return 1
  xdotool windowmove "$(win_wait "^Layers$")" 250 1045; sleep 1
  # shellcheck disable=SC2046
  click_at $(layericons | tr ' ' '\n' | grep "^1@" | cut -d@ -f2 | tr ',' ' ')
  await layers "\[1 'Layer 1' 4/5/0/0 current\]" 30 || return 1
  win_focus "$main"
  menu_choose Layers "Lock the Current Layer"
  modal_wait "Lock the Current Layer — Vornik" || return 1
  modal_click "Lock the Current Layer — Vornik" "OK"
  modal_closed "Lock the Current Layer — Vornik"
  await layers "\[1 'Layer 1' 4/5/0/0 locked\] \[2 'Layer 2' 4/5/0/0\]$" 30 || return 1
  before=$(model)
  open_check "Show each finding in an alert" || return 1
  run_check "Repair" || return 1
  close_check
  [ "$said" = "Layer 1 (Layer 1): some vectors are drawn twice; a repair keeps one of each.
Layer 2 (Layer 2): some vectors are drawn twice; a repair keeps one of each." ] ||
    { echo "not the two layers' findings: $said"; return 1; }
  await layers "\[1 'Layer 1' 4/5/0/0 locked\] \[2 'Layer 2' 4/4/0/0\]$" 30 || return 1
  win_focus "$main"
  keys ctrl+z
  await layers "\[2 'Layer 2' 4/5/0/0( current)?\]$" 30 || return 1
  [ "$(layers | sed 's/ current//')" = "$(echo "$before" | grep -a "layers:" | sed 's/ current//')" ] ||
    { echo "undo did not give the layers back: $(layers)"; return 1; }
}

not_a_number() {
  local before
  quit_and_open "$home/nan.vrxx" || return 1
  await geometry " 3\(nan,8.000,0.000\) " 50 || return 1
  before=$(model)
  open_check "Show each finding in an alert" || return 1
  run_check "Analyse" || return 1
  says '^1 nodes of the layer "Layer 0" have a coordinate that is not a number' "the node" || return 1
  [[ "$sheet" == *"Faults were found."* ]] || { echo "the analysis's sheet says: $sheet"; return 1; }
  win_wait "^Notebook$" 30 >/dev/null || { echo "the notebook did not open on the analysis's report"; return 1; }
  run_check "Repair" || return 1
  [[ "$sheet" == *"Faults were found."*"What could be repaired was repaired."* ]] ||
    { echo "the repair's sheet says: $sheet"; return 1; }
  close_check
  await geometry " 3\(0.000,8.000,0.000\) " 30 || return 1
  undo_to "tool 0 .* undo 0 " "$before" "the node"
}

failed=()
wm_start
app_start job "$home/faults.vrxx"
waitlog "^Opened $home/faults.vrxx" 100 || fail "the faulty model was not opened"
await state "nodes 20 vectors 18 facets 6 objects 6 " 50 || fail "the faulty model was not read as written"
settle
echo "the document: $(model)"
for row in ${CHECK_ROWS:-analyse repair undo_redo repair_again reopen markers_go twice_drawn current_layer locked_layer not_a_number conform_names}; do
  echo "--- $row"
  $row || { failed+=("$row"); tidy; }
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the model check found, told, repaired and undid what the user's models held"

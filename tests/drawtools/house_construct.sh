#!/usr/bin/env bash
# The house's walls and roof worked on by the Construct menu's packaging and facet commands, and the tools
# interrupted as a user does, in the running program under a virtual display with a window manager (openbox),
# driven by xdotool clicks, keys and typed values; the "job" test hook only watches. Each step needs the ones before:
#   walls            the walls of a 10 x 8 m house typed point by point, the run closed on its first point
#   flat_boxes       Select All, Construct > Bounding Boxes on the flat walls: the warning that the construction has
#                    no solution, answered by a click on OK; nothing is added
#   undo_in_tool     a rectangle with one corner typed: Ctrl+Z says that undo waits for the end of the tool and
#                    changes nothing; the second corner makes it; another rectangle with one corner, then Escape,
#                    then Ctrl+Z: the first rectangle is undone, the walls stay
#   tool_over_tool   a wall with two points typed, then Construct > Surface outside from the menu: the wall's work
#                    is gone and the new tool waits for its first object; Escape ends it, the model as before
#   zoom_in_tool     a rectangle's first corner typed, Ctrl++ zooms, the second corner typed: the rectangle has the
#                    typed corners
#   packaging        a pyramid roof on the walls; Select All, Construct > Bounding Boxes: the hull, the box and the
#                    group holding them ("PACK_SOFT", "PACK_HARD", "PACK"), the status naming the calculator; Ctrl+Z
#                    gives the model back, Ctrl+Shift+Z the boxes again; Bounding Box in Plan then adds a hull only,
#                    Bounding Box in Height a box only
#   orient           Select All, Construct > Orient facets by parts: the report, answered by a click on OK
#   facet_of_nodes   the four corners of the inner outline selected by a zone, Construct > Facet from the selected
#                    nodes: one more facet; Ctrl+Z takes it away
#   cut_by_plane     Select All, Selection > Translate by Values... 2 m down, Select All, Construct > Cut by the
#                    Working Plane: the roof's slopes are cut where they cross the plane, the roof becomes two
#                    objects beside the section's; Ctrl+Z gives the whole roof back, Ctrl+Shift+Z the cut
#   reopen           Save As, File > Quit, the program started again on the document: the same model and objects
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/house_lib.sh"

objects() { grep -a "test-hook objects: " "$home/log" | tail -1 | sed 's/.* names //'; }
select_all() { win_focus "$main"; keys ctrl+a; sleep 0.5; }

walls() {
  house_walls || return 1
  await state "tool 0 .* nodes 8 vectors 8 facets 4 "
}

flat_boxes() {
  local before
  select_all
  before=$(model_now)
  menu_choose Construct "Bounding Boxes"
  modal_wait "Warning — Vornik"
  grep -aq "^test-hook modaltext	Warning.*This construction has no solution" "$home/log" ||
    { echo "the warning does not say that the construction has no solution"; return 1; }
  modal_click "Warning — Vornik" "OK"
  modal_closed "Warning — Vornik"
  sleep 0.5
  [ "$(model_now)" = "$before" ] || { echo "the failed boxes changed the model: $(model_now)"; return 1; }
  case "$(objects)" in *PACK*) echo "a packaging object was made of flat walls: $(objects)"; return 1 ;; esac
}

undo_in_tool() {
  local walls_model
  walls_model=$(model_now)
  tool_button 412 || return 1
  type_point 20 0 || return 1
  win_focus "$main"; keys ctrl+z; sleep 1
  grep -aq "test-hook prompt: Undo waits for the end of this tool" "$home/log" ||
    { echo "no word that undo waits for the tool"; return 1; }
  await state "tool 1 command 412 picked 1 .* nodes 8 " 10 || return 1
  type_point 22 2 || return 1
  await state "tool 0 .* nodes 12 " 30 || return 1
  tool_button 412 || return 1
  type_point 25 0 || return 1
  keys Escape
  await state "tool 0 .* nodes 12 " 30 || return 1
  win_focus "$main"; keys ctrl+z
  await state "tool 0 .* nodes 8 " 30 || return 1
  [ "$(model_now)" = "$walls_model" ] || { echo "undo did not give the walls back: $(model_now)"; return 1; }
}

tool_over_tool() {
  local before
  before=$(model_now)
  tool_button 410 || return 1
  type_point 30 0 && type_point 34 0 || return 1
  await state "tool 1 command 410 picked 2 .* nodes 10 " 30 || return 1
  menu_choose Construct "Surface outside"
  await state "tool 1 command 495 picked 0 .* nodes 8 " 30 || return 1
  [ "$(model_now)" = "$before" ] || { echo "the interrupted wall left work: $(model_now)"; return 1; }
  keys Escape
  await state "tool 0 .* nodes 8 " 30 || return 1
  [ "$(model_now)" = "$before" ] || { echo "the model changed: $(model_now)"; return 1; }
}

zoom_in_tool() {
  tool_button 412 || return 1
  type_point 3 3 || return 1
  win_focus "$main"; keys ctrl+plus; sleep 1
  await state "tool 1 command 412 picked 1 " 10 || return 1
  type_point 5 4 || return 1
  await state "tool 0 .* nodes 12 " 30 || return 1
  local corner
  for corner in "3.000,3.000" "5.000,3.000" "5.000,4.000" "3.000,4.000"; do
    geometry | grep -q "($corner,0.000)" || { echo "no corner ($corner) after the zoom: $(geometry)"; return 1; }
  done
  fit_all
  win_focus "$main"; keys ctrl+z
  await state "tool 0 .* nodes 8 " 30
}

packaging() {
  pyramid_roof || return 1
  await state "tool 0 .* nodes 13 " 30 || return 1
  select_all
  local before after
  before=$(model_now)
  menu_choose Construct "Bounding Boxes"
  await state "tool 0 .* nodes 26 " 50 || return 1
  sleep 0.5
  echo "boxes: $(state) objects $(objects)"
  [ "$(objects)" = "DBL_R,Polyline,Pyramid,PACK_SOFT,PACK_HARD,PACK" ] || { echo "not the hull, the box and their group"; return 1; }
  grep -aq "^test-hook status	2	Job done by " "$home/log" || { echo "the status does not name the calculator"; return 1; }
  after=$(model_now)
  win_focus "$main"; keys ctrl+z
  await state "tool 0 .* nodes 13 " 30 || return 1
  [ "$(model_now)" = "$before" ] || { echo "undo did not give the roofed house back: $(model_now)"; return 1; }
  keys ctrl+shift+z
  await state "tool 0 .* nodes 26 " 30 || return 1
  [ "$(model_now)" = "$after" ] || { echo "redo did not give the boxes back: $(model_now)"; return 1; }
  # The hull only, then the box only, of the house again.
  keys ctrl+z
  await state "tool 0 .* nodes 13 " 30 || return 1
  select_all
  menu_choose Construct "Bounding Box in Plan"
  await state "tool 0 .* nodes 18 " 50 || return 1
  [ "$(objects)" = "DBL_R,Polyline,Pyramid,PACK_SOFT" ] || { echo "Bounding Box in Plan made $(objects)"; return 1; }
  win_focus "$main"; keys ctrl+z
  await state "tool 0 .* nodes 13 " 30 || return 1
  select_all
  menu_choose Construct "Bounding Box in Height"
  await state "tool 0 .* nodes 21 " 50 || return 1
  [ "$(objects)" = "DBL_R,Polyline,Pyramid,PACK_HARD" ] || { echo "Bounding Box in Height made $(objects)"; return 1; }
}

orient() {
  select_all
  menu_choose Construct "Orient facets by parts"
  # Headed by the command, the report names the layer it looked at.
  modal_wait "Orient Facets by Parts — Vornik"
  grep -aq "^test-hook modaltext	Orient Facets by Parts — Vornik	Layer [^:]*: " "$home/log" ||
    { echo "the report does not name the layer"; return 1; }
  modal_click "Orient Facets by Parts — Vornik" "OK"
  modal_closed "Orient Facets by Parts — Vornik"
}

facet_of_nodes() {
  local facets
  win_focus "$main"; keys Escape; sleep 0.3
  menu_choose View "Top view"
  fit_all
  facets=$(state | grep -o " facets [0-9]*" | cut -d' ' -f3)
  # A zone around the inner outline's corners, clear of the outer ones.
  drag_to "$(sx -0.4)" "$(sy 8.4)" "$(sx 10.4)" "$(sy -0.4)"
  await state "tool 0 .* selected 4$" 30 || return 1
  menu_choose Construct "Facet from the selected nodes"
  await state "tool 0 .* facets $((facets + 1)) " 30 || return 1
  win_focus "$main"; keys ctrl+z
  await state "tool 0 .* facets $facets " 30
}

cut_by_plane() {
  select_all
  lift -2 || return 1
  await geometry "\(5\.000,4\.000,2\.000\)" 30 || { echo "the roof was not lowered"; return 1; }
  select_all
  local before after n section
  before=$(model_now)
  n=$(state | grep -o " nodes [0-9]*" | cut -d' ' -f3)
  menu_choose Construct "Cut by the Working Plane"
  await state "tool 0 .* selected 0$" 30 || return 1
  sleep 0.5
  echo "cut: $(state) objects $(objects)"
  after=$(model_now)
  [ "$after" != "$before" ] || { echo "the cut changed nothing"; return 1; }
  # The roof's four slopes cut where they cross the plane, each crossing once above and once below.
  for section in "2.500,2.000" "7.500,2.000" "7.500,6.000" "2.500,6.000"; do
    [ "$(geometry | grep -o "($section,0.000)" | wc -l)" -ge 2 ] || { echo "the cut has not two nodes at ($section, 0)"; return 1; }
  done
  case ",$(objects)," in *,Pyramid_P,*Pyramid_M,*) ;; *) echo "the roof was not split into two objects"; return 1 ;; esac
  case ",$(objects)," in *,CBP_PP,*CBP_MP,*) ;; *) echo "no objects of the section"; return 1 ;; esac
  win_focus "$main"; keys ctrl+z
  await state "tool 0 .* nodes $n " 30 || return 1
  [ "$(model_now)" = "$before" ] || { echo "undo did not give the whole roof back: $(model_now)"; return 1; }
  keys ctrl+shift+z; sleep 1
  await state "tool 0 .* selected 0$" 30 || return 1
  sleep 0.5
  [ "$(model_now)" = "$after" ] || { echo "redo did not give the cut back: $(model_now)"; return 1; }
}

reopen() {
  local saved_objects
  saved_objects=$(objects)
  save_quit_reopen || return 1
  [ "$(objects)" = "$saved_objects" ] || { echo "the reopened objects differ: $(objects)"; return 1; }
}

failed=()
wm_start
app_start job
refs
for row in ${HOUSE_ROWS:-walls flat_boxes undo_in_tool tool_over_tool zoom_in_tool facet_of_nodes packaging orient cut_by_plane reopen}; do
  echo "--- $row"
  $row || failed+=("$row")
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the house's construction commands and interrupted tools did what the user asked"

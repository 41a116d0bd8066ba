#!/usr/bin/env bash
# The house's facets worked on by the Construct menu's facet commands in the facet selection mode, in the running
# program under a virtual display with a window manager (openbox), driven by xdotool clicks and keys; the "job" test
# hook only watches. Each step needs the ones before:
#   house        the walls of a 10 x 8 m house and a pyramid roof on them, typed point by point: the facets of the
#                walls, the closing wall's too, face one way (no edge walked twice the same way)
#   facet_mode   Select All, then the facet selection mode by its button of the selection tools' toolbar: the nine
#                facets (four walls, the roof's four slopes and its base) are selected
#   facet_edges  Construct > Facet Edges: a vector on each of the four wall corners that had none, no facet more;
#                Ctrl+Z gives the model back, Ctrl+Shift+Z the vectors again
#   by_colour    Construct > Delete Facets of Other Colours changes nothing (every facet has the current colour);
#                Delete Facets of the Colour takes the nine away and leaves nodes and vectors; Ctrl+Z gives them back
#   merge        Construct > Merge coplanar facets: the report that two facets were merged, answered by a click on
#                OK; three walls become one facet round their outline, the fourth stays (one facet cannot have a
#                hole); Ctrl+Z gives the four walls back
#   reopen       Save As, File > Quit, the program started again on the document: the same model
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/house_lib.sh"

select_all() { win_focus "$main"; keys ctrl+a; sleep 0.5; }
facets_line() { grep -a "test-hook facets: " "$home/log" | tail -1; }
facet_nodes() { grep -a "test-hook facetnodes: " "$home/log" | tail -1 | sed 's/.*facetnodes: //'; }
# The edges that two facets of the current layer walk the same way (facets that face apart), "a>b" each.
facets_disagree() {
  facet_nodes | tr ' ' '\n' | awk -F'[:,]' 'NF > 2 {
    for (k = 2; k <= NF; k++) { e = $k ">" $(k < NF ? k + 1 : 2); if (seen[e]++) printf "%s ", e } }'
}
# The facet selection mode by its button, the floating toolbars raised over the main window first.
facet_mode_button() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in *" - vornik"*) ;; *) xdotool windowraise "$w" 2>/dev/null ;; esac
  done
  sleep 0.3
  [ -n "$(button 380)" ] || { echo "no facet selection button on screen"; return 1; }
  tool_button_nowait 380; sleep 1
}

house() {
  house_walls || return 1
  pyramid_roof || return 1
  await state "tool 0 .* nodes 13 vectors 16 facets 9 " 30 || return 1
  sleep 0.5
  [ -z "$(facets_disagree)" ] || { echo "facets face apart over the edges $(facets_disagree): $(facet_nodes)"; return 1; }
}

facet_mode() {
  select_all
  facet_mode_button || return 1
  for _ in $(seq 1 30); do facets_line | grep -q "mode 1 selected 9 " && return 0; sleep 0.1; done
  echo "the facet selection mode did not take the nine facets: $(facets_line)"; return 1
}

facet_edges() {
  local before after corner
  before=$(model_now)
  menu_choose Construct "Facet Edges"
  await state "tool 0 .* nodes 13 vectors 20 facets 9 " 30 || return 1
  for corner in "0-4|4-0" "1-5|5-1" "2-6|6-2" "3-7|7-3"; do
    geometry | grep -Eq " ($corner)( |$)" || { echo "no vector on the wall corner $corner: $(geometry)"; return 1; }
  done
  after=$(model_now)
  undo_gives "tool 0 .* vectors 16 facets 9 " "$before" "the house" || return 1
  undo_gives "tool 0 .* vectors 20 facets 9 " "$after" "the edges" redo || return 1
  keys ctrl+z
  await state "tool 0 .* vectors 16 facets 9 " 30
}

by_colour() {
  local before
  facet_mode || return 1
  before=$(model_now)
  menu_choose Construct "Delete Facets of Other Colours"
  sleep 1.5
  [ "$(model_now)" = "$before" ] || { echo "facets of the current colour were deleted: $(model_now)"; return 1; }
  facet_mode || return 1
  menu_choose Construct "Delete Facets of the Colour"
  await state "tool 0 .* nodes 13 vectors 16 facets 0 " 30 || return 1
  undo_gives "tool 0 .* nodes 13 vectors 16 facets 9 " "$before" "the facets"
}

merge() {
  local before
  facet_mode || return 1
  before=$(model_now)
  menu_choose Construct "Merge coplanar facets"
  alert_ok "Information — Vornik" "Layer 0: 2 facets merged\." "that two facets were merged" || return 1
  await state "tool 0 .* nodes 13 vectors 16 facets 7 " 30 || return 1
  sleep 0.5
  # Three walls become one outline around their inner and outer sides; the fourth stays, the roof's facets too,
  # each in a new document's light grey (palette entry 9).
  local wall
  for wall in 1,2,6,5 3,0,1,5,4,7,6,2; do
    case " $(facet_nodes) " in *" 9:$wall "*) ;; *) echo "not three walls merged into one: $(facet_nodes)"; return 1 ;; esac
  done
  [ -z "$(facets_disagree)" ] || { echo "the merged facets face apart over $(facets_disagree)"; return 1; }
  undo_gives "tool 0 .* nodes 13 vectors 16 facets 9 " "$before" "the walls"
}

reopen() {
  facet_mode || return 1
  menu_choose Construct "Facet Edges"
  await state "tool 0 .* vectors 20 facets 9 " 30 || return 1
  save_quit_reopen
}

failed=()
wm_start
mkdir -p "$XDG_DATA_HOME/vornik"
cp "$here/../data/tool-bars.env" "$XDG_DATA_HOME/vornik/UserEnvV19_00.env"
app_start job
refs
for row in ${HOUSE_ROWS:-house facet_mode facet_edges by_colour merge reopen}; do
  echo "--- $row"
  $row || failed+=("$row")
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the house's facet commands did what the user asked"

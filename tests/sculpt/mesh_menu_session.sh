#!/usr/bin/env bash
# The Construct menu's Mesh commands used on two boxes of triangles (4 x 3 x 2 m, 2 m apart along x) in the running
# program under a virtual display with a window manager (openbox), driven by xdotool clicks and keys; the "job" test
# hook only watches (the current layer's nodes, vectors, facets and objects). Each step needs the ones before, and
# after each command Ctrl+Z must give back the model as it was, node for node, Ctrl+Shift+Z the command's result:
#   quad_tops    in the front view a zone round the boxes' tops, Quadrangulate the Mesh: each top's two triangles
#                become one quadrangle over the same four nodes, its diagonal's vector goes, the rest is untouched,
#                and no edge is creased (the tops' outlines, shared with the sides, stay smooth for a later cage)
#   quad_all     Select All, Quadrangulate the Mesh: two boxes of six quadrangles, no diagonal left, no crease
#   subdivide_tops  in the front view a zone round the boxes' tops, Subdivide, its Subdivide button: the tops are
#                subdivided in place, the sides and bottoms beside them stay, each side taking the new node of the
#                top's outline between its two top corners, so that every edge of the boxes has two facets (no
#                crack) and no edge is creased (Ctrl+Z after the check)
#   bevel_tops   the same zone, Bevel, its OK: the tops' outlines, shared with the sides, are not creased
#                (Ctrl+Z after the check)
#   connect      in the top view a zone round the facing sides, the facet selection mode, Connect Two Faces: the two
#                sides go and a band of four quadrangles joins the boxes, its edges walked against their neighbours';
#                Ctrl+Z gives the two sides back selected, still in the facet selection mode
#   cage         Subdivide, two typed, Keep as Cage; Select the Cages, Smoothing Level 3: the cage's level is 3 (Ctrl+Z
#                2 again); Freeze the Selected Cages: the smooth surface in plain facets (Ctrl+Z the cage again)
#   reopen       Smoothing Level 1, Sculpt Meshes unticked, Save As, File > Quit, the program started again on the
#                document: the same model, the cage at level 1, Sculpt Meshes still unticked
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/../drawtools/house_lib.sh"

# A box between two corners, each side two triangles, as OBJ lines; its nodes numbered from $3 + 1.
tri_box() {  # x0 x1 first
  local a=$1 b=$2 n=$3
  printf 'v %s %s %s\n' "$a" 0 0 "$b" 0 0 "$b" 3 0 "$a" 3 0 "$a" 0 2 "$b" 0 2 "$b" 3 2 "$a" 3 2
  for f in "1 4 3" "1 3 2" "5 6 7" "5 7 8" "1 2 6" "1 6 5" "2 3 7" "2 7 6" "3 4 8" "3 8 7" "4 1 5" "4 5 8"; do
    # shellcheck disable=SC2086
    set -- $f
    echo "f $(($1 + n)) $(($2 + n)) $(($3 + n))"
  done
}
{ tri_box 0 4 0; tri_box 6 10 8; } >"$home/boxes.obj"

facet_nodes() { grep -a "test-hook facetnodes: " "$home/log" | tail -1 | sed 's/.*facetnodes: //'; }
objects() { grep -a "test-hook cageobjects:" "$home/log" | tail -1; }
model() { echo "$(model_now) $(facet_nodes) $(objects)"; }
# The edges that two facets walk the same way (facets that face apart), "a>b" each.
facets_disagree() {
  facet_nodes | tr ' ' '\n' | awk -F'[:,]' 'NF > 2 {
    for (k = 2; k <= NF; k++) { e = $k ">" $(k < NF ? k + 1 : 2); if (seen[e]++) printf "%s ", e } }'
}
# The edges that not exactly two facets have ("a-b" each): a crack in the boxes' closed surfaces.
open_edges() {
  facet_nodes | tr ' ' '\n' | awk -F'[:,]' 'NF > 2 {
    for (k = 2; k <= NF; k++) { a = $k + 0; b = $(k < NF ? k + 1 : 2) + 0; n[a < b ? a "-" b : b "-" a]++ } }
    END { for (e in n) if (n[e] != 2) printf "%s ", e }'
}
has_facet() { case " $(facet_nodes) " in *" 2:$1 "*) return 0 ;; esac; echo "no facet over $1: $(facet_nodes)"; return 1; }
has_vector() { geometry | grep -Eq " ($1|${1#*-}-${1%-*})( |$)"; }
select_all() { win_focus "$main"; keys ctrl+a; sleep 0.5; }
zone() {  # x1 y1 x2 y2 on the screen
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousedown 1; sleep 0.2
  for k in 1 2 3 4 5 6; do xdotool mousemove $(($1 + ($3 - $1) * k / 6)) $(($2 + ($4 - $2) * k / 6)); sleep 0.05; done
  sleep 0.2; xdotool mouseup 1; sleep 0.5
}
creases() { grep -a "test-hook cages: " "$home/log" | tail -1; }
extent() { grep -ao 'test-hook extent .*' "$home/log" | tail -1 | cut -d' ' -f3-; }
# A command of the Mesh submenu; the model after it must differ from the one before and match the pattern given.
mesh_command() {  # item state-pattern
  menu_choose Construct "Mesh" "$1"
  await state "$2" 50
}
# Ctrl+Z gives back the model before, Ctrl+Shift+Z the one after.
undo_redo() {  # before after what
  local after
  after=$(model)
  win_focus "$main"
  keys ctrl+z; sleep 1.5
  [ "$(model)" = "$1" ] || { echo "Ctrl+Z did not give back the model before $2: $(model)"; return 1; }
  keys ctrl+shift+z; sleep 1.5
  [ "$(model)" = "$after" ] || { echo "Ctrl+Shift+Z did not make $2 again: $(model)"; return 1; }
}

# In the front view, a zone round the boxes' tops: their eight nodes selected.
tops_selected() {
  menu_choose View "Front view"
  fit_all
  read -r el et er eb <<<"$(extent)"
  zone $((el - 20)) $((et - 20)) $((er + 20)) $((et + 20))
  await state "selected 8$"
}
# A palette of the Mesh submenu answered by a button.
palette() {  # item title button
  menu_choose Construct "Mesh" "$1"
  modal_wait "$2"
  modal_click "$2" "$3"
  win_gone "^$2\$"
}
# Ctrl+Z once more: the model before the command.
undone() {  # before
  win_focus "$main"; keys ctrl+z; sleep 1.5
  [ "$(model)" = "$1" ] || { echo "Ctrl+Z did not give back the boxes: $(model)"; return 1; }
}

quad_tops() {
  local before nodes
  tops_selected || return 1
  before=$(model)
  nodes=$(geometry | sed 's/ |.*//')
  mesh_command "Quadrangulate the Mesh" "tool 0 .* nodes 16 vectors 34 facets 22 " || return 1
  sleep 0.5
  has_facet 4,7,6,5 && has_facet 12,15,14,13 || return 1
  ! has_vector 4-6 && ! has_vector 12-14 || { echo "the tops' diagonals are still there: $(geometry)"; return 1; }
  # The tops' outlines, which the quadrangles share with the sides' triangles, are not made sharp edges.
  creases | grep -q " creased 0 " || { echo "quadrangulating creased edges: $(creases)"; return 1; }
  # The sides and bottoms are the triangles they were.
  local f
  for f in 0,2,3 0,1,2 0,5,1 0,4,5 1,6,2 1,5,6 2,7,3 2,6,7 3,4,0 3,7,4; do has_facet "$f" || return 1; done
  [ "$(geometry | sed 's/ |.*//')" = "$nodes" ] || { echo "quadrangulating moved nodes: $(geometry)"; return 1; }
  undo_redo "$before" "the tops' quadrangles"
}

quad_all() {
  local before
  select_all
  before=$(model)
  mesh_command "Quadrangulate the Mesh" "tool 0 .* nodes 16 vectors 24 facets 12 " || return 1
  sleep 0.5
  local f
  for f in 0,1,2,3 4,7,6,5 8,9,10,11 12,15,14,13; do has_facet "$f" || return 1; done
  [ -z "$(facets_disagree)" ] || { echo "the quadrangles face apart over $(facets_disagree)"; return 1; }
  creases | grep -q " creased 0 " || { echo "quadrangulating creased edges: $(creases)"; return 1; }
  undo_redo "$before" "the boxes of quadrangles"
}

subdivide_tops() {
  local before f
  tops_selected || return 1
  before=$(model)
  palette "Subdivide…" Subdivision Subdivide
  await state "tool 0 .* objects 1 " 50 || return 1
  sleep 0.5
  for f in 0,1,2,3 8,9,10,11; do
    has_facet "$f" || { echo "a bottom that was not selected is gone"; return 1; }
  done
  # Each side keeps its corners and holds, between its two top corners, the new node that the top's outline took
  # there (a node numbered from 16 on).
  for f in 0,4,5,1 1,5,6,2 2,6,7,3 3,7,4,0 8,12,13,9 9,13,14,10 10,14,15,11 11,15,12,8; do
    local a b c d
    IFS=, read -r a b c d <<<"$f"
    case " $(facet_nodes) " in
      *" 2:$a,$b,1"[6-9]",$c,$d "* | *" 2:$a,$b,"[2-9][0-9]",$c,$d "*) ;;
      *) echo "the side $f does not hold the new node of the top's outline: $(facet_nodes)"; return 1 ;;
    esac
  done
  echo "subdivided: $(facet_nodes)"
  [ -z "$(open_edges)" ] || { echo "the subdivided tops leave cracks along $(open_edges)"; return 1; }
  creases | grep -q " creased 0 " || { echo "subdividing creased edges: $(creases)"; return 1; }
  undo_redo "$before" "the subdivided tops" && undone "$before"
}

bevel_tops() {
  local before
  tops_selected || return 1
  before=$(model)
  palette "Bevel…" Bevel OK
  sleep 1.5
  echo "bevelled: $(layers)"
  creases | grep -q " creased 0 " || { echo "bevelling creased edges: $(creases)"; return 1; }
  undone "$before"
}

connect() {
  local before
  menu_choose View "Top view"
  fit_all
  zone "$(sx 3.5)" "$(sy 3.5)" "$(sx 6.5)" "$(sy -0.5)"
  await state "selected 8$" || return 1
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in *" - vornik"*) ;; *) xdotool windowraise "$w" 2>/dev/null ;; esac
  done
  sleep 0.3
  tool_button_nowait 380; sleep 1
  waitlog "test-hook facets: mode 1 selected 2 " 30 || { echo "the facet mode did not take the two sides"; return 1; }
  before=$(model)
  mesh_command "Connect Two Faces" "tool 0 .* nodes 16 vectors 28 facets 14 " || return 1
  sleep 0.5
  case " $(facet_nodes) " in *" 2:1,5,6,2 "* | *" 2:8,11,15,12 "*) echo "a connected side is still there: $(facet_nodes)"; return 1 ;; esac
  local v
  for v in 1-8 2-11 5-12 6-15; do has_vector "$v" || { echo "no band edge $v: $(geometry)"; return 1; }; done
  [ -z "$(facets_disagree)" ] || { echo "the band faces apart from the boxes over $(facets_disagree)"; return 1; }
  undo_redo "$before" "the band" || return 1
  # Undone, the two sides come back selected in the facet selection mode the user was in.
  keys ctrl+z; sleep 1.5
  local shown
  shown=$(grep -a "test-hook facets: " "$home/log" | tail -1)
  case "$shown" in
    *"facets: mode 1 selected 2 "*) ;;
    *) echo "Ctrl+Z did not give the two sides back selected in the facet mode: $shown"; return 1 ;;
  esac
  keys ctrl+shift+z
  await state "tool 0 .* nodes 16 vectors 28 facets 14 " 50
}

cage() {
  local before level3
  select_all
  before=$(model)
  menu_choose Construct "Mesh" "Subdivide…"
  modal_wait "Subdivision"
  win_click "$(win_wait "^Subdivision$")" 160 64
  keys ctrl+a
  xdotool type --delay 80 "2"
  sleep 0.3
  modal_click "Subdivision" "Keep as Cage"
  win_gone "^Subdivision$"
  await objects "^test-hook cageobjects: 0:cage/16/level 2$" || return 1
  [ "$(model_now) $(facet_nodes)" = "${before% test-hook cageobjects:*}" ] || { echo "keeping a cage changed the mesh: $(model_now)"; return 1; }
  before=$(model)
  menu_choose Construct "Mesh" "Select the Cages"
  await state "selected 16$" || return 1
  menu_choose Construct "Mesh" "Smoothing Level 3"
  await objects "^test-hook cageobjects: 0:cage/16/level 3$" || return 1
  undo_redo "$before" "the third level" || return 1
  level3=$(model)
  menu_choose Construct "Mesh" "Freeze the Selected Cages"
  await objects "^test-hook cageobjects: 0:plain/[0-9]+$" || return 1
  local facets
  facets=$(state | grep -o "facets [0-9]*" | cut -d' ' -f2)
  echo "frozen at the third level: $(layers)"
  [ "$facets" -gt 300 ] || { echo "the frozen surface has only $facets facets"; return 1; }
  undo_redo "$level3" "the frozen surface" || return 1
  keys ctrl+z
  await objects "^test-hook cageobjects: 0:cage/16/level 3$"
}

reopen() {
  menu_choose Construct "Mesh" "Select the Cages"
  menu_choose Construct "Mesh" "Smoothing Level 1"
  await objects "^test-hook cageobjects: 0:cage/16/level 1$" || return 1
  menu_choose Construct "Mesh" "Sculpt Meshes"
  await creases " surfaces 0 " 30 || return 1
  local saved
  saved=$(model)
  save_house || return 1
  menu_choose File "Quit"
  app_wait_exit 150
  restart_on_house || return 1
  sleep 1.5
  [ "$(model)" = "$saved" ] || { echo "the reopened document differs: $(model)"; return 1; }
  grep -a "test-hook cages: " "$home/log" | tail -1 | grep -q " surfaces 0 " ||
    { echo "the reopened document shows the smooth surfaces again: $(grep -a "test-hook cages: " "$home/log" | tail -1)"; return 1; }
}

failed=()
wm_start
mkdir -p "$XDG_DATA_HOME/vornik"
cp "$here/../data/tool-bars.env" "$XDG_DATA_HOME/vornik/UserEnvV19_00.env"
app_start job "$home/boxes.obj"
obj_opened "$home/boxes.obj" "the boxes"
await state "nodes 16 vectors 36 facets 24 " || fail "the boxes are not in the current layer: $(state)"
for row in ${MESH_ROWS:-quad_tops quad_all subdivide_tops bevel_tops connect cage reopen}; do
  echo "--- $row"
  $row || failed+=("$row")
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the Mesh commands did what the user asked"

#!/usr/bin/env bash
# A box worked into a smooth body in the running program, every step chosen from its menu and answered by clicks,
# shown on screenshots of the top view and of the 3D view, and one undo step (taken back by Ctrl+Z and made again by
# Ctrl+Shift+Z): the box is made a cage of two subdivisions (its corners rounded off in the top view, its red
# surface in the 3D view); its right face is pushed out by one with the push tool (four new nodes, the body longer,
# the pushed slab joining the cage object, whose nodes are then twelve); a ring cut is made over the cage's facets
# from its left vertical edge (six new nodes, which join the cage: the loop runs right round the longer body, across
# the left face, the front and back faces of the box and of the slab, and the slab's end); the cage is frozen into
# plain facets. After these tools
# the sculpt palette still opens. A second start on a mesh of three quadrangles meeting at a T and two triangles
# meets the bevel's and the connection's refusals, each answered by its OK.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

box_obj "$home/box.obj" 0 0 0 4 3 2

wm_start
app_start view-log "$home/box.obj"
obj_opened "$home/box.obj" "the box"
main=$(win_find "^vornik")
# The floating palettes go to the right of the drawing, off the corners of the box that the zones pick.
for t in "^Snap options$" "^Stamp$"; do
  w=$(win_find "$t")
  [ -n "$w" ] && xdotool windowmove "$w" 1450 $([ "$t" = "^Stamp$" ] && echo 420 || echo 60)
done
sleep 0.5

lastmodel() { grep -o 'test-hook model: .*' "$home/log" | tail -1; }
lastcages() { grep -o 'test-hook cages: .*' "$home/log" | tail -1; }
lastcut() { grep -o 'test-hook ringcut: .*' "$home/log" | tail -1; }
lastextent() { grep -o 'test-hook extent .*' "$home/log" | tail -1 | cut -d' ' -f3-; }
await() {  # what, pattern
  for _ in $(seq 1 100); do "last$1" | grep -qE "$2" && return 0; sleep 0.1; done
  fail "the $1 is not \"$2\": $("last$1")"
}
drawing() { grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-; }
select_all() { win_focus "$main"; keys ctrl+a; await model "selected $1 "; }
top_view() {
  win_focus "$main"
  menu_choose View "Top view"
  waitlog "test-hook view: kind 1 " 30 || fail "no top view"
  sleep 0.5
}
# A zone dragged from (x1, y1) to (x2, y2).
zone() {
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousedown 1; sleep 0.2
  for k in 1 2 3 4 5 6; do xdotool mousemove $(( $1 + ($3 - $1) * k / 6 )) $(( $2 + ($4 - $2) * k / 6 )); sleep 0.05; done
  sleep 0.2; xdotool mouseup 1; sleep 0.5
}
# Nothing selected (a click on the empty drawing below the model), the pointer away, and the top view's picture:
# taken until CHECK passes on it, or (with none) until it holds still.
shot_top() {  # file [check]
  read -r dl dt dr db <<<"$(drawing)"
  xdotool mousemove $(( dl + 40 )) $(( db - 20 )); sleep 0.3; xdotool click 1; sleep 0.3
  await model "selected 0 "
  xdotool mousemove 800 1150; no_tooltip
  if [ -n "${2:-}" ]; then shot_until "$2" "$1"
  else shot_steady "$1" "$dl" "$dt" $(( dr - dl )) $(( db - dt ))
  fi
}
# The red pixels of a picture's drawing window (the shaded facets of the box's red layer).
red_in() {
  read -r dl dt dr db <<<"$(drawing)"
  convert "$1" -crop "$(( dr - dl ))x$(( db - dt ))+$dl+$dt" +repage -fx 'r>0.5&&g<0.2&&b<0.2' \
    -format "%[fx:round(w*h*mean)]" info:
}
# The 3D view's picture and its red pixels, once the scene is built and drawn: taken until CHECK passes on it, or
# (with none) until the picture holds still.
shot_3d() {  # file [check]
  local builds
  builds=$(grep -c "^3D view: scene built" "$home/log")
  menu_choose Render "3D View \(Display Engine\)"
  wait_until '[ "$(grep -c "^3D view: scene built" "$home/log")" -gt "$builds" ]' 100
  xdotool mousemove 800 1150; no_tooltip
  if [ -n "${2:-}" ]; then shot_until "$2" "$1"
  else read -r dl dt dr db <<<"$(drawing)"; shot_steady "$1" "$dl" "$dt" $(( dr - dl )) $(( db - dt ))
  fi
  red3d=$(red_in "$1")
  menu_choose Render "Wireframe"
  sleep 1
}
changed() {  # two pictures: the pixels that differ in the drawing window
  read -r dl dt dr db <<<"$(drawing)"
  region_diff "$1" "$2" "$dl" "$dt" $(( dr - dl )) $(( db - dt ))
}
# One undo step: Ctrl+Z brings the model back to the pattern, Ctrl+Shift+Z makes the step again.
one_step() {  # model after the step, model before it
  win_focus "$main"; keys ctrl+z
  await model "$2"
  keys ctrl+shift+z
  await model "$1"
}

top_view
# Where the box's nodes lie on the screen (the drawn extent of a cage is that of its smooth surface).
read -r el et er eb <<<"$(lastextent)"
shot_top "$home/box.png"
shot_3d "$home/box3d.png"
echo "the box: $red3d red pixels in the 3D view"

# ---- The cage: two subdivisions kept as a cage object.
select_all 8
menu_choose Construct "Mesh" "Subdivide\.\.\."
modal_wait "Subdivision"
pal=$(win_wait "^Subdivision$")
win_click "$pal" 160 64
keys ctrl+a
xdotool type --delay 80 "2"
sleep 0.3
modal_click "Subdivision" "Keep as Cage"
await cages "cage objects 1 .* palette 0"
await model "nodes 8 vectors 12 facets 6 "
win_gone "^Subdivision$"
shot_top "$home/cage.png" '[ "$(changed "$home/box.png" "$home/cage.png")" -gt 1000 ]'
cage2d=$(changed "$home/box.png" "$home/cage.png")
shot_3d "$home/cage3d.png" '[ "$(changed "$home/box3d.png" "$home/cage3d.png")" -gt 5000 ] && [ "$(red_in "$home/cage3d.png")" -gt 50000 ]'
cage3d=$(changed "$home/box3d.png" "$home/cage3d.png")
echo "the cage: the top view changed $cage2d pixels, the 3D view $cage3d ($red3d red)"
[ "$cage2d" -gt 1000 ] || fail "the top view does not show the smooth surface"
[ "$cage3d" -gt 5000 ] && [ "$red3d" -gt 50000 ] || fail "the 3D view does not show the smooth surface"
win_focus "$main"; keys ctrl+z
await cages "cage objects 0 "
keys ctrl+shift+z
await cages "cage objects 1 "

# ---- The push tool on the right face: its four nodes picked by a zone round the right side of the top view.
top_view
zone $(( er - 20 )) $(( et - 20 )) $(( er + 20 )) $(( eb + 20 ))
await model "selected 4 "
menu_choose Construct "Mesh" "Push the Facets\.\.\."
modal_wait "Push"
modal_click "Push" "OK"
await model "nodes 12 vectors [0-9]+ facets 10 "
win_gone "^Push$"
shot_top "$home/push.png" '[ "$(changed "$home/cage.png" "$home/push.png")" -gt 500 ]'
push2d=$(changed "$home/cage.png" "$home/push.png")
shot_3d "$home/push3d.png" '[ "$(changed "$home/cage3d.png" "$home/push3d.png")" -gt 2000 ]'
push3d=$(changed "$home/cage3d.png" "$home/push3d.png")
echo "pushed: the top view changed $push2d pixels, the 3D view $push3d ($red3d red)"
[ "$push2d" -gt 500 ] && [ "$push3d" -gt 2000 ] || fail "the pushed face is not on the screen"
one_step "nodes 12 vectors [0-9]+ facets 10 " "nodes 8 vectors 12 facets 6 "

# ---- The ring cut from the left vertical edge: the cage's facets chosen by selecting the cage object (the box's
# eight nodes and the slab's four), the edge's two nodes picked by a zone round the left bottom corner.
win_focus "$main"
menu_choose Construct "Mesh" "Select the Cages"
await model "selected 12 "
menu_choose Construct "Mesh" "Ring Cut\.\.\."
modal_wait "Ring Cut"
await cut "open 1 "
top_view
# The view takes in the pushed slab: the box's corner is looked up again.
read -r el et er eb <<<"$(lastextent)"
zone $(( el - 20 )) $(( eb - 20 )) $(( el + 20 )) $(( eb + 20 ))
await model "selected 2 "
modal_click "Ring Cut" "Take the Selected Edge"
await cut "open 1 edge [0-9]+ [0-9]+ "
modal_click "Ring Cut" "Cut"
await model "nodes 18 vectors 32 facets 16 "
modal_click "Ring Cut" "OK"
win_gone "^Ring Cut$"
await cut "open 0 "
await cages "cage objects 1 "
shot_top "$home/cut.png"
shot_3d "$home/cut3d.png" '[ "$(changed "$home/push3d.png" "$home/cut3d.png")" -gt 500 ] && [ "$(red_in "$home/cut3d.png")" -gt 50000 ]'
cut3d=$(changed "$home/push3d.png" "$home/cut3d.png")
echo "cut: the 3D view changed $cut3d pixels ($red3d red)"
[ "$cut3d" -gt 500 ] && [ "$red3d" -gt 50000 ] || fail "the cut does not show in the 3D view"
one_step "nodes 18 vectors 32 facets 16 " "nodes 12 vectors 20 facets 10 "

# ---- Frozen into plain facets.
menu_choose Construct "Mesh" "Freeze All Cages"
await cages "cage objects 0 "
frozen=$(lastmodel)
echo "frozen: $frozen"
# The cage's sixteen quadrangles (the six cut in two, the top and the bottom of the box and of the slab) at two
# levels.
facets=$(echo "$frozen" | grep -o "facets [0-9]*" | cut -d' ' -f2)
[ "$facets" -ge 256 ] || fail "the frozen surface has $facets facets, fewer than the 256 of the cage's surface"
shot_top "$home/frozen.png"
shot_3d "$home/frozen3d.png" '[ "$(red_in "$home/frozen3d.png")" -gt 50000 ]'
echo "frozen: $red3d red in the 3D view"
[ "$red3d" -gt 50000 ] || fail "the frozen surface is not in the 3D view"
win_focus "$main"; keys ctrl+z
await model "nodes 18 vectors 32 facets 16 "
await cages "cage objects 1 "
# After the tools have run, the sculpt palette still opens (Escape leaves it).
select_all 18
menu_choose Construct "Mesh" "Sculpt\.\.\."
modal_wait "Sculpt"
win_focus "$(win_wait "^Sculpt$")"
keys Escape
win_gone "^Sculpt$"
await model "nodes 18 vectors 32 facets 16 "
app_running || fail "the program ended"
app_quit_discarding

# ---- The tools' refusals, each answered by its OK, in a second start on a mesh they cannot work on: three
# quadrangles meeting at a T (a corner of two lies on the side of the third), a triangle apart and a triangle of no
# area, the selection tools' toolbar shown. Each refusal leaves the model as it was, opens no palette and records no
# undo step. The bevel of every node says the T-junction (and only that: no second alert that the tool cannot start);
# in facet mode, the big quadrangle and the triangle picked by a zone cannot be connected; the bevel of every facet
# says the degenerate one.
cat >"$home/tee.obj" <<'OBJ'
v 0 0 0
v 2 0 0
v 2 1 0
v 0 1 0
v 1 1 0
v 1 2 0
v 0 2 0
v 2 2 0
v 3 0 0
v 4 0 0
v 3.5 1 0
v 5 2 0
v 6 2 0
v 7 2 0
f 1 2 3 4
f 4 5 6 7
f 5 3 8 6
f 9 10 11
f 12 13 14
OBJ
arrangement tool-bars.env
app_start view-log "$home/tee.obj"
obj_opened "$home/tee.obj" "the mesh of a T"
main=$(win_find "^vornik")
top_view
tee="nodes 14 vectors 17 facets 5 "
await model "$tee"
lastfacets() { grep -o 'test-hook facets: .*' "$home/log" | tail -1; }
undo_steps() { grep -a "^test-hook status	2	Undo steps" "$home/log" | tail -1 | grep -o "[0-9]*$"; }
# The alert of that text, answered by OK; then no other alert, no palette, the model and the undo steps unchanged.
refused() {  # title, text
  modal_wait "vornik"
  grep -aF "test-hook modaltext	$1 — Vornik	$2" "$home/log" >/dev/null || fail "no alert \"$2\""
  modal_click "vornik" "OK"
  modal_closed "vornik"
  sleep 1.5
  [ "$(modal_count "vornik")" -eq "${modal_seen[vornik]}" ] || fail "another alert followed \"$2\": $(grep -a '^Alert' "$home/log" | tail -1)"
  [ -z "$(win_find "^(Bevel|Connect Two Faces)$")" ] || fail "a palette opened after \"$2\""
  await model "$tee"
  [ "$(undo_steps)" = 0 ] || fail "the refusal \"$2\" recorded an undo step"
}
select_all 14
menu_choose Construct "Mesh" "Bevel\.\.\."
refused Bevel "The selected facets meet at a T-junction: a node lies on the side of another facet. Join the facets first."
# The nodes below the top row picked by a zone: the big quadrangle's and the triangle's, and the corner of the two
# small ones; the facet selection mode by its button takes the two whole facets.
read -r el et er eb <<<"$(lastextent)"
zone $(( el - 20 )) $(( eb + 20 )) $(( er + 20 )) $(( et + (eb - et) * 35 / 100 ))
await model "selected 8 "
for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
  case "$(xdotool getwindowname "$w")" in *" - vornik"*) ;; *) xdotool windowraise "$w" ;; esac
done
sleep 0.3
click_at $(grep "test-hook button 380 " "$home/log" | tail -1 | cut -d' ' -f4-)
for _ in $(seq 1 50); do lastfacets | grep -q "mode 1 selected 2 " && break; sleep 0.1; done
lastfacets | grep -q "mode 1 selected 2 " || fail "the facet mode did not take the two facets: $(lastfacets)"
menu_choose Construct "Mesh" "Connect Two Faces"
refused Warning "The two facets have different numbers of nodes."
grep -aF "test-hook modaltext	Warning — Vornik	<b>The facets cannot be connected.</b>" "$home/log" >/dev/null ||
  fail "the refused connection has no headline: $(grep -a "^test-hook modaltext	Warning" "$home/log" | tail -2 | cut -f3 | tr '\n' '|')"
win_focus "$main"; keys ctrl+a
for _ in $(seq 1 50); do lastfacets | grep -q "mode 1 selected 5 " && break; sleep 0.1; done
menu_choose Construct "Mesh" "Bevel\.\.\."
refused Bevel "A selected facet is degenerate (no area, or no normal): it cannot be bevelled."
app_running || fail "the program ended"
echo "mesh scenario passed"

#!/usr/bin/env bash
# The primitive volumes as a user makes them, under a window manager. Layer 1 of a fixture document holds two
# framing nodes, and the top view is chosen by its button. In the standard perspective of the Render menu,
# Draw > Cube and three clicks (two base corners, then the height) make a box object of eight
# nodes and six facets from (0,0,0) to (4,3,2), drawn on the screen, once the box's settings turned the three-point
# base off; one undo takes it away. The cylinder's
# settings, chosen from Draw > Primitive Settings, switch to sizes by numbers (the three-point box is not offered
# there); the cone's button of the toolbar then asks the cone's sizes, and Cancel leaves the model as it was;
# Draw > Circle or Arc by Values makes one turn of a helix from its dialog, undone in one step; Draw > Cylinder
# asks the sizes in its dialog, and the cylinder of 12 sides (set in Circle Divisions) with radii 1 and 0.5 and
# height 2 is built at the last click, drawn there, and follows the mouse until a click places it. The box, the
# helix and the cylinder are each seen in the 3D view of the display engine.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

. "$(dirname "$0")/prim_lib.sh"
modal_button_state() {  # title, button: enabled or disabled, as last shown
  awk -F'\t' -v t="^($1)\$" -v b="^($2)\$" '$1 == "test-hook modalbutton" && $2 ~ t && $3 ~ b { s = $4 } END { print s }' \
    "$home/log"
}

# The new volume is drawn (that many more pixels in the region of the probes than before), and one undo takes it
# away.
drawn_then_undone() {  # name, pixels
  local name=$1 more=$2
  shot_until '[ "$(count_drawn "$home/$name.png" "$rx" "$ry" "$rw" "$rh")" -gt $((drawn_before + more)) ]' "$home/$1.png"
  local drawn
  drawn=$(count_drawn "$home/$1.png" "$rx" "$ry" "$rw" "$rh")
  [ "$drawn" -gt $((drawn_before + $2)) ] || fail "the $1 is not drawn: $drawn_before drawn pixels before, $drawn after"
  win_focus "$main"
  keys ctrl+z
  waitlayers " 1:2/0/0" || fail "one undo did not take the $1 away: $(layers)"
}

# The volume is seen in the 3D view (the display engine): that many pixels of the region differ from the 3D view of
# the model without it; then back to the drawing.
seen_in_3d() {  # name, pixels, x, y, w, h
  menu_choose "Render" "=opgl"
  local name=$1 more=$2 bx=$3 by=$4 bw=$5 bh=$6
  shot_until '[ "$(region_diff "$home/empty-3d.png" "$home/$name-3d.png" "$bx" "$by" "$bw" "$bh")" -gt "$more" ]' "$home/$1-3d.png"
  local changed
  changed=$(region_diff "$home/empty-3d.png" "$home/$1-3d.png" "$3" "$4" "$5" "$6")
  [ "$changed" -gt "$2" ] || fail "the $1 is not seen in the 3D view: $changed pixels changed"
  menu_choose "Render" "=wirf"
  sleep 0.5
}

wm_start
cp "$(dirname "$0")/../data/documents/two-frame-nodes.vrxx" "$home/frame.vrxx"
app_start primitives "$home/frame.vrxx"
waitlayers " 1:2/0/0" || fail "the framing nodes were not opened: $(layers)"
# The top view by its button, until the probes are placed in it.
read -r vx vy < <(grep -o "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
click_at "${vx:-0}" "${vy:-0}"
waitlog "test-hook probes placed in view 1$" || fail "the top view button did not show the top view"

# The perspective shows the height: the probe above b is no longer on it. The document keeps its own camera, far
# from the framing nodes: Render > Standard perspective proposes one that frames them.
menu_choose "Render" "Standard perspective"
for _ in $(seq 1 50); do [ "$(probe b)" != "$(probe c)" ] && break; sleep 0.1; done
[ "$(probe b)" != "$(probe c)" ] || fail "the perspective did not come"
sleep 0.5
read -r ax ay < <(probe a)
read -r bx by < <(probe b)
read -r cx cy < <(probe c)
# The region of the box on the screen, with a margin.
x0=$(printf '%s\n' "$ax" "$bx" "$cx" | sort -n | head -1); x1=$(printf '%s\n' "$ax" "$bx" "$cx" | sort -n | tail -1)
y0=$(printf '%s\n' "$ay" "$by" "$cy" | sort -n | head -1); y1=$(printf '%s\n' "$ay" "$by" "$cy" | sort -n | tail -1)
rx=$((x0 - 10)); ry=$((y0 - 10)); rw=$((x1 - x0 + 20)); rh=$((y1 - y0 + 20))
shot "$home/before.png"
drawn_before=$(count_drawn "$home/before.png" "$rx" "$ry" "$rw" "$rh")
builds=$(grep -c "^3D view: scene built" "$home/log")
menu_choose "Render" "=opgl"
wait_until '[ "$(grep -c "^3D view: scene built" "$home/log")" -gt "$builds" ]' 100 || fail "the 3D view was not built"
shot_steady "$home/empty-3d.png" "$rx" "$ry" "$rw" "$rh"
menu_choose "Render" "=wirf"
sleep 0.5

# The box's settings offer the three-point base (on at first): a click turns it off, for a base by two corners.
submenu_choose "Draw" "Primitive Settings" "Cube Settings.*"
modal_wait "Primitive Settings"
[ "$(modal_button_state "Primitive Settings" "Base by three points")" = "enabled" ] ||
  fail "the box settings do not offer the three-point base"
modal_click "Primitive Settings" "Base by three points"
sleep 0.3
modal_click "Primitive Settings" "OK"
win_gone "^Primitive Settings$"

menu_choose "Draw" "Cube"
sleep 0.5
win_focus "$main"
pick "$ax" "$ay"
pick "$bx" "$by"
pick "$cx" "$cy"
waitlayers " 1:10/6/1/Box" || fail "three clicks made no box object of eight nodes and six facets: $(layers)"
# The clicks land within a tenth of the probes (the pointer is on whole pixels, the probes are rounded to them).
read -r e < <(extent)
awk -v e="$e" 'BEGIN { split(e, v, " "); split("0 4 0 3 0 2", w, " ")
  for (i = 1; i <= 6; i++) if (v[i] - w[i] > 0.1 || w[i] - v[i] > 0.1) exit 1 }' ||
  fail "the box does not span (0,0,0)-(4,3,2): $e"
seen_in_3d box 200 "$rx" "$ry" "$rw" "$rh"
drawn_then_undone box 200

# The cylinder's settings: by numbers; no three-point base for it, the facet kinds offered.
submenu_choose "Draw" "Primitive Settings" "Cylinder Settings.*"
modal_wait "Primitive Settings"
[ "$(modal_button_state "Primitive Settings" "Base by three points")" = "disabled" ] ||
  fail "the cylinder settings offer the three-point base"
[ "$(modal_button_state "Primitive Settings" "Triangles")" = "enabled" ] ||
  fail "the cylinder settings do not offer the facet kinds"
modal_click "Primitive Settings" "By numbers"
sleep 0.3
modal_click "Primitive Settings" "OK"
win_gone "^Primitive Settings$"

# Now by numbers: the cone's button of the toolbar asks the cone's sizes; Cancel leaves the model as it was.
read -r tx ty < <(grep "test-hook button 488 " "$home/log" | tail -1 | awk '{print $4, $5}')
[ -n "${tx:-}" ] || fail "no cone button on screen"
click_at "$tx" "$ty"
modal_wait "Primitive - Cone"
modal_click "Primitive - Cone" "Cancel"
win_gone "^Primitive - Cone$"
sleep 0.5
layers | grep -q " 1:2/0/0" || fail "cancelling the cone's sizes changed the model: $(layers)"

# A helix by numbers: one turn of 36 nodes of radius 1 round the origin, rising 0.1 a node; one undo takes it away.
menu_choose "Draw" "Circle or Arc by Values.*"
modal_wait "Circle or Arc by Values"
win_focus "$modal"
win_click "$modal" 230 31  # the start angle, then by Tab the swept angle, the nodes and the radius
keys ctrl+a; xdotool type --delay 20 "0"
keys Tab ctrl+a; xdotool type --delay 20 "360"
keys Tab ctrl+a; xdotool type --delay 20 "36"
keys Tab ctrl+a; xdotool type --delay 20 "1"
win_click "$modal" 450 267  # the step along z
keys ctrl+a; xdotool type --delay 20 "0.1"
modal_click "Circle or Arc by Values" "OK"
win_gone "^Circle or Arc by Values$"
waitlayers " 1:39/1/1/ELP" || fail "the values made no helix of 36 nodes and its centre: $(layers)"
awk -v e="$(extent)" 'BEGIN { split(e, v, " "); exit !(v[1] > -1.01 && v[2] < 1.01 && v[5] == 0 && v[6] > 3.49 && v[6] < 3.51) }' ||
  fail "the helix does not rise 3.5 round the origin: $(extent)"
seen_in_3d helix 50 $((ax - 80)) $((ay - 160)) 160 200
drawn_then_undone helix 100

# Twelve nodes on a circle, from Circle Divisions: the cylinder gets twelve sides.
menu_choose "Draw" "Circle Divisions.*"
modal_wait "Circle Divisions"
win_focus "$modal"
win_click "$modal" 250 29
keys ctrl+a; xdotool type --delay 20 "12"
modal_click "Circle Divisions" "OK"
win_gone "^Circle Divisions$"

menu_choose "Draw" "Cylinder"
modal_wait "Primitive - Cylinder"
win_focus "$modal"
win_click "$modal" 136 55  # into the X field
keys ctrl+a; xdotool type --delay 20 "1"
keys Tab ctrl+a; xdotool type --delay 20 "1/2"
keys Tab ctrl+a; xdotool type --delay 20 "2"
modal_click "Primitive - Cylinder" "OK"
win_gone "^Primitive - Cylinder$"
waitlayers " 1:28/14/1/Cylinder" || fail "the sizes made no cylinder object of 12 sides: $(layers)"
read -r e < <(extent)
read -r ex0 ex1 ey0 ey1 ez0 ez1 <<<"$e"
awk -v a="$ex0" -v b="$ex1" -v c="$ey0" -v d="$ey1" -v e="$ez0" -v f="$ez1" \
  'BEGIN { exit !((b - a) > 1.99 && (b - a) < 2.01 && (d - c) > 0.99 && (d - c) < 1.01 && (f - e) > 1.99 && (f - e) < 2.01) }' ||
  fail "the cylinder is not 2 by 1 by 2: $e"
# It stands at the last click (the height corner of the box), drawn there, and the placing tool follows the mouse.
for _ in $(seq 1 30); do grep "test-hook tool " "$home/log" | tail -1 | grep -q "tool 1 454" && break; sleep 0.1; done
grep "test-hook tool " "$home/log" | tail -1 | grep -q "tool 1 454" || fail "the cylinder does not follow the mouse"
shot_until '[ "$(count_drawn "$home/cylinder.png" $((cx - 60)) $((cy - 80)) 120 120)" -gt \
              $(($(count_drawn "$home/before.png" $((cx - 60)) $((cy - 80)) 120 120) + 200)) ]' "$home/cylinder.png"
drawn_cylinder=$(count_drawn "$home/cylinder.png" $((cx - 60)) $((cy - 80)) 120 120)
drawn_empty=$(count_drawn "$home/before.png" $((cx - 60)) $((cy - 80)) 120 120)
[ "$drawn_cylinder" -gt $((drawn_empty + 200)) ] ||
  fail "the cylinder is not drawn at the click: $drawn_empty drawn pixels before, $drawn_cylinder after"
# A click places it; it is seen in the 3D view, and two undos take it away (the placing, then the making: a
# cancelled placing leaves the volume made).
pick $((cx + 1)) "$cy"
for _ in $(seq 1 30); do grep "test-hook tool " "$home/log" | tail -1 | grep -q "tool 0 " && break; sleep 0.1; done
grep "test-hook tool " "$home/log" | tail -1 | grep -q "tool 0 " || fail "the click did not place the cylinder"
seen_in_3d cylinder 200 $((cx - 60)) $((cy - 80)) 120 120
win_focus "$main"
keys ctrl+z
sleep 0.5
keys ctrl+z
waitlayers " 1:2/0/0" || fail "two undos did not take the cylinder away: $(layers)"
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=""
echo "a box by three clicks, a helix by values and a cylinder by its sizes dialog were made, drawn, seen in the 3D view and undone"

#!/usr/bin/env bash
# Curves, area reports and the draped sheet as a user meets them, under a window manager. Layer 1 of a fixture
# document holds two
# framing nodes, (-2,-2,0) and (6,5,3). Draw > Curve Settings switches fitted splines to the regular split into
# four pieces; the two nodes, selected, become a fitted spline, which Draw > Curve to Geometry turns into five
# nodes, drawn on the screen and undone in one step. Dimensions > Area and Perimeter reports on the selected nodes in
# a sheet answered by OK; Construct > Draped Sheet lays a sheet of 5 by 5 nodes into a new layer, drawn, whose
# facets' area Dimensions > Area of the Selected Facets reports in a sheet answered by OK, and undone in one step.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

layers() { grep "test-hook layers:" "$home/log" | tail -1; }
waitlayers() {
  for _ in $(seq 1 50); do layers | grep -q -- "$1" && return 0; sleep 0.1; done
  return 1
}
extent() { grep "test-hook extent " "$home/log" | tail -1 | cut -d' ' -f3-; }
probe() { grep "test-hook probe $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }

wm_start
cp "$(dirname "$0")/../data/documents/two-frame-nodes.vrxx" "$home/frame.vrxx"
app_start primitives "$home/frame.vrxx"
waitlayers " 1:2/0/0" || fail "the framing nodes were not opened: $(layers)"
# The top view by its button, until the probes are placed in it.
read -r vx vy < <(grep -o "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
click_at "${vx:-0}" "${vy:-0}"
waitlog "test-hook probes placed in view 1$" || fail "the top view button did not show the top view"
sleep 0.5
read -r ax ay < <(probe a)
read -r bx by < <(probe b)
# The region of the framing nodes on the screen, with a margin.
x0=$((ax < bx ? ax : bx)); x1=$((ax < bx ? bx : ax)); y0=$((ay < by ? ay : by)); y1=$((ay < by ? by : ay))
rx=$((x0 - 60)); ry=$((y0 - 60)); rw=$((x1 - x0 + 120)); rh=$((y1 - y0 + 120))
shot "$home/before.png"
drawn_before=$(count_drawn "$home/before.png" "$rx" "$ry" "$rw" "$rh")

# The curve settings: the regular split by number, four pieces.
menu_choose "Draw" "Curve Settings.*"
modal_wait "Curve Settings"
modal_click "Curve Settings" "Split regularly"
modal_click "Curve Settings" "By number"
win_focus "$modal"
win_click "$modal" 265 205  # the number of pieces
keys ctrl+a; xdotool type --delay 20 "4"
modal_click "Curve Settings" "OK"
modal_closed "Curve Settings" || fail "the curve settings did not close"

# The two nodes, selected, become a fitted spline, then five nodes at equal lengths along it.
menu_choose "Edit" "=sall"
sleep 0.3
menu_choose "Draw" "=655"
waitlayers " 1:2/0/1/SPF" || fail "the selection made no fitted spline: $(layers)"
menu_choose "Draw" "Curve to Geometry"
waitlayers " 1:7/0/2/SPF" || fail "the curve was not turned into five nodes: $(layers)"
# The new nodes run from the first framing node to the second.
awk -v e="$(extent)" 'BEGIN { split(e, v, " "); exit !(v[1] > -2.01 && v[1] < -1.99 && v[2] > 5.99 && v[2] < 6.01) }' ||
  fail "the five nodes do not span the curve: $(extent)"
shot_until '[ "$(count_drawn "$home/geometry.png" "$rx" "$ry" "$rw" "$rh")" -gt $((drawn_before + 20)) ]' "$home/geometry.png"
drawn=$(count_drawn "$home/geometry.png" "$rx" "$ry" "$rw" "$rh")
[ "$drawn" -gt $((drawn_before + 20)) ] || fail "the new geometry is not drawn: $drawn_before pixels before, $drawn after"
win_focus "$main"
keys ctrl+z
waitlayers " 1:2/0/1/SPF" || fail "one undo did not take the conversion away: $(layers)"

# The area and perimeter of the two selected nodes: a loop there and back, twice 11.05 long and without area.
menu_choose "Edit" "=sall"
sleep 0.3
menu_choose "Dimensions" "Area and Perimeter"
waitlog "^Sheet shown: Information" 50 || fail "no sheet with the report of the area"
grep "test-hook report " "$home/log" | tail -1 | grep -q "Perimeter 22.09" ||
  fail "the report is not of the loop: $(grep 'test-hook report ' "$home/log" | tail -1)"
sleep 0.5
keys Return
# The answer is logged after the report's lines.
waitlog "^Alert: Information — Perimeter 22.09" 50 && waitlog "answered: OK\]$" 50 ||
  fail "the sheet of the report was not answered"

# A draped sheet of four by four divisions into a new layer over the current one.
menu_choose "Construct" "Draped Sheet.*"
modal_wait "Draped Sheet"
win_focus "$modal"
win_click "$modal" 259 51  # the divisions along the first axis, then along the second
keys ctrl+a; xdotool type --delay 20 "4"
win_click "$modal" 259 79
keys ctrl+a; xdotool type --delay 20 "4"
modal_click "Draped Sheet" "OK"
modal_closed "Draped Sheet" || fail "the sheet's dialog did not close"
waitlayers " [02-9]:25/" || fail "no sheet of 25 nodes in a new layer: $(layers)"
shot_until '[ "$(count_drawn "$home/sheet.png" "$rx" "$ry" "$rw" "$rh")" -gt $((drawn_before + 200)) ]' "$home/sheet.png"
drawn=$(count_drawn "$home/sheet.png" "$rx" "$ry" "$rw" "$rh")
[ "$drawn" -gt $((drawn_before + 200)) ] || fail "the sheet is not drawn: $drawn_before pixels before, $drawn after"
# The area of its facets, all selected: more than the 8 by 7 it covers, since it is draped.
menu_choose "Edit" "=sall"
sleep 0.3
sheets=$(grep -c "^Sheet shown: Information" "$home/log")
menu_choose "Dimensions" "Area of the Selected Facets"
for _ in $(seq 1 50); do [ "$(grep -c "^Sheet shown: Information" "$home/log")" -gt "$sheets" ] && break; sleep 0.1; done
area=$(grep "test-hook report " "$home/log" | tail -1 | sed -n 's/^test-hook report Area of the facets : \([0-9.]*\) .*/\1/p')
awk -v a="$area" 'BEGIN { exit !(a > 56) }' || fail "the facets' area is not reported: $(grep 'test-hook report ' "$home/log" | tail -1)"
answers=$(grep -c "answered: OK\]$" "$home/log")
sleep 0.5
keys Return
for _ in $(seq 1 50); do [ "$(grep -c "answered: OK\]$" "$home/log")" -gt "$answers" ] && break; sleep 0.1; done
[ "$(grep -c "answered: OK\]$" "$home/log")" -gt "$answers" ] || fail "the sheet of the facets' area was not answered"
win_focus "$main"
keys ctrl+z
for _ in $(seq 1 50); do layers | grep -qE " [02-9]:25/" || break; sleep 0.1; done
layers | grep -qE " [02-9]:25/" && fail "one undo did not take the sheet away: $(layers)"
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=""
echo "a curve turned into five nodes, an area report and a draped sheet were made from their menus, drawn and undone"

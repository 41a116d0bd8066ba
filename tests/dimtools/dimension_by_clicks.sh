#!/usr/bin/env bash
# Under a virtual display: vornik opens a document of a 3 x 3 lattice of nodes and the top view is chosen by its
# button; the user opens the Dimensions menu from the keyboard and chooses its first item (add a dimension by
# clicks), clicks node 0, ends the measured nodes with a long press on node 2 and clicks below the lattice for the
# line's place. The layer must hold one horizontal dimension over nodes 0 and 2 whose line lies half a unit below
# them, and the screenshot must show it.
source "$(dirname "$0")/../drawing/hooked.sh" "$1" dimension-tool lattice.txt
top_view
command -v convert >/dev/null || fail "ImageMagick's convert is missing"
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep 0.4; }
waitdims() {
  for _ in $(seq 1 50); do grep -q "test-hook dimensions: $1" "$home/log" && return 0; sleep 0.1; done
  return 1
}
read -r x0 y0 < <(pos "node 0")   # (0, 0)
read -r x1 y1 < <(pos "node 1")   # (1, 0)
read -r x2 y2 < <(pos "node 2")   # (2, 0)
read -r x3 y3 < <(pos "node 3")   # (0, 1)
[ -n "${x3:-}" ] || fail "no lattice on screen"
# Half a unit below the lattice's first row, half-way between nodes 0 and 1 (off the grid's lines).
px=$(( (x0 + x1) / 2 )); py=$(( y0 + (y0 - y3) / 2 ))
xdotool mousemove "$px" "$py"; sleep 0.3
wid=$(xdotool search --onlyvisible --name "vornik" | head -1)
[ -n "$wid" ] || fail "no main window"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.3
# The tool from the Dimensions menu's first item by keys, a click on one node and a long press on the other.
measure() {  # dimensions made before, first node's x y, last node's x y
  xdotool key alt+m; sleep 0.6
  xdotool key Return; sleep 0.6
  waitdims "tool 1 picked 0 count $1" || fail "the Dimensions menu did not start the dimension tool"
  click "$2" "$3"
  xdotool mousemove "$4" "$5"; sleep 0.3; xdotool mousedown 1; sleep 0.8; xdotool mouseup 1; sleep 0.4
  waitdims "tool 1 picked 2 count $1" || fail "the long press did not end the measured nodes"
}
measure 0 "$x0" "$y0" "$x2" "$y2"
# The line's place awaited: the ghost's dashed line runs across the window through the mouse.
xdotool mousemove "$px" "$((py + 10))"; sleep 0.5
import -window root "$home/ghost.png"
gx=$(( x1 + (x2 - x1) / 3 ))   # off the grid's lines
ghost=$(darkest "$home/ghost.png" "$gx" "$((py + 10))")
click "$px" "$py"
# The tools run once by default: the tool ends with the dimension made.
waitdims "tool 0 picked 0 count 1 type 0 nodes 0 2 offset" || fail "no horizontal dimension over nodes 0 and 2"
line=$(grep "test-hook dimensions: .* count 1 " "$home/log" | tail -1)
echo "$line" | awk '{ exit !($NF > -0.55 && $NF < -0.45) }' || fail "the dimension's line is not half a unit below: $line"
sleep 0.5
import -window root "$home/shot.png"
# The dimension line is drawn at the place clicked, between its nodes' abscissas; beyond them it is clear.
# The ghost has gone with the tool; below the line nothing is drawn.
inside=$(darkest "$home/shot.png" "$gx" "$py")
gone=$(darkest "$home/shot.png" "$gx" "$((py + 10))")
below=$(darkest "$home/shot.png" "$gx" "$((py + (y0 - y3) / 4))")
echo "ghost $ghost inside $inside gone $gone below $below"
[ "$ghost" -lt 850 ] || fail "no ghost line through the mouse while the place was awaited ($ghost)"
[ "$inside" -lt 500 ] || fail "no dimension line on the screenshot ($inside)"
[ "$gone" -gt 850 ] || fail "the ghost stayed on screen ($gone)"
[ "$below" -gt 850 ] || fail "ink below the dimension line ($below)"

# The palette's kind is still horizontal: node 0 and node 3 above it, one over the other, would measure 0. The
# dimension is made vertical, and the status bar says why.
click "$((x0 - (x1 - x0) / 2))" "$(( (y0 + y3) / 2 ))"
measure 1 "$x0" "$y0" "$x3" "$y3"
click "$((x0 - (x1 - x0) / 2))" "$(( (y0 + y3) / 2 ))"
waitdims "tool 0 picked 0 count 2 type 1 nodes 0 3 offset" ||
  fail "two nodes one above the other made no vertical dimension: $(grep "test-hook dimensions: " "$home/log" | tail -1)"
said="^test-hook status	2	A horizontal dimension of these nodes would measure 0: it is made vertical\.$"
for _ in $(seq 1 30); do grep -q "$said" "$home/log" && break; sleep 0.1; done
grep -q "$said" "$home/log" || fail "the status bar does not say why the dimension is vertical"
kill -9 $pid; wait $pid 2>/dev/null; pid=""
echo "a horizontal dimension was added from the Dimensions menu by clicks, and a vertical one where the nodes call for it"

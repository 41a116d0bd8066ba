#!/usr/bin/env bash
# Under a virtual display: a document of an open spline of three nodes (and two lone nodes at (-6,-4) and (6,6)
# around it) is opened, the top view chosen by its button, the insert-node tool from the Draw menu by its keys; a
# click on the curve inserts there: its one segment becomes the refined piece of six new nodes (the rest, fewer
# than three nodes, is no curve and goes), and the view still shows the curve where it was.
. "$(dirname "$0")/hooked.sh" "$1" document documents/open-spline.vrxx
top_view
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^Vornik" | head -1)" 2>/dev/null
xdotool key alt+r; sleep 0.5; xdotool key i
for _ in $(seq 1 100); do grep -q "test-hook state: tool 1 command 418 " "$home/log" && break; sleep 0.1; done
grep -q "test-hook state: tool 1 command 418 " "$home/log" || fail "Draw > Insert a Node into a Curve did not start its tool"
# The screen place of a model point of the top view, from where the two lone nodes (3 and 4) are.
read -r n0x n0y < <(pos "node 3"); read -r n1x n1y < <(pos "node 4")
at() {
  awk -v x="$1" -v y="$2" -v ax="$n0x" -v ay="$n0y" -v bx="$n1x" -v by="$n1y" \
    'BEGIN { printf "%d %d\n", ax + (x + 6) * (bx - ax) / 12 + 0.5, ay + (y + 4) * (by - ay) / 10 + 0.5 }'
}
# A point of the curve (its parameter 0.3, off the grid lines) and one two units above it.
read -r cx cy < <(at -1.6 0.52)
read -r ox oy < <(at -1.6 2.52)
xdotool mousemove "$cx" "$cy"; sleep 0.4
xdotool click 1
for _ in $(seq 1 50); do grep -q "test-hook layers: .* 1:11/0/1" "$home/log" && break; sleep 0.1; done
grep -q "test-hook layers: .* 1:11/0/1" "$home/log" || fail "the click on the curve inserted no node"
xdotool mousemove 5 5; sleep 0.8
import -window root "$home/shot.png" || fail "no screenshot"
on=$(darkest "$home/shot.png" "$cx" "$cy"); off=$(darkest "$home/shot.png" "$ox" "$oy")
echo "darkest grey on the curve after the insertion $on, beside it $off"
[ "$on" -lt 400 ] || fail "the curve is no longer drawn where it was"
[ "$off" -gt 700 ] || fail "something dark is drawn beside the curve"
kill -9 $pid; wait $pid 2>/dev/null; pid=""
echo "the insert-node tool from its menu cut the curve in two, keeping its shape"

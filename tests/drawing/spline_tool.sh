#!/usr/bin/env bash
# Under a virtual display: a document of two lone nodes at (-6,-4) and (6,6) is opened, the top view and the spline
# tool are chosen by the top view's button and the Draw menu's keys; xdotool clicks A, B and C and moves on: the screenshot must show the spline
# being entered (a point of the curve off its control polygon is inked). A click at D and a long click end the tool
# with a closed spline object, which the redrawn view shows.
. "$(dirname "$0")/hooked.sh" "$1" document frame.txt
top_view
# The spline tool from the Draw menu, by its keys.
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^Vornik" | head -1)" 2>/dev/null
xdotool key alt+r; sleep 0.5; xdotool key s
for _ in $(seq 1 100); do grep -q "test-hook state: tool 1 command 413 " "$home/log" && break; sleep 0.1; done
grep -q "test-hook state: tool 1 command 413 " "$home/log" || fail "Draw > Spline did not start the spline tool"
# The screen place of a model point of the top view, from where the two nodes are.
read -r n0x n0y < <(pos "node 0"); read -r n1x n1y < <(pos "node 1")
at() {
  awk -v x="$1" -v y="$2" -v ax="$n0x" -v ay="$n0y" -v bx="$n1x" -v by="$n1y" \
    'BEGIN { printf "%d %d\n", ax + (x + 6) * (bx - ax) / 12 + 0.5, ay + (y + 4) * (by - ay) / 10 + 0.5 }'
}
read -r ax ay < <(at -4 -2); read -r bx by < <(at 0 4); read -r cx cy < <(at 4 -2); read -r dx dy < <(at 6 4)
# The probes: a point of the open spline being entered through A, B, C (its parameter 0.5) and one of the closed
# spline through A, B, C, D (0.3 of its first segment); both off the control polygon and the grid lines.
read -r px py < <(at -0.5 1.75); read -r qx qy < <(at -0.8 2.26)
click() { xdotool mousemove "$1" "$2"; sleep 0.4; xdotool click 1; sleep 0.8; }
import -window root "$home/before.png" || fail "no screenshot"
click "$ax" "$ay"; click "$bx" "$by"; click "$cx" "$cy"
for k in 1 2 3 4; do
  xdotool mousemove $((cx + (dx - cx) * k / 8)) $((cy + (dy - cy) * k / 8)); sleep 0.1
done
sleep 0.5
import -window root "$home/during.png" || fail "no screenshot"
before=$(darkest "$home/before.png" "$px" "$py"); during=$(darkest "$home/during.png" "$px" "$py")
echo "darkest grey on the curve being entered: before $before, while entering $during"
[ "$during" -lt $((before - 300)) ] || fail "the spline being entered is not on the screen"
click "$dx" "$dy"
xdotool mousemove $((dx - 40)) $((dy + 40)); sleep 0.5
xdotool mousedown 1; sleep 1; xdotool mouseup 1
for _ in $(seq 1 50); do grep -q "test-hook layers: .*/SPC" "$home/log" && break; sleep 0.1; done
grep -q "test-hook layers: .*/SPC" "$home/log" || fail "the long click did not end the tool with a closed spline"
sleep 1
xdotool mousemove 5 5; sleep 0.5
import -window root "$home/after.png" || fail "no screenshot"
before=$(darkest "$home/before.png" "$qx" "$qy"); after=$(darkest "$home/after.png" "$qx" "$qy")
echo "darkest grey on the closed spline made: before $before, after $after"
[ "$after" -lt $((before - 300)) ] || fail "the spline made is not drawn"
kill -9 $pid; wait $pid 2>/dev/null; pid=""
echo "the spline tool showed the curve being entered and made the closed spline"

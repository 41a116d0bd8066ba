#!/usr/bin/env bash
# Under a virtual display: the spline tool runs on an empty layer through the test hook; xdotool clicks A, B and C
# and moves on: the screenshot must show the spline being entered (a point of the curve off its control polygon is
# inked). A click at D and a long click end the tool with a closed spline object, which the redrawn view shows.
. "$(dirname "$0")/hooked.sh" "$1" tool-spline
read -r ax ay < <(pos A); read -r bx by < <(pos B); read -r cx cy < <(pos C); read -r dx dy < <(pos D)
read -r px py < <(pos probe); read -r qx qy < <(pos closed)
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

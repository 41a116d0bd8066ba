#!/usr/bin/env bash
# Under a virtual display: the insert-node tool is chosen from the Draw menu over an open spline of three nodes;
# a click on the curve inserts there: its one segment becomes the refined piece of six new nodes (the rest, fewer
# than three nodes, is no curve and goes), and the view still shows the curve where it was.
. "$(dirname "$0")/hooked.sh" "$1" curve-insert
grep -q "test-hook menu 418 chosen" "$home/log" || fail "the menu item of the insert-node tool was not chosen"
read -r cx cy < <(pos curve)
read -r ox oy < <(pos offcurve)
xdotool mousemove "$cx" "$cy"; sleep 0.4
xdotool click 1
for _ in $(seq 1 50); do grep -q "test-hook layers: 1:11/0/1" "$home/log" && break; sleep 0.1; done
grep -q "test-hook layers: 1:11/0/1" "$home/log" || fail "the click on the curve inserted no node"
xdotool mousemove 5 5; sleep 0.8
import -window root "$home/shot.png" || fail "no screenshot"
on=$(darkest "$home/shot.png" "$cx" "$cy"); off=$(darkest "$home/shot.png" "$ox" "$oy")
echo "darkest grey on the curve after the insertion $on, beside it $off"
[ "$on" -lt 400 ] || fail "the curve is no longer drawn where it was"
[ "$off" -gt 700 ] || fail "something dark is drawn beside the curve"
kill -9 $pid; wait $pid 2>/dev/null; pid=""
echo "the insert-node tool from its menu cut the curve in two, keeping its shape"

#!/usr/bin/env bash
# Under a virtual display: vornik shows an open spline through its test hook in the curve selection mode; the
# screenshot must show the curve itself (not only its control polygon), and a click on the curve must select its
# three nodes, a click beside it nothing.
. "$(dirname "$0")/hooked.sh" "$1" curve-click
read -r cx cy < <(pos curve)
read -r ox oy < <(pos offcurve)
xdotool mousemove 5 5; sleep 0.3
import -window root "$home/shot.png" || fail "no screenshot"
# The grid's lines are light; the curve is drawn in its layer's dark colour.
on=$(darkest "$home/shot.png" "$cx" "$cy"); off=$(darkest "$home/shot.png" "$ox" "$oy")
echo "darkest grey on the curve $on, beside it $off"
[ "$on" -lt 400 ] || fail "the curve is not drawn at its point"
[ "$off" -gt 700 ] || fail "something dark is drawn beside the curve"
xdotool mousemove "$cx" "$cy"; sleep 0.3
xdotool click 1
for _ in $(seq 1 50); do grep -q "test-hook selected:" "$home/log" && break; sleep 0.1; done
got=$(grep "test-hook selected:" "$home/log" | tail -1 | sed 's/.*selected://' | tr ' ' '\n' | grep -v '^$' | sort -n | tr '\n' ' ')
[ "$got" = "0 1 2 " ] || fail "the click on the curve selected '$got', expected '0 1 2 '"
n=$(grep -c "test-hook selected:" "$home/log")
xdotool mousemove "$ox" "$oy"; sleep 0.3
xdotool click 1
for _ in $(seq 1 50); do [ "$(grep -c "test-hook selected:" "$home/log")" -gt "$n" ] && break; sleep 0.1; done
got=$(grep "test-hook selected:" "$home/log" | tail -1 | sed 's/.*selected://' | tr -d ' ')
[ -z "$got" ] || fail "the click beside the curve selected '$got'"
kill -TERM $pid; wait $pid 2>/dev/null; pid=""
echo "the curve is drawn and a click on it selected its nodes 0 1 2"

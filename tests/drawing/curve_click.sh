#!/usr/bin/env bash
# Under a virtual display: a document of an open spline of three nodes (and two lone nodes at (-6,-4) and (6,6)
# around it) is opened, with the selection tools' toolbar in the user's arrangement; the top view and the curve
# selection mode are chosen by their buttons; the screenshot must show the curve itself (not only its control
# polygon), and a click on the curve must select its three nodes, a click beside it nothing.
. "$(dirname "$0")/hooked.sh" "$1" document documents/open-spline.vrxx tool-bars.env
top_view
choose 381 "test-hook selection mode 4$" "curve selection mode"
# The screen place of a model point of the top view, from where the two lone nodes (3 and 4) are.
read -r n0x n0y < <(pos "node 3"); read -r n1x n1y < <(pos "node 4")
at() {
  awk -v x="$1" -v y="$2" -v ax="$n0x" -v ay="$n0y" -v bx="$n1x" -v by="$n1y" \
    'BEGIN { printf "%d %d\n", ax + (x + 6) * (bx - ax) / 12 + 0.5, ay + (y + 4) * (by - ay) / 10 + 0.5 }'
}
# A point of the curve (its parameter 0.3, off the grid lines) and one two units above it.
read -r cx cy < <(at -1.6 0.52)
read -r ox oy < <(at -1.6 2.52)
xdotool mousemove 5 5; sleep 0.3
import -window root "$home/shot.png" || fail "no screenshot"
# The grid's lines are light; the curve is drawn in its layer's dark colour.
on=$(darkest "$home/shot.png" "$cx" "$cy"); off=$(darkest "$home/shot.png" "$ox" "$oy")
echo "darkest grey on the curve $on, beside it $off"
[ "$on" -lt 400 ] || fail "the curve is not drawn at its point"
[ "$off" -gt 700 ] || fail "something dark is drawn beside the curve"
xdotool mousemove "$cx" "$cy"; sleep 0.3
xdotool click 1
for _ in $(seq 1 50); do grep -q "test-hook selected: ." "$home/log" && break; sleep 0.1; done
got=$(grep "test-hook selected:" "$home/log" | tail -1 | sed 's/.*selected://' | tr ' ' '\n' | grep -v '^$' | sort -n | tr '\n' ' ')
[ "$got" = "0 1 2 " ] || fail "the click on the curve selected '$got', expected '0 1 2 '"
n=$(grep -c "test-hook selected:" "$home/log")
xdotool mousemove "$ox" "$oy"; sleep 0.3
xdotool click 1
for _ in $(seq 1 50); do [ "$(grep -c "test-hook selected:" "$home/log")" -gt "$n" ] && break; sleep 0.1; done
got=$(grep "test-hook selected:" "$home/log" | tail -1 | sed 's/.*selected://' | tr -d ' ')
[ -z "$got" ] || fail "the click beside the curve selected '$got'"
kill -9 $pid; wait $pid 2>/dev/null; pid=""
echo "the curve is drawn and a click on it selected its nodes 0 1 2"

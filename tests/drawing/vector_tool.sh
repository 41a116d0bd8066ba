#!/usr/bin/env bash
# Under a virtual display: a document of a lattice of nodes is opened, with the transform tools' toolbar in the
# user's arrangement; the top view and the vector tool are chosen by their buttons; xdotool clicks node 0, moves towards node 5 while a screenshot must show the rubber band from
# node 0 to the pointer, and clicks node 5: the layer must then hold the vector 0-5, from (0,0) to (2,1).
. "$(dirname "$0")/hooked.sh" "$1" document lattice.txt tool-bars.env
top_view
choose 395 "test-hook state: tool 1 command 395 " "vector tool"
pos() { grep "test-hook node $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
read -r x0 y0 < <(pos 0)   # node (0, 0)
read -r x5 y5 < <(pos 5)   # node (2, 1)
# A quarter of the way from node 0 to node 5: on the rubber band, clear of nodes and grid lines.
qx=$(( x0 + (x5 - x0) / 4 )); qy=$(( y0 + (y5 - y0) / 4 ))
box="9x9+$((qx - 4))+$((qy - 4))"
# How far the pixels around that point are from the view's own, in the screenshot given.
lit() { convert "$1" -crop "$box" +repage -colorspace Gray -format "%[fx:round(1000*minima)]" info:; }
xdotool mousemove "$x0" "$y0"; sleep 0.5
import -window root "$home/before.png" || fail "no screenshot"
xdotool click 1; sleep 0.5
# Several moves on the way to node 5: the rubber band follows the pointer.
for k in 1 2 3 4 5 6; do
  xdotool mousemove $(( x0 + (x5 - x0) * k / 6 )) $(( y0 + (y5 - y0) * k / 6 )); sleep 0.1
done
sleep 0.5
import -window root "$home/during.png" || fail "no screenshot"
before=$(lit "$home/before.png"); during=$(lit "$home/during.png")
echo "darkest grey near the band: before $before, during $during"
[ "$during" -lt $((before - 100)) ] || fail "no rubber band on the screen between the two clicks"
xdotool click 1
for _ in $(seq 1 50); do grep -q "test-hook layer: .*vectors 1 .*(0,0)-(2,1)" "$home/log" && break; sleep 0.1; done
grep -q "test-hook layer: .*vectors 1 .*(0,0)-(2,1)" "$home/log" || fail "the second click did not add the vector 0-5"
kill -9 $pid; wait $pid 2>/dev/null
echo "the vector tool drew the rubber band and added the vector 0-5"

#!/usr/bin/env bash
# Under a virtual display: vornik opens a document of a 3 x 3 lattice of nodes and the top view is chosen by its
# button; xdotool drags a zone over the four nodes of the lower-left square, and the selection logged after the
# release must be those four.
. "$(dirname "$0")/hooked.sh" "$1" document lattice.txt
top_view
pos() { grep "test-hook node $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
read -r x0 y0 < <(pos 0)   # node (0, 0)
read -r x4 y4 < <(pos 4)   # node (1, 1)
# From beyond node 0 (lower left on screen) to beyond node 4 by a third of the spacing, in steps so that the
# moves are seen.
d=$(( (x4 - x0) / 3 ))
ax=$((x0 - d)); ay=$((y0 + d)); bx=$((x4 + d)); by=$((y4 - d))
xdotool mousemove "$ax" "$ay"; sleep 0.3
xdotool mousedown 1; sleep 0.2
for k in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((ax + (bx - ax) * k / 8)) $((ay + (by - ay) * k / 8)); sleep 0.05
done
sleep 0.2
xdotool mouseup 1
for _ in $(seq 1 50); do grep -q "test-hook selected: ." "$home/log" && break; sleep 0.1; done
line=$(grep "test-hook selected:" "$home/log" | tail -1)
got=$(echo "${line#*selected:}" | tr ' ' '\n' | grep -v '^$' | sort -n | tr '\n' ' ')
kill -9 $pid; wait $pid 2>/dev/null
if [ "$got" != "0 1 3 4 " ]; then
  echo "selected: '$got', expected '0 1 3 4 '"; cat "$home/log"; exit 1
fi
echo "the zone selected nodes $got"

#!/usr/bin/env bash
# Under a virtual display: vornik opens a document of a 3 x 3 lattice of nodes (and two more at its corners), the
# top view is chosen by its button; xdotool presses the rectangle button of the Drawing toolbar and clicks two
# opposite lattice nodes; the layer must then hold the rectangle's two new corners, its four sides and its facet.
# The circle button and two clicks add a circle, the polygon button and three clicks, the last one long, a
# triangle; the wall button and two clicks, a wall.
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
export VORNIK_TEST_HOOK=document
unset QT_QPA_PLATFORM
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/install-deps.sh installs it)"; exit 1; }
fail() { echo "FAIL: $*"; echo "--- log"; grep -v "test-hook layer\|test-hook node" "$home/log"; exit 1; }
waitfor() {  # pattern, tenths of a second
  for _ in $(seq 1 "$2"); do grep -q "$1" "$home/log" && return 0; kill -0 $pid 2>/dev/null || return 1; sleep 0.1; done
  return 1
}
cp "$(dirname "$0")/../data/lattice.txt" "$home/lattice.txt"
"$exe" "$home/lattice.txt" 2>"$home/log" &
pid=$!
waitfor "test-hook ready" 300 || fail "the test hook did not run"
waitfor "test-hook layer: nodes 11 " 100 || fail "the lattice was not opened"
pos() { grep "test-hook $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep 0.4; }
# The layer line that the program logs once the counts reach the given ones.
waitlayer() {
  for _ in $(seq 1 150); do grep -q "test-hook layer: $1" "$home/log" && return 0; sleep 0.1; done
  return 1
}
# The top view, by its button.
read -r tx ty < <(pos "button 327")
[ -n "${tx:-}" ] || fail "no top view button on screen"
click "$tx" "$ty"
waitfor "test-hook nodes placed in view 1$" 100 || fail "the top view button did not show the top view"
read -r bx by < <(pos "button 412")
[ -n "${bx:-}" ] || fail "no rectangle button on screen"
read -r x0 y0 < <(pos "node 0")   # (0, 0)
read -r x4 y4 < <(pos "node 4")   # (1, 1)
click "$bx" "$by"
click "$x0" "$y0"
click "$x4" "$y4"
waitlayer "nodes 13 vectors 4 facets 1" || fail "no rectangle from (0,0) to (1,1)"
line=$(grep "test-hook layer: nodes 13 vectors 4 facets 1" "$home/log" | tail -1)
# Sides as stored, the lower node index first: the lattice nodes come before the two new corners.
for side in "(0,0)-(1,0)" "(1,1)-(1,0)" "(1,1)-(0,1)" "(0,0)-(0,1)"; do
  case "$line" in *"$side"*) ;; *) fail "the rectangle has no side $side: $line" ;; esac
done
# The tools run once by default. The circle tool makes a circle of 36 sides centred on node 4 through node 5.
read -r cx cy < <(pos "button 419")
read -r x5 y5 < <(pos "node 5")   # (2, 1)
click "$cx" "$cy"
click "$x4" "$y4"
click "$x5" "$y5"
waitlayer "nodes 49 vectors 40 facets 2" || fail "no circle of 36 nodes and its centre"
# The wall tool from node 6 to node 8, ended by a long press: the polyline's side, the wall's outer side one unit
# to its right, the wall's two ends and the facet between them.
read -r wx wy < <(pos "button 410")
read -r x6 y6 < <(pos "node 6")
read -r x8 y8 < <(pos "node 8")
click "$wx" "$wy"
click "$x6" "$y6"
xdotool mousemove "$x8" "$y8"; sleep 0.3; xdotool mousedown 1; sleep 0.8; xdotool mouseup 1; sleep 0.4
waitlayer "nodes 51 vectors 44 facets 3" || fail "no wall along nodes 6 and 8"
line=$(grep "test-hook layer: nodes 51 vectors 44 facets 3" "$home/log" | tail -1)
# (x of its first node within rounding of 0)
echo "$line" | grep -qE '\((-?[0-9.]+e-[0-9]+|0),1\)-\(2,1\)' || fail "the wall's side is not one unit to the right: $line"
# The polygon tool on nodes 0, 2 and 8, ended by a long press on the last: two sides and a facet, no new node.
read -r px py < <(pos "button 408")
read -r x2 y2 < <(pos "node 2")
click "$px" "$py"
click "$x0" "$y0"
click "$x2" "$y2"
xdotool mousemove "$x8" "$y8"; sleep 0.3; xdotool mousedown 1; sleep 0.8; xdotool mouseup 1; sleep 0.4
waitlayer "nodes 51 vectors 46 facets 4" || fail "no polygon ended by a long press"
# The document is modified: a quit would ask to save it, so the program is ended outright.
kill -9 $pid; wait $pid 2>/dev/null; pid=""
echo "the rectangle, the circle, the polygon and the wall were drawn by clicks"

#!/usr/bin/env bash
# Render > Hidden Surfaces: Partition in the running program under a window manager, chosen from its menu by a
# click: two squares of an OBJ file in two materials, a flat one and a tilted one crossing it along its middle (so
# that each cuts the other), seen from the top. The tilted square must show where it is above the flat one and the
# flat one where it is above, each square filled in its own colour; Render > Wireframe then takes the fills away.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool convert; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
model="$home/crossing.obj"
printf '%s\n' "v -10 -10 0" "v 10 -10 0" "v 10 10 0" "v -10 10 0" \
  "v -10 -3 -5" "v 10 -3 -5" "v 10 3 5" "v -10 3 5" \
  "usemtl flat" "f 1 2 3 4" "usemtl tilted" "f 5 6 7 8" >"$model"

wm_start
app_start document "$model"
modal_wait "vornik"
modal_click "vornik" "Cancel"   # the axis question: keep the file's axes
modal_wait "Colours of the Materials"
modal_click "Colours of the Materials" "OK"   # a colour for each material, as offered
waitlog "^Opened $model" 100 || fail "the two squares were not opened"
nb=$(win_find "^Notebook$")
if [ -n "$nb" ]; then win_close "$nb"; fi
win_focus "$main"
menu_choose "View" "Top view"
waitlog "test-hook nodes placed in view 1$" 50 || fail "the top view did not come"
keys ctrl+f
sleep 1.5
# The screen place of a point (x, y) of the squares' plane, from the flat square's corners (nodes 0 and 2).
node() { grep "^test-hook node $1 " "$home/log" | tail -1 | awk '{ print $4, $5 }'; }
read -r x0 y0 < <(node 0)
read -r x2 y2 < <(node 2)
[ -n "${x2:-}" ] || fail "the corners of the flat square are not placed on the screen"
[ $(((x2 - x0) * (x2 - x0))) -gt 10000 ] || fail "the squares are too small on the screen: $x0 $y0 to $x2 $y2"
at() { awk -v x="$1" -v y="$2" -v a="$x0" -v b="$y0" -v c="$x2" -v d="$y2" \
  'BEGIN { printf "%d %d\n", a + (x + 10) / 20 * (c - a), b + (y + 10) / 20 * (d - b) }'; }
colour() { pixel "$1" $(at "$2" "$3"); }
near() { echo "$1 $2" | awk '{ split($1, p, ","); split($2, q, ",")
  exit !((p[1] - q[1]) ^ 2 + (p[2] - q[2]) ^ 2 + (p[3] - q[3]) ^ 2 < 300) }'; }

alerts=$(modal_count vornik)
menu_choose "Render" "=sbsp"
# The picture a loaded machine draws late: until the tilted square shows above the flat one.
shot_until '! near "$(colour "$home/partition.png" 0 1.5)" "$(colour "$home/partition.png" 0 6)"' "$home/partition.png"
flat=$(colour "$home/partition.png" 0 6)          # the flat square alone
above=$(colour "$home/partition.png" 0 1.5)       # the tilted square above the flat one
below=$(colour "$home/partition.png" 0 -1.5)      # the tilted square below it
far=$(colour "$home/partition.png" 0 -6)          # the flat square alone again
outside=$(colour "$home/partition.png" 0 14)      # beside the squares
echo "partition view: flat $flat, tilted above $above, tilted below $below, flat $far, outside $outside"
[ "$(modal_count vornik)" = "$alerts" ] || fail "an alert came while the view was ordered"
near "$flat" "$outside" && fail "the flat square is not filled"
near "$flat" "$far" || fail "the flat square is not of one colour: $flat and $far"
near "$above" "$flat" && fail "the tilted square does not show where it is above the flat one"
near "$above" "$outside" && fail "the tilted square is not filled"
near "$below" "$flat" || fail "the tilted square shows through the flat one: $below"

menu_choose "Render" "=wirf"
shot_until '! near "$(colour "$home/wires.png" 0 1.5)" "$above"' "$home/wires.png"
wire=$(colour "$home/wires.png" 0 1.5)
echo "wire view: $wire where the tilted square was filled"
near "$wire" "$above" && fail "the wire view still shows the filled square"
app_running || fail "the program went away"
echo "the partition view drew the crossing squares each where it is nearer; the wire view took the fills away"

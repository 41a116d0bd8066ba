#!/usr/bin/env bash
# The rotation of the selection on a 2D axis as a user drives it, under a virtual display with a window manager:
# the lattice's lower left square selected by a zone, the tool's button, the centre and the reference direction
# clicked, then the pointer swept by hand along a quarter circle (many small moves, a pause) before the click. The
# numeric-entry bar's angle field follows the pointer (the angle at the centre, 90 at the end), and the click turns
# the square by a quarter turn.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
. "$(dirname "$0")/../lib/tools_hook.sh" tools documents/lattice-two-vectors.vrxx
angle() { grep "test-hook angle field: " "$home/log" | tail -1 | sed 's/.*field: //'; }

# The square (0, 0) - (1, 1) selected by a zone.
ax=$(sx -0.3); ay=$(sy -0.3); bx=$(sx 1.3); by=$(sy 1.3)
xdotool mousemove "$ax" "$ay"; sleep 0.3
xdotool mousedown 1; sleep 0.2
for k in 1 2 3 4 5 6 7 8; do xdotool mousemove $((ax + (bx - ax) * k / 8)) $((ay + (by - ay) * k / 8)); sleep 0.05; done
sleep 0.2; xdotool mouseup 1; sleep 0.5
state | grep -q " selected 4" || fail "the zone did not select the square: $(state)"

b=$(grep "test-hook button 455 " "$home/log" | tail -1 | cut -d' ' -f4-)
[ -n "$b" ] || fail "no rotation button on screen"
raise_bars
xdotool mousemove $b; sleep 0.3; xdotool click 1; sleep 0.5
point_at 0 0; xdotool click 1; sleep 0.5
point_at 2 0; xdotool click 1; sleep 0.5
# A quarter circle of radius 2 about the centre, in forty moves.
cx=$(sx 0); cy=$(sy 0); r=$(( $(sx 2) - cx ))
for ((i = 1; i <= 40; i++)); do
  xdotool mousemove $(awk -v x="$cx" -v y="$cy" -v r="$r" -v i=$i \
    'BEGIN { a = i / 40 * 3.14159265 / 2; printf "%d %d", x + r * cos(a) + 0.5, y - r * sin(a) + 0.5 }')
  [ $i -eq 20 ] && { sleep 0.5; half=$(angle); }
  sleep 0.04
done
sleep 0.8
awk -v a="$half" 'BEGIN { exit !(a > 43 && a < 47) }' || fail "half way the angle field shows '$half', not 45"
[ "$(angle)" = "90.000" ] || fail "at a quarter turn the angle field shows '$(angle)', not 90.000"
xdotool click 1; sleep 0.8
for p in "(0.000,1.000)" "(-1.000,0.000)" "(-1.000,1.000)"; do
  grep "test-hook nodes:" "$home/log" | tail -1 | grep -qF "$p" || fail "no node at $p after the quarter turn"
done
# Escape ends the tool, and Ctrl+Z takes the turn back.
xdotool key Escape; sleep 0.5
for _ in $(seq 1 30); do state | grep -q "tool 0 " && break; sleep 0.1; done
state | grep -q "tool 0 " || fail "Escape did not end the rotation: $(state)"
xdotool key ctrl+z; sleep 0.8
grep "test-hook nodes:" "$home/log" | tail -1 | grep -qF "(1.000,1.000)" || fail "Ctrl+Z did not take the turn back"
echo "the angle field follows the pointer at the centre and the click turns the square by a quarter"

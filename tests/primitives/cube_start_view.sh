#!/usr/bin/env bash
# The first box by clicks in the view the program starts in (a perspective), under a window manager: Draw > Cube
# with its proposed base of three points (two clicks for the first side, one for the other), then the height clicked
# higher up the window than the base's last corner: the box rises from the base (its height follows the pointer's
# move up the window), it is not a flat shape at z = 0. With the base by two opposite corners (the box's settings),
# the corners clicked on the screen places of (0,0,0) and (4,3,0) and the height on that of (4,3,2) make the box from
# (0,0,0) to (4,3,2).
. "$(dirname "$0")/../lib/desktop.sh" "$1"

. "$(dirname "$0")/prim_lib.sh"

wm_start
app_start primitives
waitlog "test-hook probes placed in view 4$" || fail "the program did not start in a perspective view"
read -r ax ay < <(probe a); read -r bx by < <(probe b); read -r cx cy < <(probe c); read -r dx dy < <(probe d)

menu_choose "Draw" "Cube"
sleep 0.5
win_focus "$main"
pick "$ax" "$ay"
pick "$bx" "$by"
pick "$dx" "$dy"
grep -q "test-hook status	3	Cube: Click the height" "$home/log" || fail "the cube does not ask for its height"
pick "$dx" $((dy - 80))
for _ in $(seq 1 50); do layers | grep -q "Box" && break; sleep 0.1; done
layers | grep -q "/6/1/Box" || fail "the four clicks made no box: $(layers)"
read -r e < <(extent)
echo "the box by three base points: $e"
awk -v e="$e" 'BEGIN { split(e, v, " "); exit !(v[5] > -0.01 && v[5] < 0.01 && v[6] > 0.3) }' ||
  fail "the box is flat or does not stand on the base: $e"
win_focus "$main"
keys ctrl+z
for _ in $(seq 1 50); do layers | grep -q "Box" || break; sleep 0.1; done

submenu_choose "Draw" "Primitive Settings" "Cube Settings.*"
modal_wait "Primitive Settings"
modal_click "Primitive Settings" "Base by three points"
sleep 0.3
modal_click "Primitive Settings" "OK"
win_gone "^Primitive Settings$"
menu_choose "Draw" "Cube"
sleep 0.5
win_focus "$main"
pick "$ax" "$ay"
pick "$bx" "$by"
pick "$cx" "$cy"
for _ in $(seq 1 50); do layers | grep -q "Box" && break; sleep 0.1; done
read -r e < <(extent)
echo "the box by two corners: $e"
awk -v e="$e" 'BEGIN { split(e, v, " "); split("0 4 0 3 0 2", w, " ")
  for (i = 1; i <= 6; i++) if (v[i] - w[i] > 0.1 || w[i] - v[i] > 0.1) exit 1 }' ||
  fail "the box does not span (0,0,0)-(4,3,2): $e"
app_quit_discarding
echo "cube in the start view passed"

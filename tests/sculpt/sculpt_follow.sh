#!/usr/bin/env bash
# The sculpt palette's surface follows the cage while nodes are moved, in the running program under a window
# manager: a cube beside a lattice of nodes is selected and Construct > Mesh > Sculpt... opens the palette over
# it; one top corner and the bottom one under it are picked by a zone and moved by the translation tool. While the
# pointer is away from the corner, before the second click, the surface (its red profile) is drawn anew, following the
# corner; Escape ends the move with the cage unmoved, and the palette's
# Cancel leaves the layer as it was. The ring cut's preview follows such a drag the same way.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
. "$(dirname "$0")/../lib/tools_hook.sh" sculpt-tools documents/lattice-and-cube.vrxx
main=$(win_find "$main_title")
awaitstate() {
  for _ in $(seq 1 50); do state | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the state is not \"$1\": $(state)"
}
# The pixels whose redness (the surface's thin profile, drawn smoothed) differs between two screenshots, in the box
# of model corners (X0, Y0) - (X1, Y1) of the top view; the translation's own grey lines do not count.
red_changed() {
  local x0 y0 x1 y1 k
  x0=$(sx "$3"); y0=$(sy "$6"); x1=$(sx "$5"); y1=$(sy "$4")
  for k in 1 2; do
    convert "${@:k:1}" -crop "$(( x1 - x0 ))x$(( y1 - y0 ))+$x0+$y0" +repage -fx 'r>0.6&&r-g>0.3&&r-b>0.3' \
      "$home/.red$k.png"
  done
  compare -metric AE "$home/.red1.png" "$home/.red2.png" null: 2>&1 | grep -o "^[0-9.e+]*" | awk '{ printf "%d\n", $1 }'
}
awaitstate "nodes 19 vectors 2 facets 6 "

# ---- The palette over the lattice and the cube: the cube's six facets make the cage.
win_focus "$main"; keys ctrl+a
awaitstate " selected 19$"
menu_choose Construct "Mesh" "Sculpt\.\.\."
modal_wait "Sculpt"
pal=$(win_wait "^Sculpt$")
waitlog "test-hook cages: .* sculpt 1 layer 10006 levels [2-9]" 50 || fail "the palette has no subdivided cage"
awaitstate "nodes 19 vectors [0-9]+ facets 6 "

# ---- The corner at (2.25, 2.25) picked by a zone: its top and bottom nodes.
win_focus "$main"
xdotool mousemove "$(sx 2.1)" "$(sy 2.1)"; sleep 0.3
xdotool mousedown 1; sleep 0.2
for k in 1 2 3 4 5 6; do
  xdotool mousemove $(( $(sx 2.1) + ($(sx 2.4) - $(sx 2.1)) * k / 6 )) $(( $(sy 2.1) + ($(sy 2.4) - $(sy 2.1)) * k / 6 ))
  sleep 0.05
done
sleep 0.2; xdotool mouseup 1
awaitstate " selected 2$"
xdotool mousemove 5 5; no_tooltip
# Two pictures half a second apart, once the selection's redraw is done (late on a loaded machine).
shot "$home/still.png"
for _ in $(seq 1 60); do
  sleep 0.5
  shot "$home/still2.png"
  still=$(red_changed "$home/still.png" "$home/still2.png" 1.2 0.3 2.95 2.4)
  [ "$still" -lt 20 ] && break
  cp "$home/still2.png" "$home/still.png"
done
[ "$still" -lt 20 ] || fail "$still red pixels changed with nothing moving"

# ---- The translation tool: the corner taken, the pointer swept out to (2.9, 1.7), clear of the floating windows, before the second click.
b=$(grep "test-hook button 454 " "$home/log" | tail -1 | cut -d' ' -f4-)
[ -n "$b" ] || fail "no translation button on screen"
raise_bars
# shellcheck disable=SC2086
click_at $b
point_at 2.25 2.25; xdotool click 1; sleep 0.5
awaitstate "tool 1 command 454 picked 1 "
for k in $(seq 1 12); do
  xdotool mousemove $(( $(sx 2.25) + ($(sx 2.9) - $(sx 2.25)) * k / 12 )) $(( $(sy 2.25) + ($(sy 1.7) - $(sy 2.25)) * k / 12 ))
  sleep 0.05
done
shot_until '[ "$(red_changed "$home/still.png" "$home/moving.png" 1.2 0.3 2.95 2.4)" -gt 150 ]' "$home/moving.png"
moving=$(red_changed "$home/still.png" "$home/moving.png" 1.2 0.3 2.95 2.4)
echo "red pixels changed: $still with nothing moving, $moving while the corner moves"
[ "$moving" -gt 150 ] || fail "the surface did not follow the moved corner"

# ---- Escape ends the move: nothing moved; the palette's Cancel leaves the layer as it was.
keys Escape
awaitstate "tool 0 "
grep "test-hook nodes:" "$home/log" | tail -1 | grep -qF "(2.250,2.250)" || fail "the corner moved"
win_focus "$pal"; keys Escape
win_gone "^Sculpt$"
awaitstate "nodes 19 vectors 2 facets 6 "

# ---- The ring cut's preview follows a drag too: the cube's facets are the palette's, the corner's vertical edge
# is taken; while the translation tool drags the corner (before the second click) the cut is made where the
# dragged edge puts it, its point following the pointer, and the preview is drawn anew; Escape puts it back, and
# the palette's Cancel leaves the layer.
lastcut() { grep -o 'test-hook ringcut: .*' "$home/log" | tail -1; }
awaitcut() {
  for _ in $(seq 1 50); do lastcut | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the ring cut is not \"$1\": $(lastcut)"
}
# The pixels whose colour (the preview's green and light cyan fills, the model's lines) differs between two
# screenshots in the box of model corners (X0, Y0) - (X1, Y1); the translation's own grey lines do not count.
tint_changed() {
  local x0 y0 x1 y1 k
  x0=$(sx "$3"); y0=$(sy "$6"); x1=$(sx "$5"); y1=$(sy "$4")
  for k in 1 2; do
    convert "${@:k:1}" -crop "$(( x1 - x0 ))x$(( y1 - y0 ))+$x0+$y0" +repage \
      -fx '(g-r>0.03&&b-r>-0.3)||(r-g>0.3)' "$home/.tint$k.png"
  done
  compare -metric AE "$home/.tint1.png" "$home/.tint2.png" null: 2>&1 | grep -o "^[0-9.e+]*" | awk '{ printf "%d\n", $1 }'
}
win_focus "$main"; keys ctrl+a
awaitstate " selected 19$"
menu_choose Construct "Mesh" "Ring Cut\.\.\."
modal_wait "Ring Cut"
cut=$(win_wait "^Ring Cut$")
awaitcut "open 1 edge -1 -1 "
win_focus "$main"
xdotool mousemove "$(sx 2.1)" "$(sy 2.1)"; sleep 0.3
xdotool mousedown 1; sleep 0.2
for k in 1 2 3 4 5 6; do
  xdotool mousemove $(( $(sx 2.1) + ($(sx 2.4) - $(sx 2.1)) * k / 6 )) $(( $(sy 2.1) + ($(sy 2.4) - $(sy 2.1)) * k / 6 ))
  sleep 0.05
done
sleep 0.2; xdotool mouseup 1
awaitstate " selected 2$"
modal_click "Ring Cut" "Take the Selected Edge"
awaitcut "open 1 edge [0-9]+ [0-9]+ .* point 2\.25 2\.25 "
xdotool mousemove 5 5; sleep 0.8
shot "$home/cutstill.png"
raise_bars
# shellcheck disable=SC2086
click_at $b
point_at 2.25 2.25; xdotool click 1; sleep 0.5
awaitstate "tool 1 command 454 picked 1 "
for k in $(seq 1 12); do
  xdotool mousemove $(( $(sx 2.25) + ($(sx 2.9) - $(sx 2.25)) * k / 12 )) $(( $(sy 2.25) + ($(sy 1.7) - $(sy 2.25)) * k / 12 ))
  sleep 0.05
done
awaitcut "open 1 edge [0-9]+ [0-9]+ .* point 2\.[6-9][0-9] 1\.[6-9][0-9] "
shot_until '[ "$(tint_changed "$home/cutstill.png" "$home/cutmoving.png" 1.2 0.3 2.95 2.4)" -gt 100 ]' "$home/cutmoving.png"
moved=$(tint_changed "$home/cutstill.png" "$home/cutmoving.png" 1.2 0.3 2.95 2.4)
echo "the cut point while the corner is dragged: $(lastcut); $moved pixels of the preview changed"
[ "$moved" -gt 100 ] || fail "the ring cut's preview did not follow the dragged corner"
keys Escape
awaitstate "tool 0 "
awaitcut "open 1 edge [0-9]+ [0-9]+ .* point 2\.25 2\.25 "
win_focus "$cut"; keys Escape
win_gone "^Ring Cut$"
awaitcut "open 0 "
awaitstate "nodes 19 vectors 2 facets 6 "
app_running || fail "the program ended"
echo "sculpt follow passed"

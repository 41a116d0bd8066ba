#!/usr/bin/env bash
# The push palette in the running program under a window manager, driven by xdotool: a box (4 x 3 x 2) is opened,
# its top face picked by a zone in the front view and Construct > Mesh > Push the Facets... opens the palette in
# its small size. Choosing the push along a direction unfolds it to its large size with the direction's fields;
# the wheel over the direction's x steps it (the distance follows the direction's length); extruding folds it again.
# The wheel over the distance and over the flatness steps them by their digits; a click on the distance's label sets
# it to 0; Help opens its page; the two neighbour buttons and the
# switches are clicked (hiding the layer's lines redraws the view). With a distance of 10 the preview reaches
# z = 12: the model's extents include it, and Fit All fits it in (the box drawn far smaller than when the preview
# was 1 high). OK with the moved faces switched off writes the four walls only (12 nodes, 9 facets, a "WALL"
# object and no "SKIN"), one undo step; the settings stay for the next opening, whose Cancel leaves the box.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

# Read into the model's winding (clockwise seen from outside): the top face's outside is up.
box_obj "$home/box.obj" 0 0 0 4 3 2

wm_start
app_start view-log "$home/box.obj"
obj_opened "$home/box.obj" "the box"
main=$(win_find "^vornik")

lastmodel() { grep -o 'test-hook model: .*' "$home/log" | tail -1; }
lastpush() { grep -o 'test-hook push: .*' "$home/log" | tail -1; }
lastbox() { grep -o 'test-hook modelbox: .*' "$home/log" | tail -1; }
lastextent() { grep -o 'test-hook extent .*' "$home/log" | tail -1 | cut -d' ' -f3-; }
await() {  # what, pattern
  for _ in $(seq 1 100); do "last$1" | grep -qE "$2" && return 0; sleep 0.1; done
  fail "the $1 is not \"$2\": $("last$1")"
}
field() { lastpush | sed -n "s/.* $1 \([-0-9.]*\).*/\1/p"; }
drawing() { read -r dl dt dr db <<<"$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)"; }

menu_choose View "Front view"
waitlog "test-hook view: kind 3 " 30 || fail "no front view"
sleep 0.5
select_top() {
  win_focus "$main"
  read -r el et er eb <<<"$(lastextent)"
  xdotool mousemove $(( el - 30 )) $(( et - 30 )); sleep 0.3
  xdotool mousedown 1; sleep 0.2
  for k in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(( el - 30 + (er - el + 60) * k / 8 )) $(( et - 30 + 60 * k / 8 )); sleep 0.05
  done
  sleep 0.2; xdotool mouseup 1; sleep 0.5
  await model "selected 4 "
}
open_push() {
  menu_choose Construct "Mesh" "Push the Facets\.\.\."
  modal_wait "Push"
  push=$(win_wait "^Push$")
  await push "open 1 "
}
# The operation pop-up: its item below the current one chosen.
next_operation() {
  win_click "$push" 267 29
  sleep 0.5
  keys Down Return
}
wheel() { win_click "$push" "$1" "$2" "$3"; }

select_top
open_push
await push "open 1 mode 1 .* size 0 .* popup 9 measuring 0$"
small=$(field height)
echo "small palette: $(lastpush)"

# ---- The two sizes.
next_operation
await push "open 1 mode 2 .* size 1 "
large=$(field height)
echo "large palette: height $large against $small"
[ "$large" -gt $(( small + 60 )) ] || fail "the palette did not grow for the push along a direction"
# The wheel over the direction's x: a notch down adds one; the distance is the direction's length.
wheel 173 388 5
await push "distance 2\.000 direction 2\.000 0\.000 0\.000 "
next_operation
await push "open 1 mode 3 .* size 0 "
[ "$(field height)" -eq "$small" ] || fail "the palette did not fold back: $(lastpush)"

# ---- The wheel over the distance (a notch up takes one off) and over the flatness (by its thousandths).
wheel 190 62 4
await push "mode 3 distance 1\.000 "
flat=$(field flatness)
wheel 190 94 5
want=$(awk -v f="$flat" 'BEGIN { printf "%.3f", f + 0.001 }')
await push "flatness $want "
wheel 190 94 4
await push "flatness $flat "

# ---- A click on the distance's label sets it to 0; the wheel brings it back to 1.
win_click "$push" 60 62
await push "mode 3 distance 0\.000 "
wheel 190 62 5
await push "mode 3 distance 1\.000 "

# ---- Help opens the push tool's section of the mesh tools' page.
modal_click "Push" "[?]"
waitlog "Help page opened: file://.*/help/C20-1SCL\.htm#PushPull" 30 || fail "the help page was not opened"

# ---- The neighbours, the switches.
win_click "$push" 224 128
await push "neighbours 1 "
win_click "$push" 30 128
await push "neighbours 0 "
await push "switches 1111010011 "
drawing
shot "$home/lines.png"
win_click "$push" 224 183
await push "switches 1111110011 "
shot_until '[ "$(region_diff "$home/lines.png" "$home/nolines.png" "$dl" "$dt" $(( dr - dl )) $(( db - dt )))" -gt 100 ]' "$home/nolines.png"
hidden=$(region_diff "$home/lines.png" "$home/nolines.png" "$dl" "$dt" $(( dr - dl )) $(( db - dt )))
echo "hiding the layer's lines changed $hidden pixels"
[ "$hidden" -gt 100 ] || fail "hiding the layer's lines did not redraw the view"
win_click "$push" 224 183
await push "switches 1111010011 "
win_click "$push" 30 159
await push "switches 0111010011 "

# ---- The preview in the model's extents, and fitted by Fit All.
win_focus "$main"; keys ctrl+f
sleep 1
read -r al at ar ab <<<"$(lastextent)"
win_click "$push" 190 62
keys ctrl+a
xdotool type --delay 60 "10"
keys Tab
await push "mode 3 distance 10\.000 "
await box "z 0\.00 12\.00"
win_focus "$main"; keys ctrl+f
for _ in $(seq 1 50); do
  read -r bl bt br bb <<<"$(lastextent)"
  [ $(( (bb - bt) * 2 )) -lt $(( ab - at )) ] && break
  sleep 0.1
done
echo "the box drawn $(( ab - at )) high with the preview 1 high, $(( bb - bt )) with it 10 high"
[ $(( (bb - bt) * 2 )) -lt $(( ab - at )) ] || fail "Fit All did not take the preview in"

# ---- OK: the walls only, one undo step.
modal_click "Push" "OK"
win_gone "^Push$"
await model "nodes 12 vectors [0-9]+ facets 9 "
await push "open 0 "
await box "z 0\.00 12\.00"
win_focus "$main"; keys ctrl+z
await model "nodes 8 vectors 12 facets 6 "
await box "z 0\.00 2\.00"

# ---- The settings stay; Cancel leaves the box.
select_top
open_push
await push "open 1 mode 3 distance 10\.000 .* size 0 .* switches 0111010011 "
modal_click "Push" "Cancel"
win_gone "^Push$"
await push "open 0 "
await model "nodes 8 vectors 12 facets 6 "
app_running || fail "the program ended"
echo "push palette passed"

#!/usr/bin/env bash
# The ring-cut palette in the running program under a window manager, driven by xdotool: a box (4 x 3 x 2) is
# opened and selected; Construct > Mesh > Ring Cut... opens the palette over its six facets. A zone around the
# box's corner in the top view selects the two nodes of its vertical edge there; "Take the Selected Edge" takes
# them, 25 typed as the ratio places the cut a quarter along the edge from its bottom node, and the preview of the
# loop is drawn over the front view in green. "Cut" writes the loop into the box: 4 new nodes, the four sides split
# in two (12 nodes, 20 vectors, 10 facets), the loop drawn a quarter up from the bottom. Then the cut by hand. Ctrl+Z in the palette takes the cut back through the palette's
# own journal; the edge taken again and a preset ratio chosen, a second cut, then OK: the cut stays and one Ctrl+Z
# in the main journal brings the box back. Cancel after a cut and Escape leave the box as it was; Cancel, and OK
# without a cut, leave nothing to undo and what could be redone.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

box_obj "$home/box.obj" 0 0 0 4 3 2

wm_start
app_start view-log "$home/box.obj"
obj_opened "$home/box.obj" "the box"
main=$(win_find "^vornik")

lastmodel() { grep -o 'test-hook model: .*' "$home/log" | tail -1; }
lastcut() { grep -o 'test-hook ringcut: .*' "$home/log" | tail -1; }
lastextent() { grep -o 'test-hook extent .*' "$home/log" | tail -1 | cut -d' ' -f3-; }
awaitmodel() {
  for _ in $(seq 1 100); do lastmodel | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the model is not \"$1\": $(lastmodel)"
}
awaitcut() {
  for _ in $(seq 1 100); do lastcut | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the ring cut is not \"$1\": $(lastcut)"
}
select_all() { win_focus "$main"; keys ctrl+a; awaitmodel "selected 8 "; }
drawing() { grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-; }
# Green pixels of the preview (the ring's pieces filled in green over the white view) in the drawing window.
green_in_drawing() {
  read -r dl dt dr db <<<"$(drawing)"
  convert "$1" -crop "$(( dr - dl ))x$(( db - dt ))+$dl+$dt" +repage -fx 'g>0.6&&r<0.9&&b<0.9&&g-r>0.08&&g-b>0.08' \
    -format "%[fx:round(w*h*mean)]" info:
}
open_palette() {
  select_all
  menu_choose Construct "Mesh" "Ring Cut\.\.\."
  modal_wait "Ring Cut"
  pal=$(win_wait "^Ring Cut$")
  awaitcut "open 1 edge -1 -1 "
}
# A zone dragged around the box's corner at the left bottom of the top view: the two nodes of its vertical edge.
take_corner_edge() {
  win_focus "$main"
  menu_choose View "Top view"
  waitlog "test-hook view: kind 1 " 30 || fail "no top view"
  sleep 0.5
  read -r el et er eb <<<"$(lastextent)"
  xdotool mousemove $(( el - 20 )) $(( eb - 20 )); sleep 0.3
  xdotool mousedown 1; sleep 0.2
  for k in 1 2 3 4 5 6; do xdotool mousemove $(( el - 20 + 40 * k / 6 )) $(( eb - 20 + 40 * k / 6 )); sleep 0.05; done
  sleep 0.2; xdotool mouseup 1; sleep 0.5
  awaitmodel "selected 2 "
  modal_click "Ring Cut" "Take the Selected Edge"
  awaitcut "open 1 edge [0-9]+ [0-9]+ "
}
# The ratio field lies 69 pixels right of and 35 below the middle of "Take the Selected Edge".
type_ratio() {
  read -r cx cy <<<"$(grep -P "^test-hook modalbutton\tRing Cut\tTake the Selected Edge\t" "$home/log" | tail -1 | cut -f5)"
  click_at $(( cx + 69 )) $(( cy + 35 ))
  keys End shift+Home
  xdotool type --delay 60 "$1"
  sleep 0.3
}

# ---- Escape closes the palette and leaves the box.
open_palette
key_until_gone "^Ring Cut$" "$pal" Escape
awaitcut "open 0 "
awaitmodel "nodes 8 vectors 12 facets 6 "

# ---- The edge, the ratio, the preview, the cut. Help opens the palette's section of the mesh tools' page.
open_palette
modal_click "Ring Cut" "Help"
waitlog "Help page opened: file://.*/help/C20-1SCL\.htm#RingCut" 30 || fail "the help page was not opened"
# The desktop is given a file that exists (a viewer given a file drops an anchor, or finds no file of that name):
# a page that goes on to the section.
for _ in $(seq 1 30); do [ -s "$home/viewer.log" ] && break; sleep 0.1; done
given=$(tail -1 "$home/viewer.log")
case "$given" in
  file://*"#"*) fail "the desktop was given an address with an anchor: $given" ;;
  file://*) [ -f "${given#file://}" ] || fail "the desktop was given a file that is not there: $given" ;;
  *) fail "the desktop was given no file: $given" ;;
esac
grep -q 'url=file://[^"]*/help/C20-1SCL\.htm#RingCut"' "${given#file://}" ||
  fail "the page given does not go on to the ring cut's section: $(cat "${given#file://}")"
take_corner_edge
type_ratio 25
awaitcut "ratio 0\.250 distance 0\.500"
menu_choose View "Front view"
waitlog "test-hook view: kind 3 " 30 || fail "no front view"
xdotool mousemove 800 1150; no_tooltip
shot_until '[ "$(green_in_drawing "$home/preview.png")" -gt 2000 ]' "$home/preview.png"
green=$(green_in_drawing "$home/preview.png")
echo "the preview fills $green pixels in green"
[ "$green" -gt 2000 ] || fail "the preview of the cut is not drawn"
read -r el et er eb <<<"$(lastextent)"
modal_click "Ring Cut" "Cut"
awaitmodel "nodes 12 vectors 20 facets 10 "
awaitcut "open 1 edge -1 -1 "
xdotool mousemove 800 1150; sleep 0.8
shot "$home/cut.png"
# The edge runs from its bottom node up in its facets' order (the box wound as the model's solids are, clockwise
# seen from outside): the new loop is a line across the box a quarter up from its bottom in the front view, and
# nothing is drawn a quarter down from its top.
# The palette stands over the middle of the view: only the part of the box left of it is looked at.
eval "$(xdotool getwindowgeometry --shell "$pal")"
seen=$(( X - 10 - el - 10 ))
[ "$seen" -gt 200 ] || fail "the palette hides the box"
lines_at() {  # picture, row: pixels of lines (cyan vectors, black ghost: little red) in a band of 5 rows there
  convert "$1" -crop "${seen}x5+$(( el + 10 ))+$(( $2 - 2 ))" +repage -channel R -separate +channel \
    -threshold 50% -negate -format "%[fx:round(w*h*mean)]" info:
}
# The view is redrawn after the cut: the screen is looked at again until the loop is there (a loaded machine
# draws late), 10 s at most.
for _ in $(seq 1 30); do
  up=$(lines_at "$home/cut.png" $(( eb - (eb - et) / 4 )))
  [ "$up" -gt $(( seen * 9 / 10 )) ] && break
  sleep 0.3
  shot "$home/cut.png"
done
down=$(lines_at "$home/cut.png" $(( et + (eb - et) / 4 )))
echo "lines a quarter up from the bottom: $up pixels; a quarter down from the top: $down"
[ "$up" -gt $(( seen * 9 / 10 )) ] || fail "the loop is not drawn a quarter up from the bottom"
[ "$down" -lt $(( seen / 10 )) ] || fail "something is drawn a quarter down from the top"

# ---- Ctrl+Z in the palette takes the cut back (the palette's journal); a second cut at a preset; OK keeps it.
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
take_corner_edge
read -r vx vy <<<"$(grep -P "^test-hook modalbutton\tRing Cut\tTake the Selected Edge\t" "$home/log" | tail -1 | cut -f5)"
# The presets' pop-up, 163 pixels right of the button's middle, its "1/2" by the keyboard.
click_at $(( vx + 163 )) $(( vy + 35 ))
sleep 0.5
keys Down Down Down Return
awaitcut "ratio 0\.500 distance 1\.000"
modal_click "Ring Cut" "Cut"
awaitmodel "nodes 12 vectors 20 facets 10 "
modal_click "Ring Cut" "OK"
win_gone "^Ring Cut$"
awaitcut "open 0 "
awaitmodel "nodes 12 vectors 20 facets 10 "
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "

# ---- Cancel after a cut takes it back. A ratio of 0 puts the point on the edge's node, where no loop can be cut:
# Cut writes nothing.
open_palette
take_corner_edge
type_ratio 0
awaitcut "ratio 0\.000 distance 0\.000"
modal_click "Ring Cut" "Cut"
awaitcut "open 1 edge -1 -1 "
sleep 0.5
awaitmodel "nodes 8 vectors 12 facets 6 "
take_corner_edge
type_ratio 50
awaitcut "ratio 0\.500 distance 1\.000"
modal_click "Ring Cut" "Cut"
awaitmodel "nodes 12 vectors 20 facets 10 "
modal_click "Ring Cut" "Cancel"
win_gone "^Ring Cut$"
awaitmodel "nodes 8 vectors 12 facets 6 "
# Cancelled, and OK without a cut, the palette leaves undo and redo as they were: nothing to undo, and the cut kept
# by OK above and undone can still be redone.
journals_as_before() {  # what ended the palette
  sleep 0.5
  menu_item_enabled Edit "Undo" && fail "$1 left a step to undo"
  sleep 0.3
  menu_item_enabled Edit "Redo" || fail "$1 emptied what could be redone"
  sleep 0.3
}
journals_as_before "Cancel after a cut"
open_palette
modal_click "Ring Cut" "OK"
win_gone "^Ring Cut$"
awaitcut "open 0 "
awaitmodel "nodes 8 vectors 12 facets 6 "
journals_as_before "OK without a cut"
win_focus "$main"; keys ctrl+shift+z
awaitmodel "nodes 12 vectors 20 facets 10 "
keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
# ---- The cut by hand: in the front view the loop follows the pointer over the box's left edge, and a click a
# quarter up that edge cuts it there; a click on the right edge below the first loop cuts another one; Ctrl+Z in the tool takes the second back, Return ends it
# keeping the first, one Ctrl+Z takes that back. A cut and Escape: the tool takes its cut back. A distance typed
# into the numeric entry bar cuts the edge under the pointer.
manual() {
  select_all
  menu_choose View "Front view"
  waitlog "test-hook view: kind 3 " 30 || fail "no front view"
  sleep 0.5
  read -r el et er eb <<<"$(lastextent)"
  menu_choose Construct "Mesh" "Manual Cut"
  waitlog "test-hook tool: 854" 30 || true
  sleep 0.5
}
hover_click() {  # x, y: the pointer brought there in steps, so that the loop follows it, then a click
  for k in 4 3 2 1 0; do xdotool mousemove $(( $1 + 3 * k )) "$2"; sleep 0.08; done
  sleep 0.4; xdotool click 1; sleep 0.3
}
manual
# The loop follows the pointer over the edge before the click: drawn across the box on the pointer's row.
xdotool mousemove 800 1150; sleep 0.8
shot "$home/nohover.png"
row=$(( eb - (eb - et) / 4 ))
for k in 6 5 4 3 2 1 0; do xdotool mousemove $(( el + 3 * k )) "$row"; sleep 0.08; done
shot_until '[ "$(region_diff "$home/nohover.png" "$home/hover.png" $(( el + 30 )) $(( row - 2 )) $(( er - el - 60 )) 5)" -gt $(( (er - el) / 2 )) ]' \
  "$home/hover.png"
loop=$(region_diff "$home/nohover.png" "$home/hover.png" $(( el + 30 )) $(( row - 2 )) $(( er - el - 60 )) 5)
echo "the loop under the pointer changed $loop pixels on its row"
[ "$loop" -gt $(( (er - el) / 2 )) ] || fail "the loop does not follow the pointer"
hover_click "$el" "$row"
awaitmodel "nodes 12 vectors 20 facets 10 "
hover_click "$er" $(( eb - (eb - et) / 8 ))
awaitmodel "nodes 16 vectors 28 facets 14 "
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 12 vectors 20 facets 10 "
keys Return
sleep 0.5
xdotool mousemove 800 1150; sleep 0.8
awaitmodel "nodes 12 vectors 20 facets 10 "
keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
manual
hover_click "$el" $(( eb - (eb - et) / 2 ))
awaitmodel "nodes 12 vectors 20 facets 10 "
win_focus "$main"; keys Escape
awaitmodel "nodes 8 vectors 12 facets 6 "
# ---- The distance typed into the numeric entry bar while the cut by hand runs: the bar shown from its menu item,
# the pointer over the box's left edge, a click into the bar's length field, "25%" and Return cut the box a quarter
# along that edge from its lower-numbered node, the bottom one (four new nodes: the loop is drawn a quarter up from
# the bottom); Return ends the tool keeping the cut, one Ctrl+Z takes it back.
menu_choose Display "=tnmh"
win_wait "^Numeric entry$" >/dev/null
manual
for k in 4 3 2 1 0; do xdotool mousemove $(( el + 3 * k )) $(( (et + eb) / 2 )); sleep 0.08; done
sleep 0.5
waitlog "test-hook numbar: length [0-9]* [0-9]*" 30 || fail "the numeric entry bar's length field is not shown"
read -r nx ny <<<"$(grep -o 'test-hook numbar: length [0-9]* [0-9]*' "$home/log" | tail -1 | cut -d' ' -f4-)"
click_at "$nx" "$ny"
xdotool type --delay 60 "25%"
keys Return
awaitmodel "nodes 12 vectors 20 facets 10 "
xdotool mousemove 800 1150; no_tooltip
shot_until '[ "$(lines_at "$home/typed.png" $(( eb - (eb - et) / 4 )))" -gt $(( seen * 9 / 10 )) ]' "$home/typed.png"
down=$(lines_at "$home/typed.png" $(( et + (eb - et) / 4 )))
up=$(lines_at "$home/typed.png" $(( eb - (eb - et) / 4 )))
middle=$(lines_at "$home/typed.png" $(( (et + eb) / 2 )))
echo "the typed cut: lines a quarter down from the top: $down pixels, a quarter up from the bottom: $up, halfway: $middle"
[ "$up" -gt $(( seen * 9 / 10 )) ] || fail "the typed cut is not a quarter up from the bottom"
win_focus "$main"; keys Return
sleep 0.5
awaitmodel "nodes 12 vectors 20 facets 10 "
keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
app_running || fail "the program ended"
echo "ring cut session passed"

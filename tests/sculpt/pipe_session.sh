#!/usr/bin/env bash
# The pipe palette in the running program under a window manager, driven by xdotool: a square facet is opened and
# selected; Construct > Mesh > Pipe... draws the sweep of its first stage over the view; a length typed, a second
# stage added and bent by a drag on the stage dial (then dragged again with its phi locked) draw it anew. The
# backbone is saved under a typed name (its file whole, of the size its stages give), refused a second time under
# the same name; a lying and a cut-short backbone file picked from the menu are refused with their reason and
# change nothing; a demo backbone is loaded (its stages locked) and written into the notebook. "Make the Pipe" puts
# the tube into the layer as the object "TUBE", seen on the screen, and one Ctrl+Z takes it back. Escape ends the
# palette leaving the layer as it was; "Pipe and Subdivide" opens the subdivision palette on the new tube; File > Quit
# with the palette open leaves it before the save question.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

printf 'v 0 0 0\nv 4 0 0\nv 4 4 0\nv 0 4 0\nf 1 2 3 4\n' >"$home/square.obj"
bones=$home/data/vornik/BACKBONES
mkdir -p "$bones"
cp "$(dirname "$0")/../data/backbones/lying.bkbone" "$(dirname "$0")/../data/backbones/truncated.bkbone" "$bones/"

wm_start
app_start view-log "$home/square.obj"
obj_opened "$home/square.obj" "the square"
main=$(win_find "^vornik")

last() { grep -o "test-hook $1: .*" "$home/log" | tail -1; }
await() {  # what, pattern
  for _ in $(seq 1 100); do last "$1" | grep -qE "$2" && return 0; sleep 0.1; done
  fail "the $1 is not \"$2\": $(last "$1")"
}
drawing_box() { grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-; }
changed_in_drawing() {
  local dl dt dr db
  read -r dl dt dr db <<<"$(drawing_box)"
  region_diff "$1" "$2" "$dl" "$dt" $(( dr - dl )) $(( db - dt ))
}
still() { xdotool mousemove 800 1150; sleep 0.8; }
select_all() { win_focus "$main"; keys ctrl+a; await model "selected ${1:-4} "; }
open_palette() {
  menu_choose Construct "Mesh" "Pipe\.\.\."
  modal_wait "Pipe"
  pal=$(win_wait "^Pipe$")
  await pipe "open 1 "
}
# After a choice that ends the palette: until the program says it has ended it (a loaded machine may take a while to
# build the tube first), then until its window has gone.
pipe_closed() {
  for _ in $(seq 1 300); do last pipe | grep -qE "open 0 " && break; sleep 0.1; done
  win_gone "^Pipe$" 100
}
# Drags on the stage dial (centre 424 88 in the palette, radius 54) from one point to another in ten steps.
dial_drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 k
  xdotool mousemove --window "$pal" "$x0" "$y0"; sleep 0.2
  xdotool mousedown 1; sleep 0.2
  for k in $(seq 1 10); do
    xdotool mousemove --window "$pal" $(( x0 + (x1 - x0) * k / 10 )) $(( y0 + (y1 - y0) * k / 10 )); sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1; sleep 0.3
}
# Picks item number N (0 the menu's title) of the backbone menu by the keyboard of its list.
backbone_menu() {
  win_click "$pal" 110 472
  sleep 0.5
  local k
  for k in $(seq 1 "$1"); do xdotool key Down; sleep 0.1; done
  xdotool key Return
  sleep 0.3
}

menu_choose View "Axonometric view"
waitlog "test-hook view: kind 4 " 30 || fail "no axonometric view"
await model "layers 1 nodes 4 vectors 4 facets 1 "
still
shot "$home/before.png"

# ---- The palette over the square: the sweep of its first stage, as long as the square is wide.
select_all
open_palette
await pipe "stages 1 current 1 \| 0\.0 0\.0 4\.000 1\.000 1\.000 \| frame 0\.0 0\.0 marked 0 objects$"
still
shot "$home/ghost1.png"
d1=$(changed_in_drawing "$home/before.png" "$home/ghost1.png")

# A length of 6 typed; a second stage added, then bent by the dial: pressed right of its centre (theta 0) and
# dragged up (theta 90), its hand as long all the way (phi 47.8).
win_click "$pal" 260 227
keys ctrl+a
xdotool type --delay 80 "6"
await pipe "stages 1 current 1 \| 0\.0 0\.0 6\.000 "
modal_click "Pipe" "Add a Stage"
await pipe "stages 2 current 2 \| 0\.0 0\.0 6\.000 [^|]*\| 0\.0 0\.0 6\.000 "
dial_drag 464 88 424 48
await pipe "stages 2 current 2 \| 0\.0 0\.0 6\.000 [^|]*\| 90\.0 47\.[0-9] 6\.000 "
still
shot "$home/ghost2.png"
d2=$(changed_in_drawing "$home/ghost1.png" "$home/ghost2.png")
# Phi locked: dragged round to the left, the hand turns (theta 180, or -180) at the same slope.
win_click "$pal" 545 193
dial_drag 424 48 384 88
await pipe "\| -?180\.0 47\.[0-9] 6\.000 "
# The start frame turned east by its E button (phi 90), and up again by its Up button.
win_click "$pal" 284 87
await pipe "\| frame 0\.0 90\.0 "
win_click "$pal" 284 135
await pipe "\| frame 0\.0 0\.0 "
# A double click on the second stage's row locks it; Unlock All unlocks it.
xdotool mousemove --window "$pal" 60 48; sleep 0.2; xdotool click --repeat 2 --delay 80 1; sleep 0.4
await pipe "current 2 \|[^|]*\| -?180\.0 47\.[0-9] 6\.000 1\.000 1\.000 locked \|"
modal_click "Pipe" "Unlock All"
await pipe "current 2 \|[^|]*\| -?180\.0 47\.[0-9] 6\.000 1\.000 1\.000 \|"
# The wheel over the preview's level steps it by one; Help opens the palette's section of the help page.
xdotool mousemove --window "$pal" 554 413; sleep 0.2; xdotool click 5; sleep 0.3
await cages "preview (2|4) "
modal_click "Pipe" "Help"
waitlog "Help page opened: file://.*/help/C20-1SCL\.htm#Tubage" 30 || fail "the help page was not opened"
pal=$(win_wait "^Pipe$")
echo "sweep drawn: $d1 pixels over the square, $d2 changed by the bent stage"
[ "$d1" -gt 300 ] || fail "the sweep is not drawn over the view"
[ "$d2" -gt 300 ] || fail "the bent stage draws the same sweep"

# ---- The backbone saved as coil.old: stored as coil.bkbone, whole (252 bytes, the name, 108 a stage).
modal_click "Pipe" "Save Backbone\.\.\."
modal_wait "Save the Backbone"
keys ctrl+a
xdotool type --delay 60 "coil.old"
modal_click "Save the Backbone" "Save"
modal_closed "Save the Backbone"
waitlog "Backbone saved: $bones/coil.bkbone" 50 || fail "the backbone was not saved"
size=$(stat -c %s "$bones/coil.bkbone")
[ "$size" -eq $(( 252 + 11 + 2 * 108 )) ] || fail "coil.bkbone holds $size bytes"
# The same name again: refused, the file left as it was.
modal_click "Pipe" "Save Backbone\.\.\."
modal_wait "Save the Backbone"
keys ctrl+a
xdotool type --delay 60 "coil"
modal_click "Save the Backbone" "Save"
modal_closed "Save the Backbone"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
[ "$(stat -c %s "$bones/coil.bkbone")" -eq "$size" ] || fail "the stored backbone was changed"

# ---- The menu: title, coil, elbow, lying, spiral, truncated, a separator, the notebook item. A lying and a
# cut-short file are refused with their reason; the palette keeps its two stages.
backbone_menu 3
modal_wait "vornik"
waitlog "Backbone refused: .*not the 5 stages it announces" 30 || fail "the lying backbone was not refused"
modal_click "vornik" "OK"
modal_closed "vornik"
backbone_menu 5
modal_wait "vornik"
waitlog "Backbone refused: .*cut short" 30 || fail "the cut-short backbone was not refused"
modal_click "vornik" "OK"
modal_closed "vornik"
await pipe "stages 2 current 1 "
# The demo elbow: three stages, all locked, the first one current.
backbone_menu 2
waitlog "Backbone loaded: elbow, 3 stages" 30 || fail "the elbow was not loaded"
await pipe "stages 3 current 1 \| 0\.0 0\.0 2\.000 1\.000 1\.000 locked \| 0\.0 90\.0 2\.000 1\.000 1\.000 locked \| "
# Written into the notebook.
backbone_menu 7
waitlog "Backbone written into the notebook: 3 stages" 30 || fail "the backbone was not written into the notebook"
nb=$(win_wait "^Notebook$")
win_close "$nb"
win_gone "^Notebook$"

# ---- Make the Pipe: the elbow along the square, one object "TUBE" (a cage), drawn; one Ctrl+Z takes it back.
modal_click "Pipe" "Make the Pipe"
pipe_closed
await model "layers 1 nodes 16 vectors [0-9]+ facets 14 "
await pipe "open 0 .* marked 0 objects TUBE/13$"
still
shot "$home/tube.png"
d3=$(changed_in_drawing "$home/before.png" "$home/tube.png")
echo "the tube changed $d3 pixels of the drawing"
[ "$d3" -gt 500 ] || fail "the tube is not drawn"
win_focus "$main"; keys ctrl+z
await model "layers 1 nodes 4 vectors 4 facets 1 "
await pipe "open 0 .* marked 0 objects$"

# ---- Escape ends the palette and leaves the layer as it was.
select_all
open_palette
key_until_gone "^Pipe$" "$pal" Escape
await pipe "open 0 .* marked 0 objects$"
await model "layers 1 nodes 4 vectors 4 facets 1 "

# ---- Pipe and Subdivide: the tube of the first stage (as long as the square is wide), then the subdivision palette
# on it; Escape ends that palette.
select_all
open_palette
modal_click "Pipe" "Pipe and Subdivide"
pipe_closed
await model "layers 1 nodes 8 vectors [0-9]+ facets 6 "
sub=$(win_wait "^Subdivision$")
key_until_gone "^Subdivision$" "$sub" Escape
await model "layers 1 nodes 8 vectors [0-9]+ facets 6 "

# ---- File > Quit with the palette open: it is left first, then the save question; Don't Save ends the program.
select_all 8
open_palette
menu_choose File "=quit"
modal_wait "vornik"
pipe_closed
modal_click "vornik" "Don't Save"
app_wait_exit 100
[ -n "${PIPE_SHOTS:-}" ] && cp "$home"/*.png "$PIPE_SHOTS"/
echo "pipe session passed"

#!/usr/bin/env bash
# The sculpt palette in the running program under a window manager, driven by xdotool: a box is opened and
# selected; Construct > Mesh > Sculpt... copies it into the sculptor layer, the only layer in scope, and draws its
# smooth surface over the view in red; its Help opens its section of the help page; two subdivisions typed into the palette draw it anew, and
# the wheel over the field steps them by one each way; Escape
# cancels and leaves the box's layer current and unchanged. Opened again, "Surface as an Object" adds the surface
# beside the cage at the two subdivisions kept from before (98 nodes, 96 facets) and Ctrl+Z takes it back in the palette's own journal; "Commit" puts the
# cage on a new layer as a cage object, and one Ctrl+Z removes that layer. Creases set in the palette go into both
# facets of each edge, are drawn over the view, and go by the palette's own undo. File > New and File > Quit chosen
# while the palette is open leave it as Cancel does before their save question (cancelled, then Don't Save).
. "$(dirname "$0")/../lib/desktop.sh" "$1"

box_obj "$home/box.obj" 0 0 0 4 3 2

wm_start
app_start view-log "$home/box.obj"
obj_opened "$home/box.obj" "the box"
main=$(win_find "^vornik")

lastmodel() { grep -o 'test-hook model: .*' "$home/log" | tail -1; }
lastcages() { grep -o 'test-hook cages: .*' "$home/log" | tail -1; }
awaitmodel() {
  for _ in $(seq 1 50); do lastmodel | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the model is not \"$1\": $(lastmodel)"
}
awaitcages() {
  for _ in $(seq 1 50); do lastcages | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the cages are not \"$1\": $(lastcages)"
}
select_all() { win_focus "$main"; keys ctrl+a; awaitmodel "selected 8 "; }
# Red pixels (the surface's profile) in the drawing window.
red_in_drawing() {
  local d
  d=$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)
  read -r dl dt dr db <<<"$d"
  convert "$1" -crop "$(( dr - dl ))x$(( db - dt ))+$dl+$dt" +repage -fx 'r>0.6&&g<0.35&&b<0.35' \
    -format "%[fx:round(w*h*mean)]" info:
}
open_palette() {
  menu_choose Construct "Mesh" "Sculpt\.\.\."
  modal_wait "Sculpt"
  pal=$(win_wait "^Sculpt$")
  awaitcages "sculpt 1 layer 10006 "
}

menu_choose View "Top view"
waitlog "test-hook view: kind 1 " 30 || fail "no top view"
awaitcages "sculpt 0 layer 0 "
box_layer=$(lastcages | grep -o " layer [0-9]*" | cut -d' ' -f3)
xdotool mousemove 800 1150; sleep 0.5
shot "$home/box.png"
red_box=$(red_in_drawing "$home/box.png")

# ---- The palette over a copy of the box; the surface's ghost in red; finer with two subdivisions.
select_all
open_palette
awaitmodel "layers 1 nodes 8 vectors 12 facets 6 "
awaitcages "levels 2"
# Its Help button opens the palette's section of the mesh tools' help page.
modal_click "Sculpt" "Help"
waitlog "Help page opened: file://.*/help/C20-1SCL\.htm#Atelier" 30 || fail "the help page was not opened"
xdotool mousemove 800 1150; sleep 0.8
shot "$home/ghost1.png"
red1=$(red_in_drawing "$home/ghost1.png")
win_click "$pal" 160 64
keys ctrl+a
xdotool type --delay 80 "2"
awaitcages "levels 3"
xdotool mousemove 800 1150; sleep 0.8
shot "$home/ghost2.png"
red2=$(red_in_drawing "$home/ghost2.png")
read -r dl dt dr db <<<"$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)"
changed=$(region_diff "$home/ghost1.png" "$home/ghost2.png" "$dl" "$dt" $(( dr - dl )) $(( db - dt )))
echo "red pixels: box $red_box, one subdivision $red1, two $red2; $changed pixels changed"
[ "$red1" -gt $(( red_box + 200 )) ] && [ "$red2" -gt $(( red_box + 200 )) ] ||
  fail "the surface is not drawn over the view"
[ "$changed" -gt 300 ] || fail "two subdivisions draw the same surface"
# The wheel over the field: a notch down makes three subdivisions, a notch up two again.
win_click "$pal" 160 64 5
awaitcages "levels 4"
win_click "$pal" 160 64 4
awaitcages "levels 3"

# ---- Escape cancels: the box's layer is current again, as it was.
win_focus "$pal"
keys Escape
win_gone "^Sculpt$"
awaitcages "sculpt 0 layer $box_layer "
awaitmodel "layers 1 nodes 8 vectors 12 facets 6 "

# ---- Creases of 2.5 on the copy's twelve edges (each in both its facets), drawn over the view; one undo step in
# the palette's journal takes them off.
select_all
open_palette
win_focus "$main"; keys ctrl+a; awaitmodel "selected 8 "
win_click "$pal" 165 240
keys ctrl+a
xdotool type --delay 80 "2.5"
modal_click "Sculpt" "Set"
awaitcages "creased 24 "
xdotool mousemove 800 1150; sleep 0.8
shot "$home/plain.png"
win_click "$pal" 30 208
xdotool mousemove 800 1150; sleep 0.8
shot "$home/creases.png"
changed=$(region_diff "$home/plain.png" "$home/creases.png" "$dl" "$dt" $(( dr - dl )) $(( db - dt )))
echo "the drawn creases changed $changed pixels"
[ "$changed" -gt 300 ] || fail "the creases are not drawn"
win_click "$pal" 30 208
win_focus "$main"; keys ctrl+z
awaitcages "creased 0 "

# ---- The surface beside the cage, and back by the palette's undo.
modal_click "Sculpt" "Surface as an Object"
awaitmodel "layers 1 nodes 106 vectors [0-9]+ facets 102 "
win_focus "$main"; keys ctrl+z
awaitmodel "layers 1 nodes 8 vectors 12 facets 6 "

# ---- Commit: a new layer holding the cage as a cage object; one undo step removes it.
modal_click "Sculpt" "Commit"
win_gone "^Sculpt$"
awaitcages "cage objects 1 .* sculpt 0 "
lastcages | grep -q " layer $box_layer " && fail "the committed cage is not on a new layer"
awaitmodel "layers 2 nodes 16 vectors 24 facets 12 "
win_focus "$main"; keys ctrl+z
awaitmodel "layers 1 nodes 8 vectors 12 facets 6 "
app_running || fail "the program ended"

# ---- File > New with the palette open: the palette is left as Cancel leaves it before the save question comes.
# Cancelled, the question keeps the box's layer current and unchanged (the surface made in the palette went with
# its journal), and the main journal is in place again: Redo brings the committed cage's layer back.
select_all
open_palette
modal_click "Sculpt" "Surface as an Object"
awaitmodel "layers 1 nodes 106 vectors [0-9]+ facets 102 "
menu_choose File "=new "
modal_wait "vornik"
win_gone "^Sculpt$"
modal_click "vornik" "Cancel"
modal_closed "vornik"
awaitcages "sculpt 0 layer $box_layer "
awaitmodel "layers 1 nodes 8 vectors 12 facets 6 "
win_focus "$main"; keys ctrl+shift+z
awaitmodel "layers 2 nodes 16 vectors 24 facets 12 "
win_focus "$main"; keys ctrl+z
awaitmodel "layers 1 nodes 8 vectors 12 facets 6 "

# ---- File > Quit with the palette open: the palette goes first, the question comes with the box's layer current
# again, and Don't Save ends the program.
select_all
open_palette
menu_choose File "=quit"
modal_wait "vornik"
win_gone "^Sculpt$"
awaitcages "sculpt 0 layer $box_layer "
modal_click "vornik" "Don't Save"
app_wait_exit 100
echo "sculpt session passed"

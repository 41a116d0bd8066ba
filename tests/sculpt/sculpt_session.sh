#!/usr/bin/env bash
# The sculpt palette in the running program under a window manager, driven by xdotool: a box is opened and
# selected; Construct > Mesh > Sculpt... copies it into the sculptor layer, the only layer in scope, and draws its
# smooth surface over the view in red; its Help opens its section of the help page; two subdivisions typed into the palette draw it anew, and
# the wheel over the field steps them by one each way; Escape
# cancels and leaves the box's layer current and unchanged. Opened again, "Surface as an Object" adds the surface
# beside the cage at the two subdivisions kept from before (98 nodes, 96 facets) and Ctrl+Z takes it back in the palette's own journal; "Commit" puts the
# cage on a new layer as a cage object, and one Ctrl+Z removes that layer. Creases set in the palette go into both
# facets of each edge, are drawn over the view, and go by the palette's own undo. The level buttons subdivide the
# cage again and show the count; the little arrows set whole crease weights at once; the wheel over the crease
# field steps the digit left under the caret and, with the padlock opened, sets the weight on the edges as it
# turns; "Cage to the Desk" selects the cage. File > New and File > Quit chosen
# while the palette is open leave it as Cancel does before their save question (cancelled, then Don't Save).
. "$(dirname "$0")/../lib/desktop.sh" "$1"

box_obj "$home/box.obj" 0 0 0 4 3 2

wm_start
app_start view-log "$home/box.obj"
obj_opened "$home/box.obj" "the box"
main=$(win_find "^vornik")

lastmodel() { grep -o 'test-hook model: .*' "$home/log" | tail -1; }
lastcages() { grep -o 'test-hook cages: .*' "$home/log" | tail -1; }
lastsculpt() { grep -o 'test-hook sculpt: .*' "$home/log" | tail -1; }
awaitmodel() {
  for _ in $(seq 1 50); do lastmodel | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the model is not \"$1\": $(lastmodel)"
}
awaitcages() {
  for _ in $(seq 1 50); do lastcages | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the cages are not \"$1\": $(lastcages)"
}
awaitsculpt() {
  for _ in $(seq 1 50); do lastsculpt | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the sculpt palette is not \"$1\": $(lastsculpt)"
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
xdotool mousemove 800 1150; no_tooltip
shot_until '[ "$(red_in_drawing "$home/ghost1.png")" -gt $(( red_box + 200 )) ]' "$home/ghost1.png"
red1=$(red_in_drawing "$home/ghost1.png")
win_click "$pal" 160 64
keys ctrl+a
xdotool type --delay 80 "2"
awaitcages "levels 3"
read -r dl dt dr db <<<"$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)"
xdotool mousemove 800 1150; no_tooltip
shot_until '[ "$(red_in_drawing "$home/ghost2.png")" -gt $(( red_box + 200 )) ] &&
            [ "$(region_diff "$home/ghost1.png" "$home/ghost2.png" "$dl" "$dt" $(( dr - dl )) $(( db - dt )))" -gt 300 ]' \
  "$home/ghost2.png"
red2=$(red_in_drawing "$home/ghost2.png")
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
key_until_gone "^Sculpt$" "$pal" Escape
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
xdotool mousemove 800 1150; no_tooltip
shot_until '[ "$(region_diff "$home/plain.png" "$home/creases.png" "$dl" "$dt" $(( dr - dl )) $(( db - dt )))" -gt 300 ]' "$home/creases.png"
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

# ---- The level buttons: 0 leaves the cage alone, 3 subdivides it three times, each shown in the count field; the
# same level again changes nothing.
select_all
open_palette
awaitsculpt "count 2 field 2 locked 1 "
modal_click "Sculpt" "0"
awaitcages "levels 1$"
awaitsculpt "count 0 field 0 "
modal_click "Sculpt" "3"
awaitcages "levels 4$"
awaitsculpt "count 3 field 3 "
modal_click "Sculpt" "2"
awaitcages "levels 3$"
awaitsculpt "count 2 field 2 "

# ---- The little arrows beside the crease field step the weight by ones and set it on the selected edges at once.
win_focus "$main"; keys ctrl+a; awaitmodel "selected 8 "
win_click "$pal" 193 232
awaitsculpt "crease 1\.000 heaviest 1\.000"
awaitcages "creased 24 "
win_click "$pal" 193 232
awaitsculpt "crease 2\.000 heaviest 2\.000"

# ---- The padlock: closed, the wheel over the crease field changes the weight shown only; opened by a click, each
# wheel step sets the new weight on the selected edges too. The wheel steps the digit the caret is left on: the
# tenths once "2.0" is typed.
win_click "$pal" 165 240
keys ctrl+a
xdotool type --delay 80 "2.0"
sleep 0.3
xdotool mousemove --window "$pal" 150 240; sleep 0.3
xdotool click 5; sleep 0.5
for _ in $(seq 1 50); do lastsculpt | grep -q "crease 2\.000 " || break; sleep 0.1; done
lastsculpt | grep -q "locked 1 .* heaviest 2\.000" && ! lastsculpt | grep -q "crease 2\.000 " ||
  fail "with the padlock closed the wheel did not change the weight shown alone: $(lastsculpt)"
win_click "$pal" 24 267
awaitsculpt "locked 0 "
xdotool mousemove --window "$pal" 150 240; sleep 0.3
xdotool click 5; sleep 0.5
for _ in $(seq 1 50); do
  read -r shown heaviest < <(lastsculpt | sed 's/.* crease \([0-9.]*\) heaviest \([0-9.]*\)/\1 \2/')
  [ "$shown" = "$heaviest" ] && break; sleep 0.1
done
[ "$shown" = "$heaviest" ] && [ "$shown" != "2.000" ] ||
  fail "with the padlock open the wheel did not set the weight on the edges: $(lastsculpt)"
echo "the wheel with the padlock open set the weight $shown on the edges"

# ---- Cage to the Desk selects the cage's six facets.
modal_click "Sculpt" "Cage to the Desk"
waitlog "test-hook facets: mode 1 selected 6 " 50 || fail "the cage was not selected"

key_until_gone "^Sculpt$" "$pal" Escape
awaitmodel "layers 1 nodes 8 vectors 12 facets 6 "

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

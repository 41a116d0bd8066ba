#!/usr/bin/env bash
# Subdivision cages in the running program under a window manager, driven by xdotool: a box is opened and
# selected; Construct > Mesh > Subdivide opens the palette, two subdivisions are typed and "Keep as Cage" makes the
# box a cage object, drawn by its smooth surface in the top view and in the 3D view; the preview settings dialog
# and the connect settings dialog are answered by their buttons; Freeze All Cages turns the surface into 98 nodes and 96 facets, one undo step; the
# palette's "Subdivide" writes one level in place of the cage, one undo step, and two once the wheel stepped its
# field; its Cancel leaves the box as it was,
# creases set in it (and drawn over the view) included, with no undo step left and the redo kept;
# the push tool thickens the top face, one undo step, and pushes it along a direction measured by two clicks; the bevel tool cuts the box's edges and corners, one undo step,
# its ghost following the wheel over its width; the inset profile's ghost follows the wheel too; the inset profile frames every face of the box, one undo step; extruded with its frame raised, one undo step.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

box_obj "$home/box.obj" 0 0 0 4 3 2

wm_start
app_start view-log "$home/box.obj"
obj_opened "$home/box.obj" "the box"
main=$(win_find "^vornik")

lastmodel() { grep -o 'test-hook model: .*' "$home/log" | tail -1; }
lastcages() { grep -o 'test-hook cages: .*' "$home/log" | tail -1; }
lastextent() { grep -o 'test-hook extent .*' "$home/log" | tail -1 | cut -d' ' -f3-; }
awaitmodel() {  # pattern
  for _ in $(seq 1 50); do lastmodel | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the model is not \"$1\": $(lastmodel)"
}
awaitcages() {
  for _ in $(seq 1 50); do lastcages | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the cages are not \"$1\": $(lastcages)"
}
select_all() { win_focus "$main"; keys ctrl+a; awaitmodel "selected 8 "; }
# A click on the empty drawing below the model leaves nothing selected.
deselect() {
  local d
  d=$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)
  read -r dl dt dr db <<<"$d"
  xdotool mousemove $(( dl + 40 )) $(( db - 20 )); sleep 0.3; xdotool click 1; sleep 0.3
  awaitmodel "selected 0 "
  xdotool mousemove 800 1150; sleep 0.8
}
# Pixels of the model's lines (its cyan vectors, the surfaces' black: little red in them, where the grid, the
# node marks and the background have much) in a square of side $3 at the screen
# point ($1, $2) of the picture $4, and inside the box's picture but for a margin of 14 pixels.
dark() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -channel R -separate +channel -threshold 50% -negate -format "%[fx:round(w*h*mean)]" info:
}
drawn_near() { dark "$4" $(( $1 - $3 / 2 )) $(( $2 - $3 / 2 )) "$3" "$3"; }
inside() { dark "$1" $(( el + 14 )) $(( et + 14 )) $(( er - el - 28 )) $(( eb - et - 28 )); }
# The drawing's bounds on the screen, from the hook.
drawing() { read -r dl dt dr db <<<"$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)"; }
# Waits until the screen holds still (two pictures a moment apart nearly alike) and keeps the last as $1.
settled() {
  drawing
  shot "$1"
  for _ in $(seq 1 40); do
    sleep 0.3
    shot "$home/now.png"
    [ "$(region_diff "$1" "$home/now.png" "$dl" "$dt" $(( dr - dl )) $(( db - dt )))" -lt 50 ] && return 0
    cp "$home/now.png" "$1"
  done
  fail "the screen does not settle"
}
# Waits until the drawing differs from the picture $1 in more than 300 pixels; else fails with $2.
redrawn() {
  local n=0
  for _ in $(seq 1 40); do
    shot "$home/now.png"
    n=$(region_diff "$1" "$home/now.png" "$dl" "$dt" $(( dr - dl )) $(( db - dt )))
    [ "$n" -gt 300 ] && { echo "redrawn: $n pixels changed"; return 0; }
    sleep 0.3
  done
  fail "$2 ($n pixels changed)"
}
# Opens the palette and types the number of subdivisions into its field.
palette() {
  menu_choose Construct "Mesh" "Subdivide\.\.\."
  modal_wait "Subdivision"
  pal=$modal
  awaitcages "palette 1"
  eval "$(xdotool getwindowgeometry --shell "$pal")"
  win_click "$pal" 160 64
  keys ctrl+a
  xdotool type --delay 80 "$1"
  sleep 0.3
}

menu_choose View "Top view"
waitlog "test-hook view: kind 1 " 30 || fail "no top view"
select_all
sleep 0.5
read -r el et er eb <<<"$(lastextent)"
# Nothing selected for the pictures: the selection's marks would hide the drawn lines.
deselect
shot "$home/box.png"
corner_box=$(drawn_near "$el" "$et" 24 "$home/box.png")
edge_box=$(drawn_near $(( (el + er) / 2 )) "$et" 24 "$home/box.png")
echo "box at $el $et $er $eb: drawn at its corner $corner_box, at the middle of its top edge $edge_box"
[ "$corner_box" -gt 10 ] && [ "$edge_box" -gt 10 ] || fail "the box is not drawn"

# ---- Kept as a cage object of two subdivisions.
select_all
palette 2
modal_click "Subdivision" "Keep as Cage"
awaitcages "cage objects 1 .* palette 0"
awaitmodel "nodes 8 vectors 12 facets 6 "
lastcages | grep -q "surfaces 1" || fail "the surfaces are not shown: $(lastcages)"
deselect
shot "$home/cage.png"
corner_cage=$(drawn_near "$el" "$et" 24 "$home/cage.png")
inner_cage=$(inside "$home/cage.png")
inner_box=$(inside "$home/box.png")
echo "cage object: drawn at the box corner $corner_cage (box $corner_box), inside $inner_cage (box $inner_box)"
# The smooth surface rounds the corners off, and its profile runs inside the box.
[ "$corner_cage" -lt $(( corner_box / 4 )) ] || fail "the corner of the box is still drawn"
[ "$inner_cage" -gt $(( inner_box + 100 )) ] || fail "no surface is drawn inside the box"

# ---- The preview settings: a third level and every edge; the surface gains lines.
menu_choose Construct "Mesh" "Raw Mesh Drawing\.\.\."
modal_wait "Raw Mesh Drawing"
dlg=$modal
win_click "$dlg" 30 66   # the profile-only check box
sleep 0.3
modal_click "Raw Mesh Drawing" "\+"
awaitcages "preview 3 profile 0"
modal_click "Raw Mesh Drawing" "OK"
modal_closed "Raw Mesh Drawing"
xdotool mousemove 800 1150; no_tooltip
shot_until '[ "$(inside "$home/edges.png")" -gt $(( inner_cage + 300 )) ]' "$home/edges.png"
inner_edges=$(inside "$home/edges.png")
echo "with every edge at three levels: drawn inside $inner_edges"
[ "$inner_edges" -gt $(( inner_cage + 300 )) ] || fail "the inner edges of the surface are not drawn"

# ---- The connect settings: the tunnel switch turned off by a click, kept by OK.
awaitcages "connect-open 1"
menu_choose Construct "Mesh" "Connect Settings\.\.\."
modal_wait "Connect Two Faces"
win_click "$modal" 30 68
modal_click "Connect Two Faces" "OK"
modal_closed "Connect Two Faces"
awaitcages "connect-open 0"

# ---- The 3D view shows the surface through the display engine.
menu_choose Render "3D View \(Display Engine\)"
xdotool mousemove 800 1150; no_tooltip
dw=$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)
read -r dl dt dr db <<<"$dw"
# The red of the surface's shaded facets fills much of the view (once the view has drawn it).
engine_red() {
  convert "$home/engine.png" -crop "$(( dr - dl ))x$(( db - dt ))+$dl+$dt" +repage -fx 'r>0.5&&g<0.2&&b<0.2' \
    -format "%[fx:round(w*h*mean)]" info:
}
shot_until '[ "$(engine_red)" -gt 50000 ]' "$home/engine.png"
red=$(engine_red)
echo "3D view: $red red pixels"
[ "$red" -gt 50000 ] || fail "the 3D view shows no surface"
menu_choose Render "Wireframe"
sleep 1

# ---- Frozen: 98 nodes, 96 facets; one undo step back to the cage.
menu_choose Construct "Mesh" "Freeze All Cages"
awaitmodel "nodes 98 vectors [0-9]+ facets 96 "
awaitcages "cage objects 0 plain objects 1"
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
awaitcages "cage objects 1"

# ---- Subdivided in place by one level: 26 nodes, 24 facets; the cage object's settings (no virtual edges) leave
# vectors on the 24 profile edges only; one undo step.
select_all
palette 1
modal_click "Subdivision" "Subdivide"
awaitmodel "nodes 26 vectors 24 facets 24 "
awaitcages "plain objects 1 .* palette 0"
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
# A notch of the wheel down over the field makes the one subdivision two: Subdivide writes 98 nodes and 96 facets.
select_all
palette 1
win_click "$pal" 160 64 5
modal_click "Subdivision" "Subdivide"
awaitmodel "nodes 98 vectors [0-9]+ facets 96 "
awaitcages "palette 0"
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "

# ---- Cancel leaves the box, even after its twelve edges were creased in the palette.
undo_steps() { grep -a "^test-hook status	2	Undo steps" "$home/log" | tail -1 | grep -o "[0-9]*$"; }
steps=$(undo_steps)
select_all
palette 3
modal_click "Subdivision" "Crease Edges"
awaitcages "palette 1 connect-open [01] creased 12"
# The creased edges drawn over the view once "Draw the creases" is ticked.
read -r dl dt dr db <<<"$(grep -o "test-hook drawing [-0-9 ]*" "$home/log" | tail -1 | cut -d' ' -f3-)"
xdotool mousemove 800 1150; sleep 0.8
shot "$home/uncreased.png"
win_click "$pal" 30 180
xdotool mousemove 800 1150; no_tooltip
shot_until '[ "$(region_diff "$home/uncreased.png" "$home/creased.png" "$dl" "$dt" $(( dr - dl )) $(( db - dt )))" -gt 300 ]' "$home/creased.png"
drawn=$(region_diff "$home/uncreased.png" "$home/creased.png" "$dl" "$dt" $(( dr - dl )) $(( db - dt )))
echo "the drawn creases changed $drawn pixels"
[ "$drawn" -gt 300 ] || fail "the creases are not drawn"
modal_click "Subdivision" "Cancel"
awaitcages "palette 0 connect-open [01] creased 0"
awaitmodel "nodes 8 vectors 12 facets 6 "
# Cancelled, the palette leaves undo and redo as they were: no step more than before it opened, and the
# subdivision undone above can still be redone.
sleep 0.5
[ "$(undo_steps)" = "$steps" ] || fail "Cancel left an undo step: $(undo_steps) steps, $steps before the palette"
menu_item_enabled Edit "Redo" || fail "Cancel emptied what could be redone"
sleep 0.3
# ---- A loop cut inside the palette: its "Cut a Loop by Clicking an Edge" hides it, a click on the middle of the
# box's long top edge in the top view cuts the ring of four faces around it (4 new nodes, 10 facets) and the
# palette comes back; its Cancel takes the cut back. Escape during the click cuts nothing.
menu_choose View "Top view"
sleep 1
select_all
read -r el et er eb <<<"$(lastextent)"
cut_in_palette() {
  palette 1
  modal_click "Subdivision" "Cut a Loop by Clicking an Edge"
  win_gone "^Subdivision$"
  xdotool mousemove $(( (el + er) / 2 - 3 )) "$et"; sleep 0.3
  xdotool mousemove $(( (el + er) / 2 )) "$et"; sleep 0.5
}
cut_in_palette
xdotool click 1
awaitmodel "nodes 12 vectors [0-9]+ facets 10 "
echo "cut from the palette: $(lastmodel)"
win_wait "^Subdivision$" >/dev/null
awaitcages "palette 1"
modal_click "Subdivision" "Cancel"
awaitcages "palette 0"
awaitmodel "nodes 8 vectors 12 facets 6 "
select_all
cut_in_palette
win_focus "$main"; keys Escape
win_wait "^Subdivision$" >/dev/null
awaitcages "palette 1"
sleep 0.5
awaitmodel "nodes 8 vectors 12 facets 6 "
modal_click "Subdivision" "Cancel"
awaitcages "palette 0"
awaitmodel "nodes 8 vectors 12 facets 6 "
# The top face picked by a zone in the front view.
select_top() {
  xdotool mousemove $(( el - 30 )) $(( et - 30 )); sleep 0.3
  xdotool mousedown 1; sleep 0.2
  for k in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(( el - 30 + (er - el + 60) * k / 8 )) $(( et - 30 + 60 * k / 8 )); sleep 0.05
  done
  sleep 0.2; xdotool mouseup 1; sleep 0.5
  awaitmodel "selected 4 "
}
# ---- The push tool on the top face: its four nodes picked by a zone in the front view, thickened by one; the box
# grows a slab of four new nodes and five new facets in place of its top, one undo step.
menu_choose View "Front view"
waitlog "test-hook view: kind 3 " 30 || fail "no front view"
sleep 0.5
read -r el et er eb <<<"$(lastextent)"
select_top
menu_choose Construct "Mesh" "Push the Facets\.\.\."
modal_wait "Push"
awaitcages "palette 0"
modal_click "Push" "OK"
awaitmodel "nodes 12 vectors [0-9]+ facets 10 "
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
# ---- Pushed along a measured direction: the top face again, the push along a direction chosen, Measure... clicked
# and the box's left edge measured by two clicks from its bottom to its top corner: the direction is the edge and
# the distance its length, and OK pushes the top face up by the box's height (the drawn box twice as high), one undo
# step. "Last Measure" takes the same measure again after other values were typed.
lastpush() { grep -o 'test-hook push: .*' "$home/log" | tail -1; }
awaitpush() {
  for _ in $(seq 1 150); do lastpush | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the push palette is not \"$1\": $(lastpush)"
}
push_along() {
  menu_choose Construct "Mesh" "Push the Facets\.\.\."
  modal_wait "Push"
  push=$(win_wait "^Push$")
  awaitpush "open 1 "
}
select_top
push_along
win_click "$push" 217 29
sleep 0.5
keys Down Return
awaitpush "open 1 mode 2 "
modal_click "Push" "Measure…"
awaitpush "measuring 1"
click_at "$el" "$eb"
click_at "$el" "$et"
awaitpush "open 1 mode 2 distance (2\.000|3\.606) direction 0\.000 (0|-?3)\.000 2\.000"
echo "measured: $(lastpush)"
modal_click "Push" "OK"
awaitmodel "nodes 12 vectors [0-9]+ facets 10 "
read -r pl pt pr pb <<<"$(lastextent)"
echo "pushed along the measure: the box drawn from $et to $eb, now from $pt to $pb"
[ $(( (pb - pt) * 10 )) -gt $(( (eb - et) * 18 )) ] && [ $(( (pb - pt) * 10 )) -lt $(( (eb - et) * 22 )) ] ||
  fail "the top face is not pushed up by the box's height"
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
select_top
push_along
awaitpush "open 1 mode 2 "  # the operation kept from before
win_click "$push" 173 388
keys ctrl+a
xdotool type --delay 60 "1"
keys Tab
awaitpush "open 1 mode 2 distance [0-9.]+ direction 1\.000 "
modal_click "Push" "Last Measure"
awaitpush "open 1 mode 2 distance (2\.000|3\.606) direction 0\.000 (0|-?3)\.000 2\.000"
modal_click "Push" "Cancel"
awaitpush "open 0 "
awaitmodel "nodes 8 vectors 12 facets 6 "
# ---- The bevel tool on the whole box: Cancel leaves it; OK cuts its twelve edges and eight corners (24 nodes,
# 48 lines, 26 facets), one undo step.
# The wheel over the width: a notch up takes the width of 1 to 0 and the ghost changes; a notch down brings it back;
# a click on its label sets it to 0 again.
select_all
menu_choose Construct "Mesh" "Bevel\.\.\."
modal_wait "Bevel"
bev=$(win_wait "^Bevel$")
xdotool mousemove --window "$bev" 205 28
settled "$home/bevel1.png"
win_click "$bev" 205 28 4
redrawn "$home/bevel1.png" "the wheel over the bevel's width changes nothing"
settled "$home/bevel0.png"
win_click "$bev" 205 28 5
redrawn "$home/bevel0.png" "the wheel over the bevel's width does not bring it back"
# A click on the width's label sets it to 0: the ghost changes as for the notch up.
settled "$home/bevel2.png"
win_click "$bev" 60 28
redrawn "$home/bevel2.png" "a click on the bevel's width label changes nothing"
modal_click "Bevel" "Cancel"
win_gone "^Bevel$"
awaitmodel "nodes 8 vectors 12 facets 6 "
# Escape in the palette cancels it too.
select_all
menu_choose Construct "Mesh" "Bevel\.\.\."
modal_wait "Bevel"
win_focus "$(win_wait "^Bevel$")"
keys Escape
win_gone "^Bevel$"
awaitmodel "nodes 8 vectors 12 facets 6 "
select_all
menu_choose Construct "Mesh" "Bevel\.\.\."
modal_wait "Bevel"
modal_click "Bevel" "OK"
awaitmodel "nodes 24 vectors 48 facets 26 "
win_gone "^Bevel$"
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
# ---- The inset profile of the whole box: its palette from the menu, 0.5 typed as the width, OK; each face becomes
# a frame with square corners around an inner face (6 x 9 facets), one undo step.
# The wheel over the width steps it and the ghost changes.
select_all
menu_choose Construct "Mesh" "Inset Profile\.\.\."
modal_wait "Inset Profile"
read -r ox oy <<<"$(grep -P "^test-hook modalbutton\tInset Profile\tOK\t" "$home/log" | tail -1 | cut -f5)"
xdotool mousemove $((ox - 76)) $((oy - 241))
settled "$home/inset1.png"
click_at $((ox - 76)) $((oy - 241)) 4
redrawn "$home/inset1.png" "the wheel over the inset's width changes nothing"
win_focus "$(win_wait "^Inset Profile$")"
keys Escape
win_gone "^Inset Profile$"
awaitmodel "nodes 8 vectors 12 facets 6 "
select_all
menu_choose Construct "Mesh" "Inset Profile\.\.\."
modal_wait "Inset Profile"
# The width field lies 76 pixels left of and 241 above the middle of the OK button.
read -r ox oy <<<"$(grep -P "^test-hook modalbutton\tInset Profile\tOK\t" "$home/log" | tail -1 | cut -f5)"
click_at $((ox - 76)) $((oy - 241))
keys End shift+Home
xdotool type --delay 30 "0.5"
keys Tab
sleep 0.3
modal_click "Inset Profile" "OK"
awaitmodel "facets 54 "
win_gone "^Inset Profile$"
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
# ---- The extruded inset profile with its frame raised: 0.5 as the width, the extrusion and the raised frame
# ticked, the raised frame drawn in the ghost; each face gets its frame of square corners (8), the prism's top and sides (5), and the raised frame's
# corner walls and tops, strip walls and strip tops (8 + 4 + 4 + 4): 33 facets a face, one undo step.
select_all
menu_choose Construct "Mesh" "Extruded Inset Profile\.\.\."
modal_wait "Extruded Inset Profile"
read -r ox oy <<<"$(grep -P "^test-hook modalbutton\tExtruded Inset Profile\tOK\t" "$home/log" | tail -1 | cut -f5)"
click_at $((ox - 76)) $((oy - 341))
keys End shift+Home
xdotool type --delay 30 "0.5"
keys Tab
click_at $((ox - 241)) $((oy - 274))
xdotool mousemove 800 1150; sleep 0.8
shot "$home/extruded.png"
# The raised frame's ghost: its rim at the top in magenta, purple over the blue of the walls beneath, which the
# plain extrusion's ghost does not have.
magenta() { convert "$1" -fx 'b>0.8&&r>0.4&&g<0.35' -format "%[fx:round(w*h*mean)]" info:; }
click_at $((ox - 241)) $((oy - 34))
xdotool mousemove 800 1150; no_tooltip
shot_until '[ "$(magenta "$home/raised.png")" -gt 500 ]' "$home/raised.png"
plain=$(magenta "$home/extruded.png"); raised=$(magenta "$home/raised.png")
echo "magenta pixels in the ghost: $plain extruded, $raised with the frame raised"
[ "$plain" -lt 50 ] && [ "$raised" -gt 500 ] || fail "the raised frame is not in the ghost"
modal_click "Extruded Inset Profile" "OK"
awaitmodel "facets 198 "
win_gone "^Extruded Inset Profile$"
win_focus "$main"; keys ctrl+z
awaitmodel "nodes 8 vectors 12 facets 6 "
app_running || fail "the program ended"
echo "cage session passed"

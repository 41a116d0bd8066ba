#!/usr/bin/env bash
# Drags out of the object library, the blocks tab and the palette editor as a user makes them, under a virtual
# display with a window manager, over a document of three layers of lines and a block "Door" merged onto the layer
# desk from a document of two blocks.
# A library is made from the object manager's library tab and the whole model stored in it. A row of its list,
# dragged by the mouse: onto layer 2's icon it goes into that layer (one undo step, taken back by Ctrl+Z); onto the
# layer window's desk it lies there as a library object; onto the drawing it goes into the current layer and follows
# the mouse until a click puts it down; onto the trash it asks to be deleted from the library, and is when the user
# confirms. The library's well dragged onto the drawing and onto layer 1's icon inserts its entry the same ways; the
# blocks tab's well puts an instance of the Door block into the layer its icon shows and into the drawing. The
# merge dialog's preview of a block dragged onto the desk puts the block there (unless the desk has one of that
# name), that of a layer onto a layer's icon puts the layer's contents into it. The palette editor's grid dragged
# with Alt held puts the palette on the desk.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/layers.sh"
layer_session "$2"

icon() { grep "test-hook layer $1 " "$home/log" | tail -1 | sed 's/.* icon \([0-9]*\) \([0-9]*\).*/\1 \2/'; }
# Waits until layer $1 holds $2 nodes.
nodes_are() { waitlog "^test-hook layers: .*\b$1:$2/" 50; }
ctl() { grep "test-hook objctl $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
ctl_at() { grep "test-hook objctl $1 " "$home/log" | tail -1 | awk -v dx="$2" -v dy="$3" '{print $6 + dx, $7 + dy}'; }
tab() { grep "test-hook objtab $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }  # the middle of tab $1 (from 1)
# A drop on the drawing follows the mouse until a click puts it down.
put_down() {
  xdotool mousemove $(($1 + 40)) $(($2 + 30)); sleep 0.5
  xdotool mousemove $(($1 + 80)) $(($2 + 60)); sleep 0.5
  xdotool click 1
  sleep 1
  win_focus "$main"
  keys Escape
  sleep 0.5
}

# File > Merge of the document of two blocks, its Blocks tab and a click on the first row, Door: sets the tabs' (tl
# tt), the list's (ll lt) and the preview's places (vl vt vr vb, its middle vx vy).
merge_blocks_door() {
  local tabs doors
  tabs=$(grep -c "test-hook merge tab 3 " "$home/log")
  doors=$(grep -c "test-hook merge tab 3 preview Door$" "$home/log")
  merge_dialog "$home/blocks.vrx"
  vx=$(((vl + vr) / 2)); vy=$(((vt + vb) / 2))
  click_at $((tl + 160)) $((tt + 12))
  more "test-hook merge tab 3 " "$tabs" 30 || fail "the Blocks tab of the merge dialog did not show"
  click_at $((ll + 40)) $((lt + 8))
  more "test-hook merge tab 3 preview Door$" "$doors" 30 || fail "a click on the first block row did not preview Door"
}

wm_start alt-press
app_start library-drags "$home/layers.vrx"
standard_perspective
show_layer_window
waitlog "^test-hook layers: 0:[1-9]" 50 || fail "the layers' counts are not logged"
# The Door block onto the desk as a user puts it there: File > Merge of the document of two blocks, its Blocks tab,
# the first row (Door) and the dialog's Merge button.
merge_blocks_door
modal_click "Merge a document" "Merge"
modal_closed "Merge a document"
waitlog "test-hook deskobject [0-9]* BLOK .* name Door$" 50 || fail "the merged Door block is not on the desk"
n0=$(nodes 0); n1=$(nodes 1); n2=$(nodes 2)
all=$((n0 + n1 + n2))
door=$n1  # the Door block is layer 1 as it was at the start
ground=$n0  # and the merged document's layer 0 is layer 0 as it was
echo "layers 0, 1 and 2 hold $n0, $n1 and $n2 nodes"
read -r l t r b <<<"$(grep "test-hook drawing " "$home/log" | tail -1 | awk "{print \$3, \$4, \$5, \$6}")"
[ -n "$b" ] || fail "the drawing window's place is not logged"
cx=$(((l + r) / 2)); cy=$(((t + b) / 2))
read -r wl wt _ _ <<<"$(grep "test-hook layerwin" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
trash() { grep "test-hook trash " "$home/log" | tail -1 | awk '{print $3, $4}'; }

# A new library in the object manager's library tab, the whole model stored in it.
win_focus "$main"
menu_choose "Window" "Object Manager"
waitlog "test-hook objmgr shown panel 0" 50 || fail "the Window menu did not show the object manager"
sleep 0.5
click_at $(tab 2)
waitlog "test-hook objmgr shown panel 1" 30 || fail "the Library tab did not show the library panel"
click_at $(ctl BCrt)
modal_wait "Create an object library:"
panel "Create an object library:" "$home/parts.bib"
waitlog "test-hook objlib $home/parts.bib rows:$" 50 || fail "the new library is not the current one"
win_focus "$main"
keys ctrl+a
waitlog "test-hook objsel 0 nodes $n0 " 30 || fail "Ctrl+A did not select the model"
click_at $(ctl BSto)
waitlog "test-hook objctl Bok_" 30 || fail "the name field did not open"
sleep 0.5
click_at $(ctl BNam)
keys ctrl+a
xdotool type --delay 40 "Lines"
click_at $(ctl Bok_)
waitlog "test-hook objlib $home/parts.bib rows: Lines$" 50 || fail "the selection was not stored in the library"
waitlog "test-hook objwell drawn" 50 || fail "the well does not show the stored entry"
win_focus "$main"
keys Escape
sleep 0.5
row=$(ctl_at BLst 30 10)

# The row onto layer 2's icon: the whole entry goes into layer 2, one undo step.
drag_to $row $(icon 2)
nodes_are 2 $((n2 + all)) || fail "the row dropped on layer 2 did not go into it: $(grep '^test-hook layers:' "$home/log" | tail -1)"
[ "$(nodes 0)" = "$n0" ] || fail "layer 0 changed with the drop on layer 2"
win_focus "$main"
keys ctrl+z
nodes_are 2 "$n2" || fail "Ctrl+Z did not take the insertion back"

# The row onto the desk: a library object lies there.
d0=$(desk_count)
drag_to $row $((wl + 300)) $((wt + 40))
desk_count_is $((d0 + 1)) || fail "the row dropped on the desk did not lie there (desk of $(desk_count))"
grep "test-hook deskobject [0-9]* BIBO " "$home/log" | tail -1 | grep -q " name Lines$" ||
  fail "the desk's new object is not the library entry: $(grep 'test-hook deskobject [0-9]* BIBO ' "$home/log" | tail -1)"
# It shows the entry's picture: a tenth of the well's.
size=$(grep "test-hook deskobject [0-9]* BIBO " "$home/log" | tail -1 | awk '{print $9}')
[ "$size" -ge 10 ] || fail "the library object on the desk is $size pixels wide"

# The row onto the drawing: into the current layer, put down by a click.
drag_to $row "$cx" "$cy"
nodes_are 0 $((n0 + all)) || fail "the row dropped on the drawing did not go into the current layer"
put_down "$cx" "$cy"
[ "$(nodes 0)" = "$((n0 + all))" ] || fail "the entry put down by the click did not stay: $(nodes 0) nodes"
n0=$((n0 + all))

# The library's well onto the drawing and onto layer 1's icon.
well=$(ctl BWel)
drag_to $well "$cx" "$cy"
nodes_are 0 $((n0 + all)) || fail "the well dropped on the drawing did not go into the current layer"
put_down "$cx" "$cy"
n0=$((n0 + all))
drag_to $well $(icon 1)
nodes_are 1 $((n1 + all)) || fail "the well dropped on layer 1 did not go into it"
n1=$((n1 + all))

# The row onto the trash: the library asks, and the entry goes when the user confirms.
drag_to $row $(trash)
waitlog "test-hook objctl Bok_" 30 || fail "the row dropped on the trash did not ask to delete the entry"
sleep 0.5
click_at $(ctl Bok_)
waitlog "test-hook objlib $home/parts.bib rows:$" 50 || fail "the entry confirmed for deletion is still in the library"
[ "$(nodes 0)/$(nodes 1)" = "$n0/$n1" ] || fail "the model changed with the drop on the trash"

# The blocks tab's well: the Door block into layer 2 and into the drawing, each time an instance of the block.
click_at $(tab 4)
waitlog "test-hook objmgr shown panel 4" 30 || fail "the Blocks tab did not show the blocks panel"
waitlog "test-hook objblocks rows: Door " 30 || fail "the blocks tab does not list the Door block"
click_at $(ctl_at KLst 30 10)
waitlog "test-hook objblocks rows: Door well picture" 30 || fail "the Door block is not in the well"
kwell=$(ctl KWel)
drag_to $kwell $(icon 2)
nodes_are 2 $((n2 + door)) || fail "the block dropped on layer 2 did not go into it"
drag_to $kwell "$cx" "$cy"
nodes_are 0 $((n0 + door)) || fail "the block dropped on the drawing did not go into the current layer"
put_down "$cx" "$cy"

n2=$((n2 + door)); n0=$((n0 + door))

# The merge dialog on a document of two blocks, Door and Window: in its Blocks tab the preview of Window dragged onto
# the desk puts that block there; Door's is refused (the desk has a Door), and merged by the dialog's button it
# takes the place of the desk's Door. In its Layers tab the preview of layer 0 dragged onto layer 2's icon goes
# into that layer.
d0=$(desk_count)
merge_blocks_door
keys Down
waitlog "test-hook merge tab 3 preview Window$" 30 || fail "the Down key did not preview Window"
shot_until '[ "$(count_drawn "$home/window.png" $((vl + 10)) $((vt + 10)) $((vr - vl - 20)) $((vb - vt - 20)))" -gt 200 ]' "$home/window.png"
drawn=$(count_drawn "$home/window.png" $((vl + 10)) $((vt + 10)) $((vr - vl - 20)) $((vb - vt - 20)))
echo "the preview of the Window block: $drawn pixels drawn"
[ "$drawn" -gt 200 ] || fail "the merge dialog's preview does not show the Window block ($drawn pixels)"
drag_to "$vx" "$vy" $((wl + 420)) $((wt + 40))
desk_count_is $((d0 + 1)) || fail "the Window block's preview dropped on the desk is not there (desk of $(desk_count))"
grep "test-hook deskobject [0-9]* BLOK " "$home/log" | tail -1 | grep -q " name Window$" ||
  fail "the desk's new block is not Window: $(grep 'test-hook deskobject [0-9]* BLOK ' "$home/log" | tail -1)"
win_focus "$(win_wait "^Merge a document$")"
keys Up
waitlog "test-hook merge tab 3 preview Door$" 30 || fail "the Up key did not preview Door"
drag_to "$vx" "$vy" $((wl + 480)) $((wt + 40))
sleep 1
[ "$(desk_count)" = $((d0 + 1)) ] || fail "a second Door block was put on the desk"
# (The notice of the refusal lies over the drawing, and the dialog, for a second: a click meanwhile goes to it;
# tab_click clicks again.)
tab_click $((tl + 30)) $((tt + 12)) 1 || fail "the Layers tab of the merge dialog did not show"
click_at $((ll + 40)) $((lt + 8))
waitlog "test-hook merge tab 1 preview 000 - Ground$" 30 || fail "a click on the first layer row did not preview it"
drag_to "$vx" "$vy" $(icon 2)
nodes_are 2 $((n2 + ground)) || fail "the layer's preview dropped on layer 2 did not go into it: $(grep '^test-hook layers:' "$home/log" | tail -1)"
tab_click $((tl + 160)) $((tt + 12)) 3 || fail "the Blocks tab did not come back"
click_at $((ll + 40)) $((lt + 8))
waitlog "test-hook merge tab 3 preview Door$" 30 || fail "a click on the first block row did not preview Door again"
modal_click "Merge a document" "Merge"
modal_closed "Merge a document"
sleep 1
[ "$(desk_count)" = $((d0 + 1)) ] || fail "the merged Door did not take the desk Door's place (desk of $(desk_count))"

# The palette editor: its grid dragged with Alt held puts the palette on the layer desk.
d0=$(desk_count)
win_focus "$main"
menu_choose "Render" "=vpal"
modal_wait "Palettes"
waitlog "test-hook control Grid " 50 || fail "the palette editor's grid is not reported"
read -r gl gt gr gb <<<"$(grep "test-hook control Grid " "$home/log" | tail -1 | cut -d' ' -f4-)"
xdotool mousemove $((gl + 60)) $((gt + 60)); sleep 0.3
xdotool keydown alt; sleep 0.2
xdotool mousedown 1; sleep 0.2
for i in $(seq 1 20); do xdotool mousemove $((gl + 60 + (wl + 360 - gl - 60) * i / 20)) $((gt + 60 + (wt + 40 - gt - 60) * i / 20)); sleep 0.04; done
sleep 0.3
xdotool mouseup 1; sleep 0.2
xdotool keyup alt
desk_count_is $((d0 + 1)) || fail "the palette dragged from the editor is not on the desk (desk of $(desk_count))"
grep "test-hook deskobject [0-9]* PALO " "$home/log" | tail -1 | grep -q " name Vornik$" ||
  fail "the desk's new object is not the palette: $(grep 'test-hook deskobject [0-9]* PALO ' "$home/log" | tail -1)"
modal_click "Palettes" "Close"
modal_closed "Palettes"

echo "library drags: rows and wells into layers, onto the desk, the drawing and the trash; a palette on the desk"
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit

#!/usr/bin/env bash
# Library objects on the layer window's desk as a user meets them, under a virtual display with a window manager,
# over a document of three layers of lines that keeps a point of view "Closer". With nothing selected, the Layers
# menu puts the current layer on the desk as a model snippet (its picture drawn there); dragged onto another
# layer's icon it goes into that layer (one undo step, taken back by Ctrl+Z); dragged onto the drawing window it goes into the current layer and follows the
# mouse until a click puts it down. Option-Command and a drag scale it live, the wheel with the middle button held
# scales it by steps; its menu makes a block of it. The Layers menu hides and shows the desk's library objects. Dragged onto the trash it leaves the desk. While the toolbars are customised, a
# button dragged onto the desk stays there and runs its command when clicked. The user's environment keeps the
# points of view's combo on the desk: a click on it pops up the document's points of view, and the one chosen
# there becomes the view. Started again, the program shows the desk as it was left.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/layers.sh"
tests=$2
for tool in xdotool import convert openbox; do command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"; done
make_layer_document "$tests"
mkdir -p "$XDG_DATA_HOME/vornik"
VORNIK_DESK_COMBO_ENV_FILE=$XDG_DATA_HOME/vornik/UserEnvV19_00.env QT_QPA_PLATFORM=offscreen "$tests" \
  --gtest_filter=DeskFixture.EnvironmentWithThePointsOfViewComboOnTheLayerDesk >"$home/made" 2>&1 ||
  { cat "$home/made"; fail "the environment was not made"; }
unset QT_QPA_PLATFORM

icon() { grep "test-hook layer $1 " "$home/log" | tail -1 | sed 's/.* icon \([0-9]*\) \([0-9]*\).*/\1 \2/'; }
desk() { grep "test-hook deskobject [0-9]* $1 " "$home/log" | tail -1; }  # the last logged object of a kind
front() { win_focus "$(win_wait "^Layers$")"; }

wm_start
app_start desk-objects "$home/closer.vrx"
standard_perspective
show_layer_window
waitlog "^test-hook layers: 0:[1-9]" 50 || fail "the layers' counts are not logged"
n0=$(nodes 0); n2=$(nodes 2)
echo "layer 0 holds $n0 nodes, layer 2 $n2"

# Nothing selected: the current layer whole goes on the desk, with its picture.
win_focus "$main"
menu_item_enabled "Layers" "=obDB" || fail "the model snippet is not offered over a layer of nodes"
menu_choose "Layers" "=obDB"
waitlog "test-hook deskobject 1 BIBO icon" 50 || fail "the Layers menu put no model snippet on the desk"
read -r dx dy dsize <<<"$(desk BIBO | awk '{print $6, $7, $9}')"
echo "the snippet lies at $dx $dy, $dsize pixels wide"
[ "$dsize" = 32 ] || fail "the snippet's icon is not 32 pixels at its longer side: $(desk BIBO)"
shot_until '[ "$(count_colour "$home/desk.png" $((dx - 14)) $((dy - 4)) 28 8 255 255 255 8)" -gt 150 ] &&
            [ "$(count_colour "$home/desk.png" $((dx - 16)) $((dy - 8)) 32 16 255 255 0 90)" -gt 2 ]' "$home/desk.png"
# The picture's white page with the layer's yellow lines on it, where the desk's own grey was.
paper=$(count_colour "$home/desk.png" $((dx - 14)) $((dy - 4)) 28 8 255 255 255 8)
lines=$(count_colour "$home/desk.png" $((dx - 16)) $((dy - 8)) 32 16 255 255 0 90)
echo "snippet picture: $paper white pixels of 224, $lines of the layer's yellow"
[ "$paper" -gt 150 ] && [ "$lines" -gt 2 ] || fail "the snippet's picture is not drawn on the desk"

# Layers ▸ Objects on the Desk hides the library objects of the desk (the check mark goes) and shows them again.
win_focus "$main"
menu_choose "Layers" "=ShOb"
shot_until '[ "$(count_colour "$home/hidden.png" $((dx - 14)) $((dy - 4)) 28 8 255 255 255 8)" -lt 20 ]' "$home/hidden.png"
hidden=$(count_colour "$home/hidden.png" $((dx - 14)) $((dy - 4)) 28 8 255 255 255 8)
echo "snippet hidden: $hidden white pixels left"
[ "$hidden" -lt 20 ] || fail "Objects on the Desk did not hide the snippet"
menu_open "Layers"
[ "$(menu_item_line "Layers" "=ShOb" | cut -f8)" = "-" ] || fail "Objects on the Desk keeps its check mark while they are hidden"
keys Escape
menu_choose "Layers" "=ShOb"
shot_until '[ "$(count_colour "$home/shown.png" $((dx - 14)) $((dy - 4)) 28 8 255 255 255 8)" -gt 150 ]' "$home/shown.png"
[ "$(count_colour "$home/shown.png" $((dx - 14)) $((dy - 4)) 28 8 255 255 255 8)" -gt 150 ] ||
  fail "Objects on the Desk did not show the snippet again"

# Held after a double click, its picture is shown enlarged until the release; its menu renames it.
front
xdotool mousemove "$dx" "$dy" click 1 mousedown 1
waitlog "test-hook enlarged " 50 || fail "the snippet held after a double click is not shown enlarged"
xdotool mouseup 1
sleep 0.5
click_at "$dx" "$dy" 3
popup_choose "Desk Object" "Rename…"
modal_wait "Rename"
keys ctrl+a
xdotool type --delay 40 "Stair"
modal_click "Rename" "OK"
modal_closed "Rename"
waitlog "test-hook deskobject 1 BIBO .* name Stair$" 50 || fail "the snippet did not take its new name: $(desk BIBO)"

# Option and Command held (Alt and Ctrl), a drag to the right scales the desk's library objects as the mouse goes:
# 100 pixels make them half as large again. The wheel, with the middle button held, scales the one under the mouse
# by 1.05 a notch; without the button it leaves it alone; its menu's Natural Size gives it its own size back.
front
xdotool mousemove "$dx" "$dy"; sleep 0.3
xdotool keydown ctrl keydown alt; sleep 0.2
xdotool mousedown 1; sleep 0.2
for i in $(seq 1 10); do xdotool mousemove $((dx + 10 * i)) "$dy"; sleep 0.05; done
sleep 0.3
xdotool mouseup 1; sleep 0.2
xdotool keyup alt keyup ctrl
waitlog "test-hook deskobject 1 BIBO icon .* size 48 name" 50 || fail "Option-Command and a drag did not scale the snippet live: $(desk BIBO)"
read -r dx dy <<<"$(desk BIBO | awk '{print $6, $7}')"
xdotool mousemove "$dx" "$dy"; sleep 0.3
xdotool click 4; sleep 0.5
desk BIBO | grep -q " size 48 name" || fail "the wheel without the middle button scaled the snippet: $(desk BIBO)"
xdotool mousedown 2; sleep 0.2
xdotool click 4; sleep 0.2
xdotool mouseup 2
waitlog "test-hook deskobject 1 BIBO icon .* size 50 name" 50 || fail "the wheel with the middle button held did not scale the snippet: $(desk BIBO)"
click_at "$dx" "$dy" 3
popup_choose "Desk Object" "Natural Size"
waitlog "test-hook deskobject 1 BIBO icon .* size 32 name" 50 || fail "Natural Size did not give the snippet its size back: $(desk BIBO)"
read -r dx dy <<<"$(desk BIBO | awk '{print $6, $7}')"

# Its menu makes a block of it, under the name typed in the dialog that asks for one: the block lies on the desk
# beside it, framed in red. A block's menu makes no block of it; deleted from that menu, it goes.
front
click_at "$dx" "$dy" 3
popup_choose "Desk Object" "Make a Block…"
modal_wait "Block Name"
keys ctrl+a
xdotool type --delay 40 "Stairs"
modal_click "Block Name" "OK"
modal_closed "Block Name"
waitlog "test-hook deskobject 2 BLOK icon .* name Stairs$" 50 || fail "Make a Block put no block on the desk: $(desk BLOK)"
read -r kx ky <<<"$(desk BLOK | awk '{print $6, $7}')"
shot_until '[ "$(count_colour "$home/block.png" $((kx - 20)) $((ky - 20)) 40 40 255 0 0 40)" -gt 20 ]' "$home/block.png"
red=$(count_colour "$home/block.png" $((kx - 20)) $((ky - 20)) 40 40 255 0 0 40)
echo "the block's icon at $kx $ky: $red pixels of its red frame"
[ "$red" -gt 20 ] || fail "the block is not drawn on the desk framed in red"
front
click_at "$kx" "$ky" 3
popup_choose "Desk Object" "Delete"
[ "$(menu_item_line "Desk Object" "Make a Block…" | cut -f5)" = "disabled" ] || fail "a block's menu offers to make a block of it: $(menu_item_line "Desk Object" "Make a Block…")"
desk_count_is 2 || fail "the block deleted from its menu is still on the desk"

# Onto layer 2's icon: it goes into that layer, one undo step.
# While it is held over the icon, the icon is framed in blue (the mouse at the icon's bottom-right corner, the
# picture that follows it leaves the icon's left and top edges in sight).
front
read -r lx ly <<<"$(icon 2)"
xdotool mousemove "$dx" "$dy"; sleep 0.3
xdotool mousedown 1; sleep 0.2
for i in $(seq 1 20); do xdotool mousemove $((dx + (lx + 9 - dx) * i / 20)) $((dy + (ly + 6 - dy) * i / 20)); sleep 0.04; done
xdotool mousemove $((lx + 8)) $((ly + 6))
shot_until '[ "$(count_colour "$home/over.png" $((lx - 16)) $((ly - 14)) 32 28 25 89 230 40)" -gt 30 ]' "$home/over.png"
xdotool mouseup 1
framed=$(count_colour "$home/over.png" $((lx - 16)) $((ly - 14)) 32 28 25 89 230 40)
echo "layer 2's icon under the dragged snippet: $framed pixels of its blue frame"
[ "$framed" -gt 30 ] || fail "the layer icon under the dragged snippet is not framed"
waitlog "^test-hook layers: .* 2:$((n2 + n0))/" 50 || fail "the snippet dropped on layer 2 did not go into it: $(grep '^test-hook layers:' "$home/log" | tail -1)"
[ "$(nodes 0)" = "$n0" ] || fail "layer 0 changed with the drop on layer 2"
[ "$(desk_count)" = 2 ] || fail "the snippet left the desk when it was inserted"
win_focus "$main"
keys ctrl+z
waitlog "^test-hook layers: .* 2:$n2/" 50 || fail "Ctrl+Z did not take the insertion back"

# Onto the drawing window: into the current layer, following the mouse until a click.
read -r l t r b <<<"$(grep "test-hook drawing " "$home/log" | tail -1 | awk "{print \$3, \$4, \$5, \$6}")"
[ -n "$b" ] || { l=300; t=200; r=1200; b=800; }
front
drag_to "$dx" "$dy" $(((l + r) / 2)) $(((t + b) / 2))
waitlog "^test-hook layers: 0:$((2 * n0))/" 50 || fail "the snippet dropped on the drawing did not go into the current layer"
xdotool mousemove $(((l + r) / 2 + 40)) $(((t + b) / 2 + 30)); sleep 0.5
xdotool mousemove $(((l + r) / 2 + 80)) $(((t + b) / 2 + 60)); sleep 0.5
xdotool click 1
sleep 1
keys Escape
sleep 1
[ "$(nodes 0)" = "$((2 * n0))" ] || fail "the snippet put down by the click did not stay: $(nodes 0) nodes"

# Onto the trash: it leaves the desk.
front
drag_to "$dx" "$dy" $(grep "test-hook trash " "$home/log" | tail -1 | awk '{print $3, $4}')
desk_count_is 1 || fail "the snippet dropped on the trash is still on the desk"

# While the toolbars are customised, the icon area's second button (Open) dragged onto the desk stays there as a
# button; the dialog closed, a click on it runs its command: Open asks first whether to save the changed document
# (Cancel keeps it open).
win_focus "$main"
menu_choose "Window" "=tcus"
modal_wait "Customise the Toolbars"
waitlog "test-hook control Icon " 50 || fail "the customisation dialog's icon area is not reported"
read -r il it _ _ <<<"$(grep "test-hook control Icon " "$home/log" | tail -1 | cut -d' ' -f4-)"
read -r wl wt _ _ <<<"$(grep "test-hook layerwin" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
drag_to $((il + 4 + 23 + 11)) $((it + 4 + 11)) $((wl + 200)) $((wt + 30))
waitlog "test-hook deskobject 1 BUTN icon" 50 || fail "the button dragged from the icon area is not on the desk"
modal_click "Customise the Toolbars" "Close"
modal_closed "Customise the Toolbars"
read -r bx by <<<"$(desk BUTN | awk '{print $6, $7}')"
echo "the Open button lies on the desk at $bx $by"
shot_until '[ "$(count_drawn "$home/button.png" $((bx - 10)) $((by - 10)) 20 20)" -gt 30 ]' "$home/button.png"
drawn=$(count_drawn "$home/button.png" $((bx - 10)) $((by - 10)) 20 20)
echo "the button's face: $drawn pixels drawn"
[ "$drawn" -gt 30 ] || fail "the button on the desk shows no icon"
front
click_at "$bx" "$by"
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_closed "vornik"
[ "$(nodes 0)" = "$((2 * n0))" ] || fail "the document changed when Open was cancelled"

# The points of view's combo kept on the desk: a click pops the points of view up; "Closer" chosen there is the view.
scale() { grep "test-hook view scale" "$home/log" | tail -1 | awk '{print $NF}'; }
s0=$(scale)
read -r cx cy <<<"$(grep "test-hook deskobject 0 BUTN" "$home/log" | tail -1 | awk '{print $6, $7}')"
shown=$(grep -c "^test-hook menushown" "$home/log")
front
click_at "$cx" "$cy"
for _ in $(seq 1 50); do [ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
[ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] || fail "a click on the desk's points-of-view combo popped nothing up"
item=$(grep "^test-hook menuitem	.*	Closer	" "$home/log" | tail -1)
[ -n "$item" ] || fail "the points of view's pop-up does not hold \"Closer\""
click_at $(echo "$item" | cut -f6)
for _ in $(seq 1 50); do [ "$(scale)" != "$s0" ] && break; sleep 0.1; done
echo "view scale $s0, after choosing \"Closer\" on the desk's combo $(scale)"
awk -v a="$s0" -v b="$(scale)" 'BEGIN { exit !(b > 1.9 * a && b < 2.1 * a) }' || fail "the point of view chosen on the desk is not the view"

echo "desk objects: snippet made, inserted into a layer and undone, dropped on the drawing, thrown away; a button put on the desk and fired"
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit

# Started again, the desk comes back from the environment with its two buttons.
: >"$home/log"
app_start desk-objects
waitlog "test-hook layerdesk 2" 100 || fail "the desk did not come back from the environment: $(grep "test-hook layerdesk" "$home/log" | tail -1)"
waitlog "test-hook deskobject 1 BUTN .* name " 100 || fail "the desk's Open button did not come back"
waitlog "test-hook deskobject 0 BUTN .* size 15[0-9] " 100 || fail "the desk's points-of-view combo did not come back"
app_quit

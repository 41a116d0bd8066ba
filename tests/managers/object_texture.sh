#!/usr/bin/env bash
# The texture of an object as a user gives it, under a virtual display with a window manager: two boxes "Chair" and
# "Table" lie apart in a fixture document, shown in the top view by its button; a folder of two pictures is taken into the image pool from its own menu. With
# both boxes selected, the object manager's Data tab lists them; Table is chosen in its list and a picture dragged
# from the pool onto the texture well becomes Table's texture (the screenshot shows it in the well). The best frame
# gives Table its "UV_snap" (the 3D view then shows the picture on Table, not on Chair), the cylindrical map and the Fit button set the U scale from the picture's proportions,
# a wheel notch steps it; Copy, then Chair chosen and Paste, give Chair the same texture and mapping; an Alt-click
# on the well opens the picture's file in the system's application (a stand-in opener records it), a Ctrl-click
# takes Chair's texture away. The picture then leaves the pool and its file moves: showing Table again asks for the
# missing picture, "Locate…" and the file panel find it at its new place; once more, "Skip" leaves Table its
# texture with the well marking it missing, and Fit says once that the picture's file cannot be found. The
# render-textures box follows a click.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool import convert openbox; do command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"; done

pics=$home/pics
mkdir -p "$pics" "$home/moved" "$home/bin"
convert -size 200x100 xc:"rgb(220,30,30)" "$pics/wall.png"
convert -size 64x64 xc:"rgb(30,30,220)" "$pics/tile.png"
# The system's opener, standing in for an image viewer: it records what it was asked to open.
cat >"$home/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$1" >>"$home/opened"
EOF
chmod +x "$home/bin/xdg-open"
export PATH=$home/bin:$PATH

# The window manager without its alt bindings: the Alt-click belongs to the program.
python3 - /etc/xdg/openbox/rc.xml "$home/rc.xml" <<'PY'
import re, sys
s = open(sys.argv[1]).read()
s = re.sub(r'<mousebind button="A-[^"]*"[^>]*>.*?</mousebind>', '', s, flags=re.S)
open(sys.argv[2], 'w').write(s)
PY
openbox --sm-disable --config-file "$home/rc.xml" >"$home/wm.log" 2>&1 &
wm=$!
for _ in $(seq 1 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

ctl() { grep "test-hook objctl $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
ctl_at() { grep "test-hook objctl $1 " "$home/log" | tail -1 | awk -v dx="$2" -v dy="$3" '{print $6 + dx, $7 + dy}'; }
tab() { grep "test-hook objtab $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }  # the middle of tab $1 (from 1)
ctl_box() { grep "test-hook objctl $1 " "$home/log" | tail -1 | awk '{print $6, $7, $8, $9}'; }
store() { grep "test-hook objdbstore $1:" "$home/log" | tail -1; }
image_at() { grep "test-hook image [0-9]* $1 " "$home/log" | tail -1 | awk '{print $(NF-3), $(NF-2)}'; }
drag_to() {  # from x y to x y, pressed and moved as a hand does
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.2
  for i in $(seq 1 20); do xdotool mousemove $(($1 + ($3 - $1) * i / 20)) $(($2 + ($4 - $2) * i / 20)); sleep 0.04; done
  sleep 0.3
  xdotool mouseup 1
}
choose_in() {  # a pop-up control, the keys that reach the item
  click_at $(ctl "$1")
  sleep 0.5
  # shellcheck disable=SC2086
  keys $2
  sleep 0.3
}

cp "$(dirname "$0")/../data/documents/chair-and-table.vrxx" "$home/chair-and-table.vrxx"
app_start object-texture "$home/chair-and-table.vrxx"
# The top view by its button, until the cubes are placed in it.
read -r vx vy < <(grep -o "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
click_at "${vx:-0}" "${vy:-0}"
waitlog "test-hook cubes placed in view 1$" || fail "the top view button did not show the top view"
menu_choose "Window" "Image Pool"
waitlog "test-hook poolwin" 50 || fail "the Window menu did not show the image pool"
pool=$(win_wait "^Image$")
xdotool windowmove "$pool" 20 760
xdotool windowsize "$pool" 600 260
sleep 1
read -r left top _ _ <<<"$(grep "test-hook poolwin" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
seen=$(grep -c "^test-hook menushown	Image Pool\$" "$home/log")
click_at $((left + 300)) $((top + 40)) 3
for _ in $(seq 1 50); do [ "$(grep -c "^test-hook menushown	Image Pool\$" "$home/log")" -gt "$seen" ] && break; sleep 0.1; done
click_at $(menu_item_line "Image Pool" "Add the Images of a Folder…" | cut -f6)
panel "Choose a folder of images" "$pics"
waitlog "Image pool: 2 images imported, 2 in the pool" 100 || fail "the folder's pictures were not imported"
waitlog "test-hook image [0-9]* wall.png " 30 || fail "the pool does not show wall.png"

menu_choose "Window" "Object Manager"
waitlog "test-hook objmgr shown panel 0" 50 || fail "the Window menu did not show the object manager"
waitlog "test-hook objrow 2 Table plain" 50 || fail "the tree does not list the layer's objects"
win_focus "$main"
keys ctrl+a
waitlog "test-hook objrow 2 Table bold" 30 || fail "Select All did not select the boxes"
# The Data tab.
click_at $(tab 5)
waitlog "test-hook objmgr shown panel 3" 30 || fail "the Data tab did not show the database panel"
waitlog "test-hook objdb objects: Chair Table rubrics:" 30 || fail "the Data tab does not list both boxes"
waitlog "test-hook objctl TxtI " 30 || fail "the Data tab shows no texture well"
choose_in DObj "Home Down Return"
waitlog "test-hook objdbstore Table:" 30 || fail "Table was not chosen in the list"
grep -q "test-hook objtexture - missing 0 " "$home/log" || fail "the well is not empty at first"

# A picture of the pool dropped on the well: Table's texture, drawn in the well.
read -r wx wy ww wh <<<"$(ctl_box TxtI)"
before=$(mktemp --suffix=.png -p "$home"); shot "$before"
[ "$(count_colour "$before" "$wx" "$wy" "$ww" "$wh" 220 30 30 12)" -lt 20 ] || fail "the well shows red before the drop"
drag_to $(image_at wall.png) $((wx + ww / 2)) $((wy + wh / 2))
waitlog "test-hook objdbstore Table: .*TAVREL/Texture=wall.png " 50 || fail "the dropped picture did not become Table's texture"
waitlog "test-hook objtexture wall.png missing 0 .* file $pics/wall.png" 30 || fail "the well does not hold the dropped picture"
shot_until '[ "$(count_colour "$home/dropped.png" "$wx" "$wy" "$ww" "$wh" 220 30 30 12)" -gt 1200 ]' "$home/dropped.png"
red=$(count_colour "$home/dropped.png" "$wx" "$wy" "$ww" "$wh" 220 30 30 12)
echo "red pixels in the well after the drop: $red"
[ "$red" -gt 1200 ] || fail "the well does not draw the picture ($red pixels)"

# The best frame, then the cylindrical map and the U scale from the picture's proportions (200 x 100, twice the V
# scale), one wheel notch up on it.
click_at $(ctl Best)
waitlog "test-hook objdbstore Table: .* snaps: UV_snap$" 30 || fail "the best frame did not give Table its UV_snap"
# The 3D view shows the picture on Table's facets (the selection let go first, so that its highlight leaves
# them their colours), none of it on Chair's.
read -r tx1 ty1 tx2 ty2 <<<"$(grep "test-hook cube Table " "$home/log" | tail -1 | awk '{print $4, $5, $6, $7}')"
read -r cx1 cy1 cx2 cy2 <<<"$(grep "test-hook cube Chair " "$home/log" | tail -1 | awk '{print $4, $5, $6, $7}')"
read -r dl dt dr db <<<"$(grep "test-hook drawing" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
win_focus "$main"
click_at $((dr - 40)) $((db - 40))
waitlog "test-hook objsel [0-9]* nodes 0 " 30 || fail "a click beside the boxes did not let the selection go"
menu_choose "Render" "=opgl"
waitlog "test-hook render 11" 50 || fail "the 3D view did not come"
for _ in $(seq 1 40); do
  shot "$home/textured.png"
  on_table=$(count_colour "$home/textured.png" "$tx1" "$ty2" $((tx2 - tx1)) $((ty1 - ty2)) 220 30 30 40)
  [ "$on_table" -gt $(((tx2 - tx1) * (ty1 - ty2) / 2)) ] && break
  sleep 0.25
done
on_chair=$(count_colour "$home/textured.png" "$cx1" "$cy2" $((cx2 - cx1)) $((cy1 - cy2)) 220 30 30 40)
echo "pixels of the picture's red in the 3D view: $on_table on Table, $on_chair on Chair"
[ "$on_table" -gt $(((tx2 - tx1) * (ty1 - ty2) / 2)) ] || fail "the 3D view does not show the picture on Table ($on_table pixels)"
[ "$on_chair" -lt 20 ] || fail "the 3D view shows Table's picture on Chair ($on_chair pixels)"
# Back to the drawing, both boxes selected and Table chosen again.
menu_choose "Render" "=wirf"
waitlog "test-hook render 0" 50 || fail "the wireframe did not come back"
win_focus "$main"
keys ctrl+a
waitlog "test-hook objdb objects: Chair Table rubrics:" 30 || fail "Select All did not list both boxes again"
choose_in DObj "Home Down Return"
waitlog "test-hook objdbstore Table:" 30 || fail "Table was not chosen in the list again"
choose_in MapT "Home Down Return"
waitlog "test-hook objdbstore Table: .*TAVREL/MapType=2 " 30 || fail "the cylindrical map was not written"
click_at $(ctl PctU)
waitlog "test-hook objdbstore Table: .*TAVREL/U_scale=2.000 " 30 || fail "Fit did not set the U scale from the picture"
xdotool mousemove $(ctl TScU); sleep 0.3; xdotool click 4
waitlog "test-hook objdbstore Table: .*TAVREL/U_scale=2.010 " 30 || fail "a wheel notch did not step the U scale by 0.01"

# Copied, then pasted on Chair: the same texture and mapping.
click_at $(ctl TCpy)
sleep 0.3
choose_in DObj "Home Return"
waitlog "test-hook objdbstore Chair:" 30 || fail "Chair was not chosen in the list"
waitlog "test-hook objtexture - missing 0 " 30 || fail "the well did not follow Chair"
click_at $(ctl TPst)
waitlog "test-hook objdbstore Chair: .*TAVREL/Texture=wall.png TAVREL/MapType=2 TAVREL/U_scale=2.010 TAVREL/V_scale=1.000" 30 ||
  fail "Paste did not give Chair the texture copied: $(store Chair)"

# Alt-click: the picture's file opened by the system's opener; Ctrl-click: Chair's texture taken away.
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)); sleep 0.3
xdotool keydown alt; sleep 0.3; xdotool click 1; sleep 0.3; xdotool keyup alt
for _ in $(seq 1 50); do grep -q "wall.png" "$home/opened" 2>/dev/null && break; sleep 0.1; done
grep -q "file://$pics/wall.png" "$home/opened" 2>/dev/null || fail "the Alt-click did not open the picture's file: $(cat "$home/opened" 2>/dev/null)"
xdotool keydown ctrl; sleep 0.3; xdotool click 1; sleep 0.3; xdotool keyup ctrl
waitlog "test-hook objdbstore Chair: .*TAVREL/Texture=- TAVREL/MapType=- TAVREL/U_scale=- " 30 || fail "the Ctrl-click did not take the texture away: $(store Chair)"
grep -q "test-hook objdbstore Table: .*TAVREL/Texture=wall.png " "$home/log" || fail "Table lost its texture"

# The render-textures box follows a click.
render=$(grep "test-hook objtexture " "$home/log" | tail -1 | sed 's/.* render \([01]\) .*/\1/')
click_at $(ctl RTxt)
waitlog "test-hook objtexture .* render $((1 - render)) " 30 || fail "the render-textures box did not follow the click"

# The picture leaves the pool (dropped on its trash) and its file moves away: showing Table again asks for it.
read -r tx ty <<<"$(grep "test-hook pooltrash" "$home/log" | tail -1 | awk '{print $3, $4}')"
drag_to $(image_at wall.png) "$tx" "$ty"
waitlog "test-hook poolwin .* images 1$" 50 || fail "the picture dropped on the trash is still in the pool"
mv "$pics/wall.png" "$home/moved/wall.png"
choose_in DObj "Home Down Return"
modal_wait "Missing Texture"
modal_click "Missing Texture" "Locate…"
modal_closed "Missing Texture"
panel "Choose an image" "$home/moved/wall.png"
waitlog "test-hook objtexture wall.png missing 0 .* file $home/moved/wall.png" 50 || fail "the picture found at its new place is not in the well"
waitlog "test-hook poolwin .* images 2$" 50 || fail "the picture found again did not join the pool"
shot_until '[ "$(count_colour "$home/found.png" "$wx" "$wy" "$ww" "$wh" 220 30 30 12)" -gt 1200 ]' "$home/found.png"
red=$(count_colour "$home/found.png" "$wx" "$wy" "$ww" "$wh" 220 30 30 12)
[ "$red" -gt 1200 ] || fail "the well does not draw the picture found again ($red pixels)"

# Once more out of the pool and moved: Skip leaves Table its texture, marked missing in the well.
read -r tx ty <<<"$(grep "test-hook pooltrash" "$home/log" | tail -1 | awk '{print $3, $4}')"
drag_to $(image_at wall.png) "$tx" "$ty"
waitlog "test-hook poolwin .* images 1$" 50 || fail "the picture dropped on the trash again is still in the pool"
mv "$home/moved/wall.png" "$home/wall-gone.png"
choose_in DObj "Home Return"
waitlog "test-hook objdbstore Chair:" 30 || fail "Chair was not chosen again"
choose_in DObj "Home Down Return"
modal_wait "Missing Texture"
modal_click "Missing Texture" "Skip"
modal_closed "Missing Texture"
waitlog "test-hook objtexture wall.png missing 1 " 30 || fail "the skipped texture is not marked missing"
grep "test-hook objdbstore Table:" "$home/log" | tail -1 | grep -q "TAVREL/Texture=wall.png " || fail "Skip took Table's texture away"
# Fit with the picture missing: one sheet says that its file cannot be found, OK leaves the U scale as it was.
scale=$(grep "test-hook objdbstore Table:" "$home/log" | tail -1 | grep -o "TAVREL/U_scale=[^ ]*")
sheets=$(grep -c "^Sheet shown: " "$home/log")
click_at $(ctl PctU)
waitlog "^Sheet shown: Texture$" 30 || fail "Fit without the picture's file said nothing"
sheet_ok
waitlog "^Alert: Texture — The texture file cannot be found\. \[answered: OK\]" 30 || fail "the sheet was not answered by OK"
win_gone " — Vornik$"
sleep 1
[ "$(grep -c "^Sheet shown: " "$home/log")" -eq $((sheets + 1)) ] ||
  fail "Fit without the picture's file was told more than once: $(grep "^Sheet shown: " "$home/log" | tail -2 | tr '\n' '|')"
grep "test-hook objdbstore Table:" "$home/log" | tail -1 | grep -qF "$scale " || fail "the refused Fit changed the U scale"

win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
echo "the texture well takes a picture, frames and scales it, copies it, opens its file, forgets it and finds it again"

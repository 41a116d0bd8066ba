#!/usr/bin/env bash
# The desks as a user meets them, under a virtual display with a window manager, over a document of one box. The
# user's environment keeps a palette on the layer window's desk: it is shown there, and dragged onto the drawing
# window it becomes the current palette, its own menu enlarges it. The image pool is shown from the Window menu; the
# images of a folder of twenty pictures (with a subfolder, a PDF, a 1 x 100000 strip, a truncated PNG and a text file
# named like a JPEG beside them) are imported from the menu of a right click, the damaged ones left out one by one;
# the thumbnails are on the screen, arranged in rows. One of them dragged onto the texture well of the object
# manager's Data tab becomes the box's texture, and the 3D view shows it on the box; the box taken onto the layer
# desk in that view is shown enlarged as the 3D view renders it. An image dragged onto the drawing window becomes an image
# dimension that shows it, and onto the dimension palette it goes into its image well; one is renamed from its own menu (the file on disk follows; the name of another picture first, then a name of dots, which alerts refuse each for its reason), one dropped on the trash (it
# goes; once the trash is locked from the menu, another stays). Started again, the pool shows the same images at the
# same places from the environment file, and the layer desk its palette. A folder of a thousand photographs is
# imported and stopped part way by Escape; the program's peak memory is shown.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
tests=$2
for tool in xdotool import convert openbox; do command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"; done

pics=$home/pics
mkdir -p "$pics/sub"
for i in $(seq 1 20); do
  n=$(printf %02d "$i")
  ext=png; [ $((i % 3)) = 0 ] && ext=jpg
  convert -size $((60 + i * 10))x$((40 + (i % 5) * 20)) xc:"rgb($((i * 12)),$((250 - i * 10)),90)" "$pics/pic$n.$ext"
done
# The fifth is named beyond the old Western letters: it is shown by its name as written.
five="pic05 Бюро 事务所 ł.png"
mv "$pics/pic05.png" "$pics/$five"
python3 - "$pics/strip.png" <<'PY'
import struct, sys, zlib
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
raw = b"".join(b"\x00\xff\x00\x00" for _ in range(100000))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 100000, 8, 2, 0, 0, 0))
open(sys.argv[1], "wb").write(png + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
convert -size 300x300 plasma:fractal "$home/whole.png"
head -c 2000 "$home/whole.png" >"$pics/truncated.png"
echo "not a picture" >"$pics/fake.jpg"
printf '%%PDF-1.4\n' >"$pics/document.pdf"
convert -size 50x50 xc:blue "$pics/sub/inside.png"

pool_line() { grep "test-hook poolwin" "$home/log" | tail -1; }
# The images with their icons' places from the pool's left and bottom edges.
placed() {
  read -r pl _ _ pb <<<"$(pool_line | awk '{print $3, $4, $5, $6}')"
  grep "test-hook image [0-9]* " "$home/log" | tail -"$1" | awk -v l="$pl" -v b="$pb" '{print $4, $(NF-3) - l, $(NF-2) - b}' | sort
}
image_line() { grep "test-hook image $1 " "$home/log" | tail -1; }
drag_to() {  # from x y to x y, pressed and moved as a hand does
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.2
  for i in $(seq 1 20); do xdotool mousemove $(($1 + ($3 - $1) * i / 20)) $(($2 + ($4 - $2) * i / 20)); sleep 0.04; done
  sleep 0.3
  xdotool mouseup 1
}

mkdir -p "$XDG_DATA_HOME/vornik"
VORNIK_DESK_ENV_FILE=$XDG_DATA_HOME/vornik/UserEnvV19_00.env QT_QPA_PLATFORM=offscreen "$tests" \
  --gtest_filter=DeskFixture.* >"$home/made" 2>&1 || { cat "$home/made"; fail "the environment was not made"; }
unset QT_QPA_PLATFORM
box_obj "$home/box.obj" -1 -1 0 1 1 1
sed -i '0,/^f /s//g Crate\nf /' "$home/box.obj"   # the box's faces make the object "Crate"
wm_start
app_start image-pool "$home/box.obj"
# The reader asks whether to turn a Y-up model: Cancel keeps it as it is.
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_closed "vornik"
waitlog "^Opened $home/box.obj" 100 || fail "the box was not opened"

# The palette on the layer desk, dragged onto the drawing window: its colours become the current ones.
waitlog "test-hook deskobject 0 PALO icon" 50 || fail "the layer window does not show the palette of its desk"
read -r px py <<<"$(grep "test-hook deskobject 0 " "$home/log" | tail -1 | awk '{print $6, $7}')"
shot "$home/desk.png"
[ "$(count_colour "$home/desk.png" $((px - 24)) $((py - 24)) 48 48 10 200 30 12)" -gt 4 ] ||
  fail "the palette's colours are not drawn on the layer desk"
read -r dl dt dr db <<<"$(grep "test-hook drawing" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
grep -q "test-hook palette 10 200 30" "$home/log" && fail "the palette is current before it was dropped"
drag_to "$px" "$py" $(((dl + dr) / 2)) $(((dt + db) / 2))
waitlog "test-hook palette 10 200 30" 50 || fail "the palette dropped on the drawing window did not become current"
# Its own menu (a right click on it) enlarges it on the desk.
click_at "$px" "$py" 3
popup_choose "Desk Object" "Enlarge"
waitlog "test-hook deskobject 0 PALO icon .* size 62" 50 || fail "the palette was not enlarged from its menu"
# Held after a double click, it is shown enlarged, 160 pixels a side, until the button is released.
xdotool mousemove "$px" "$py" click 1 mousedown 1
waitlog "test-hook enlarged .* 160 160" 50 || fail "the palette held after a double click is not shown enlarged"
read -r ex ey _ _ <<<"$(grep "test-hook enlarged" "$home/log" | tail -1 | awk '{print $3, $4}')"
shot "$home/bigpalette.png"
xdotool mouseup 1
[ "$(count_colour "$home/bigpalette.png" "$ex" "$ey" 160 160 10 200 30 12)" -gt 40 ] || fail "the enlarged palette does not show its colours"
# Released, the enlarged palette goes (the state logged last, which ends with the palette's colours, shows none);
# the next press comes later than a double click's.
enlarged_shown() { awk '/^test-hook palette / { e = (prev ~ /^test-hook enlarged /) } { prev = $0 } END { exit !e }' "$home/log"; }
for _ in $(seq 1 50); do enlarged_shown || break; sleep 0.1; done
enlarged_shown && fail "the enlarged palette stayed after the button was released"
sleep 1
# Dragged 40 pixels to the right inside the layer window, it stays there. On a loaded machine the press may still
# come within a double click of the last release: then the drag is made once more, as a user would.
read -r px py <<<"$(grep "test-hook deskobject 0 " "$home/log" | tail -1 | awk '{print $6, $7}')"
drag_to "$px" "$py" $((px + 40)) "$py"
if ! waitlog "test-hook deskobject 0 PALO icon $((px + 40)) $py " 30; then
  sleep 1
  read -r qx qy <<<"$(grep "test-hook deskobject 0 " "$home/log" | tail -1 | awk '{print $6, $7}')"
  [ "$qx $qy" = "$px $py" ] && drag_to "$px" "$py" $((px + 40)) "$py"
fi
waitlog "test-hook deskobject 0 PALO icon $((px + 40)) $py " 50 ||
  fail "the palette dragged on the layer desk did not move: $(grep "test-hook deskobject 0 " "$home/log" | tail -1)"
menu_choose "Window" "Image Pool"
waitlog "test-hook poolwin" 50 || fail "the Window menu did not show the image pool"
pool=$(win_wait "^Image$")
xdotool windowsize "$pool" 700 260
sleep 1
read -r left top right bottom <<<"$(pool_line | awk '{print $3, $4, $5, $6}')"
[ $((right - left)) -ge 600 ] || fail "the pool did not take its new size: $(pool_line)"

# The folder, from the pool's own menu.
click_at $((left + 300)) $((top + 40)) 3
popup_seen=$(grep -c "^test-hook menushown	Image Pool\$" "$home/log")
popup_choose "Image Pool" "Add the Images of a Folder…"
panel "Choose a folder of images" "$pics"
waitlog "Image pool: 20 images imported, 20 in the pool" 150 || fail "the folder's twenty pictures were not imported: $(grep 'Image pool:' "$home/log")"
sleep 1
pool_line
for bad in strip.png truncated.png fake.jpg document.pdf inside.png; do
  grep -q "test-hook image [0-9]* $bad " "$home/log" && fail "$bad was taken into the pool"
done
shot "$home/pool.png"
read -r left top right bottom <<<"$(pool_line | awk '{print $3, $4, $5, $6}')"
drawn=$(count_drawn "$home/pool.png" "$left" "$top" $((right - left)) $((bottom - top)))
echo "pixels drawn in the pool: $drawn"
[ "$drawn" -gt 9000 ] || fail "the thumbnails are not on the screen ($drawn pixels)"
# Arranged in rows from the bottom: the first image right of the trash, near the bottom edge.
read -r x0 y0 <<<"$(image_line 0 | awk '{print $(NF-3), $(NF-2)}')"
[ "$x0" -gt $((left + 30)) ] && [ "$y0" -gt $((bottom - 60)) ] || fail "the first image is not at the bottom left: $(image_line 0)"
# The colour of picture 5 (rgb(60,200,90)) under its icon.
read -r x4 y4 <<<"$(grep "test-hook image [0-9]* $five " "$home/log" | tail -1 | awk '{print $(NF-3), $(NF-2)}')"
[ "$(count_colour "$home/pool.png" $((x4 - 4)) $((y4 - 4)) 8 8 60 200 90)" -gt 40 ] || fail "pic05's thumbnail is not shown at its icon"

# The box's object, chosen in the object manager's Data tab, takes pic20 (rgb(240,50,90)) dragged from the pool onto
# the tab's texture well; once the well's best frame lays it on, the 3D view shows the picture on the box.
ctl() { grep "test-hook objctl $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
ctl_at() { grep "test-hook objctl $1 " "$home/log" | tail -1 | awk -v dx="$2" -v dy="$3" '{print $6 + dx, $7 + dy}'; }
tab() { grep "test-hook objtab $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }  # the middle of tab $1 (from 1)
menu_choose "Window" "Object Manager"
waitlog "test-hook objmgr shown panel 0" 50 || fail "the Window menu did not show the object manager"
waitlog "test-hook objctl OTab " 50 || fail "the object manager shows no tabs"
xdotool windowmove "$(win_at $(ctl OTab))" 1000 450   # clear of the pool
for _ in $(seq 1 50); do [ "$(ctl OTab | cut -d' ' -f1)" -gt 1000 ] && break; sleep 0.1; done
[ "$(ctl OTab | cut -d' ' -f1)" -gt 1000 ] || fail "the object manager did not move away from the pool"
win_focus "$main"
keys ctrl+a
waitlog "test-hook objsel [0-9]* nodes 8 objects: Crate" 30 || fail "Select All did not select the box"
click_at $(tab 5)
waitlog "test-hook objmgr shown panel 3" 30 || fail "the Data tab did not show the database panel"
waitlog "test-hook objdb objects: Crate rubrics:" 30 || fail "the Data tab does not list the box's object"
waitlog "test-hook objctl TxtI " 30 || fail "the Data tab shows no texture well"
click_at $(ctl DObj); sleep 0.5; keys Home Return
waitlog "test-hook objdbstore Crate:" 30 || fail "the box's object was not chosen in the list"
read -r wx wy ww wh <<<"$(grep "test-hook objctl TxtI " "$home/log" | tail -1 | awk '{print $6, $7, $8, $9}')"
drag_to $(image_line "[0-9]* pic20.png" | awk '{print $(NF-3), $(NF-2)}') $((wx + ww / 2)) $((wy + wh / 2))
waitlog "test-hook objdbstore Crate: .*TAVREL/Texture=pic20.png " 50 || fail "the picture dropped on the well did not become the box's texture"
click_at $(ctl Best)
waitlog "test-hook objdbstore Crate: .* snaps: UV_snap$" 30 || fail "the best frame did not lay the picture on the box"
read -r dl dt dr db <<<"$(grep "test-hook drawing" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
win_focus "$main"
click_at $((dl + 30)) $((db - 30))   # beside the box: the selection's highlight leaves the facets their colours
waitlog "test-hook objsel [0-9]* nodes 0 " 30 || fail "a click beside the box did not let the selection go"
menu_choose "Render" "=opgl"
waitlog "test-hook render 11" 50 || fail "the 3D view did not come"
for _ in $(seq 1 40); do   # until the frame with the picture is on the screen
  shot "$home/textured.png"
  textured=$(count_colour "$home/textured.png" "$dl" "$dt" $((dr - dl)) $((db - dt)) 240 50 90 40)
  [ "$textured" -gt 5000 ] && break
  sleep 0.25
done
echo "pixels of pic20's colour on the box in the 3D view: $textured"
[ "$textured" -gt 5000 ] || fail "the 3D view does not show the picture on the box ($textured pixels)"
# Taken in the 3D view, the box goes on the layer window's desk as a model snippet that keeps that view: held after
# a double click, it is shown enlarged as the 3D view renders it (its scene built for it alone), the picture on it.
menu_choose "Layers" "=obDB"
waitlog "test-hook deskobject 1 BIBO icon" 50 || fail "the Layers menu put no model snippet on the desk"
read -r sx sy <<<"$(grep "test-hook deskobject 1 BIBO" "$home/log" | tail -1 | awk '{print $6, $7}')"
builds=$(grep -c "^3D view: scene built" "$home/log")
seen=$(grep -c "test-hook enlarged" "$home/log")
win_focus "$(win_wait "^Layers$")"
xdotool mousemove "$sx" "$sy" click 1 mousedown 1
for _ in $(seq 1 50); do [ "$(grep -c "test-hook enlarged" "$home/log")" -gt "$seen" ] && break; sleep 0.1; done
[ "$(grep -c "test-hook enlarged" "$home/log")" -gt "$seen" ] || { xdotool mouseup 1; fail "the snippet held after a double click is not shown enlarged"; }
read -r ex ey ew eh <<<"$(grep "test-hook enlarged" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
shot_until '[ "$(count_colour "$home/enlargedsnippet.png" "$ex" "$ey" "$ew" "$eh" 240 50 90 40)" -gt $((ew * eh / 20)) ]' \
  "$home/enlargedsnippet.png"
xdotool mouseup 1
[ "$(grep -c "^3D view: scene built" "$home/log")" -gt "$builds" ] || fail "the enlarged snippet was not rendered by the 3D view"
onsnippet=$(count_colour "$home/enlargedsnippet.png" "$ex" "$ey" "$ew" "$eh" 240 50 90 40)
echo "the snippet enlarged, ${ew}x$eh: $onsnippet pixels of pic20's colour"
[ "$onsnippet" -gt $((ew * eh / 20)) ] || fail "the enlarged snippet does not show the textured box"
menu_choose "Render" "=wirf"
waitlog "test-hook render 0" 50 || fail "the wireframe did not come back"
menu_choose "Window" "Object Manager"
waitlog "test-hook objmgr hidden" 50 || fail "the object manager did not go"

# Dragged onto the drawing window, an image becomes an image dimension there: its picture is drawn.
shot "$home/nodim.png"
read -r dl dt dr db <<<"$(grep "test-hook drawing" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
before=$(count_colour "$home/nodim.png" "$dl" "$dt" $((dr - dl)) $((db - dt)) 60 200 90 6)
drag_to "$x4" "$y4" $(((dl + dr) / 2)) $(((dt + db) / 2))
waitlog "test-hook dims 1" 50 || fail "the image dropped on the drawing made no image dimension"
shot_until '[ "$(count_colour "$home/dim.png" "$dl" "$dt" $((dr - dl)) $((db - dt)) 60 200 90 6)" -gt $((before + 500)) ]' "$home/dim.png"
after=$(count_colour "$home/dim.png" "$dl" "$dt" $((dr - dl)) $((db - dt)) 60 200 90 6)
echo "pixels of pic05's colour in the drawing: $before before the drop, $after after"
[ "$after" -gt $((before + 500)) ] || fail "the dropped image is not drawn in the drawing window"

well_line() { grep "test-hook dimpalette " "$home/log" | tail -1; }
# Dragged onto the dimension palette, an image goes into its image well, named with its size.
menu_choose "Dimensions" "Dimension Palette"
waitlog "test-hook dimpalette " 50 || fail "the dimension palette did not open"
# Beside the pool, which opened at the same place.
xdotool windowmove "$(win_wait "^Dimension Palette$")" 1000 300
for _ in $(seq 1 50); do grep "test-hook dimpalette " "$home/log" | tail -1 | grep -q "dimpalette 100[0-9] " && break; sleep 0.1; done
read -r cl ct cr cb <<<"$(grep "test-hook dimpalette " "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
# Held over the image well, the image frames it in the drag highlight colour; carried on past it, the frame goes.
# The image type, from the palette's type pop-up, shows the well.
read -r tx ty <<<"$(well_line | sed 's/.* at //' | awk '{print $1, $2}')"
for _ in 1 2 3; do   # once more if the keys came before the pop-up was up
  click_at "$tx" "$ty"
  sleep 0.5
  keys Home Down Down Down Down Down Down Down Down Down Down Down Down Return   # the last kind, "Image"
  for _ in $(seq 1 30); do well_line | grep -q " type 10 " && break 2; sleep 0.1; done
done
well_line | grep -q " type 10 .* well [1-9]" || fail "the palette's image type shows no image well: $(well_line)"
read -r wl wt wr wb <<<"$(well_line | sed 's/.* well //' | awk '{print $1, $2, $3, $4}')"
[ "$wr" -gt "$wl" ] || fail "the dimension palette shows no image well: $(well_line)"
move_to() {  # held, from x y to x y in steps
  for i in $(seq 1 12); do xdotool mousemove $(($1 + ($3 - $1) * i / 12)) $(($2 + ($4 - $2) * i / 12)); sleep 0.04; done
}
xdotool mousemove "$x4" "$y4" mousedown 1
sleep 0.2
move_to "$x4" "$y4" $(((wl + wr) / 2)) $(((wt + wb) / 2))
for i in $(seq 1 50); do
  well_line | grep -q " lit 1$" && break
  xdotool mousemove $(((wl + wr) / 2 + i % 2)) $(((wt + wb) / 2)); sleep 0.1
done
well_line | grep -q " lit 1$" || fail "the image well is not lit under the dragged image: $(well_line)"
shot "$home/welllit.png"
lit=$(count_colour "$home/welllit.png" "$wl" "$wt" $((wr - wl)) $((wb - wt)) 51 102 255 30)
echo "pixels of the drag highlight on the image well, pointer over it: $lit"
move_to $(((wl + wr) / 2)) $(((wt + wb) / 2)) $((cl + 6)) $((ct + 6))   # a margin of the palette, clear of its fields
for i in $(seq 1 50); do
  well_line | grep -q " lit 0$" && break
  xdotool mousemove $((cl + 6 + i % 2)) $((ct + 6)); sleep 0.1
done
well_line | grep -q " lit 0$" || fail "the image well stays lit after the pointer left it: $(well_line)"
shot "$home/wellplain.png"
plain=$(count_colour "$home/wellplain.png" "$wl" "$wt" $((wr - wl)) $((wb - wt)) 51 102 255 30)
echo "pixels of the drag highlight on the image well, pointer beside it: $plain"
[ "$lit" -gt $((2 * (wr - wl + wb - wt) * 2)) ] && [ "$plain" -lt 20 ] ||
  fail "the highlight frame of the image well is not drawn only under the pointer: $lit lit, $plain plain"
sleep 0.3
xdotool mouseup 1   # dropped on the margin
waitlog "test-hook dimpalette .* image '$five (110 x 40)'" 50 ||
  fail "the image dropped on the dimension palette is not in its well: $(grep "test-hook dimpalette " "$home/log" | tail -1)"
menu_choose "Dimensions" "Dimension Palette"   # closed again, out of the way of the pool

# The pool's own menu lists its images: pic07 chosen there is marked and shown at its thumbnail's size, the pool
# arranged; the image chosen next takes the mark from it, and pic07 goes back to its natural size.
size_of() { grep "test-hook image [0-9]* $1 " "$home/log" | tail -1 | awk '{print $NF}'; }
index_of() { grep "test-hook image [0-9]* $1 " "$home/log" | tail -1 | awk '{print $3}'; }
small=$(size_of pic07.png)
from_list() {  # the image's item in the pool menu's list of images
  local left top
  read -r left top _ _ <<<"$(pool_line | awk '{print $3, $4, $5, $6}')"
  click_at $((left + 400)) $((top + 30)) 3
  popup_seen=$(grep -c "^test-hook menushown	Image Pool\$" "$home/log")
  popup_choose "Image Pool" "Images"
  popup_seen=$(grep -c "^test-hook menushown	Images\$" "$home/log")
  popup_choose "Images" "$1 ~"
}
# The pointer on the fifth image's item of that list: the status bar says its name as written.
read -r left top _ _ <<<"$(pool_line | awk '{print $3, $4, $5, $6}')"
click_at $((left + 400)) $((top + 30)) 3
popup_seen=$(grep -c "^test-hook menushown	Image Pool\$" "$home/log")
popup_choose "Image Pool" "Images"
for _ in $(seq 1 50); do line=$(menu_item_line "Images" "$five ~"); [ -n "$line" ] && break; sleep 0.1; done
[ -n "$line" ] || fail "the list of images has no item for $five"
# shellcheck disable=SC2046
xdotool mousemove $(echo "$line" | cut -f6)
waitlog "^test-hook status	3	$five" 30 ||
  fail "the status bar does not say the image's name as written: $(grep -a "^test-hook status	3	" "$home/log" | tail -1)"
keys Escape Escape
sleep 0.5
from_list pic07.png
waitlog "test-hook imagehighlight $(index_of pic07.png)\$" 50 || fail "pic07 chosen from the list is not marked"
# The list showed the names, not the paths (those come with Option).
grep "^test-hook menuitem	Images	" "$home/log" | grep -q "$pics/" && fail "the list of images shows the files' paths without Option"
named=$(grep "^test-hook menuitem	Images	pic[0-9][^	]*\.\(png\|jpg\) ~	" "$home/log" | cut -f3 | sort -u | wc -l)
[ "$named" -eq 20 ] || fail "the list does not name the twenty images ($named)"
sleep 0.5
big=$(size_of pic07.png)
echo "pic07's icon: $small pixels wide, $big once chosen from the list"
[ "$big" -gt $((small + 20)) ] || fail "pic07 chosen from the list is not shown at its thumbnail's size ($small, $big)"
from_list pic09.jpg
waitlog "test-hook imagehighlight $(index_of pic09.jpg)\$" 50 || fail "pic09 chosen from the list is not marked"
sleep 0.5
[ "$(size_of pic07.png)" = "$small" ] || fail "pic07 did not go back to its natural size: $(size_of pic07.png)"
grep "test-hook imagehighlight" "$home/log" | tail -1 | grep -q "highlight $(index_of pic09.jpg)\$" || fail "two images are marked"

# A double click held on an image shows it enlarged at the mouse until the button is released.
read -r x6 y6 <<<"$(grep "test-hook image [0-9]* pic06.jpg " "$home/log" | tail -1 | awk '{print $(NF-3), $(NF-2)}')"
seen=$(grep -c "test-hook enlarged" "$home/log")
xdotool mousemove "$x6" "$y6" click 1 mousedown 1
for _ in $(seq 1 50); do [ "$(grep -c "test-hook enlarged" "$home/log")" -gt "$seen" ] && break; sleep 0.1; done
[ "$(grep -c "test-hook enlarged" "$home/log")" -gt "$seen" ] || fail "the image held after a double click is not shown enlarged"
read -r ex ey ew eh <<<"$(grep "test-hook enlarged" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
shot "$home/enlarged.png"
xdotool mouseup 1
echo "enlarged view of pic06: ${ew}x${eh} at $ex,$ey"
[ "$ew" = 80 ] || [ "$eh" = 80 ] || fail "the enlarged view is not of the thumbnail's size: ${ew}x${eh}"
# pic06 is rgb(72,190,90).
[ "$(count_colour "$home/enlarged.png" $((ex + 4)) $((ey + 4)) $((ew - 8)) $((eh - 8)) 72 190 90 16)" -gt $(((ew - 8) * (eh - 8) * 9 / 10)) ] ||
  fail "the enlarged view does not show pic06"
last_block() { awk '/^test-hook poolwin/ { b = "" } /^test-hook/ { b = b $0 "\n" } END { printf "%s", b }' "$home/log"; }
for _ in $(seq 1 30); do
  last_block | grep -q "test-hook enlarged" || break
  sleep 0.2
done
last_block | grep -q "test-hook enlarged" && fail "the enlarged view stayed after the release"

# Renamed from the image's menu: the file follows on disk.
read -r x1 y1 <<<"$(grep "test-hook image [0-9]* pic01.png " "$home/log" | tail -1 | awk '{print $(NF-3), $(NF-2)}')"
click_at "$x1" "$y1" 3
popup_seen=$(grep -c "^test-hook menushown	Image\$" "$home/log")
popup_choose "Image" "Rename…"
modal_wait "Rename"
# A name typed over the field's text, refused by an alert of that text; its OK leaves the files as they were and the
# name field open for another name.
rename_refused() {  # name, the alert's text
  keys ctrl+a
  xdotool type --delay 40 "$1"
  modal_click "Rename" "OK"
  modal_wait "vornik"
  grep -aF "test-hook modaltext	Image — Vornik	$2" "$home/log" >/dev/null || fail "renaming to \"$1\" did not say why it cannot"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  sleep 0.5
  [ -n "$(win_find "^Rename$")" ] || fail "the name field closed after the refusal of \"$1\""
  [ -f "$pics/pic01.png" ] && [ "$(identify -format %w "$pics/pic02.png")" = 80 ] || fail "the refused rename \"$1\" changed the files"
}
# The name of another picture of the folder first, then a name of dots alone (typed after a click in the name
# field): each refused for its own reason.
name_field() {  # a click in the name field, 34 points below the middle of its label
  read -r lx ly <<<"$(grep -aP "^test-hook modaltext\tRename\tNew name of" "$home/log" | tail -1 | cut -f5)"
  click_at "$lx" $((ly + 34))
}
rename_refused "pic02.png" "The image “pic01.png” cannot be renamed “pic02.png”: a file of that name is there already."
name_field
rename_refused ".." "The image “pic01.png” cannot be renamed “..”: a file's name needs more than dots and blanks."
# A click in the name field, the name typed over.
name_field
keys ctrl+a
xdotool type --delay 40 "first.png"
modal_click "Rename" "OK"
modal_closed "Rename"
waitlog "test-hook image [0-9]* first.png " 50 || fail "the image did not take its new name"
[ -f "$pics/first.png" ] && [ ! -f "$pics/pic01.png" ] || fail "the file was not renamed on disk"

# Dropped on the trash, pic02 leaves the pool.
read -r x2 y2 <<<"$(grep "test-hook image [0-9]* pic02.png " "$home/log" | tail -1 | awk '{print $(NF-3), $(NF-2)}')"
read -r tx ty <<<"$(grep "test-hook pooltrash" "$home/log" | tail -1 | awk '{print $3, $4}')"
drag_to "$x2" "$y2" "$tx" "$ty"
waitlog "test-hook poolwin .* images 19" 50 || fail "the image dropped on the trash is still there: $(pool_line)"
# With the trash locked (from the pool's menu, where it is checked then), a drop on it deletes nothing.
read -r left top right bottom <<<"$(pool_line | awk '{print $3, $4, $5, $6}')"
click_at $((left + 400)) $((top + 30)) 3
popup_seen=$(grep -c "^test-hook menushown	Image Pool\$" "$home/log")
popup_choose "Image Pool" "Close the Trash"
waitlog "test-hook poolwin .* images 19 locked" 50 || fail "the trash was not locked: $(pool_line)"
read -r x3 y3 <<<"$(grep "test-hook image [0-9]* pic03.jpg " "$home/log" | tail -1 | awk '{print $(NF-3), $(NF-2)}')"
drag_to "$x3" "$y3" "$tx" "$ty"
sleep 1
pool_line | grep -q "images 19 locked" || fail "the locked trash took an image: $(pool_line)"
click_at $((left + 400)) $((top + 30)) 3
popup_choose "Image Pool" "Open the Trash"
sleep 1
pool_line | grep -q "images 19\$" || fail "the trash was not unlocked: $(pool_line)"
placed 19 >"$home/before.txt"

# The box document was changed by the image dimension: its save question is answered without saving.
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
: >"$home/log"
app_start image-pool
waitlog "test-hook poolwin .* images 19" 100 || fail "the pool did not come back with its images: $(pool_line)"
sleep 1
placed 19 >"$home/after.txt"
diff "$home/before.txt" "$home/after.txt" || fail "the images are not back at their places"
waitlog "test-hook deskobject 0 PALO icon .* size 62" 50 || fail "the layer desk lost its palette or its size"
shot "$home/again.png"
read -r left top right bottom <<<"$(pool_line | awk '{print $3, $4, $5, $6}')"
[ "$(count_drawn "$home/again.png" "$left" "$top" $((right - left)) $((bottom - top)))" -gt 8500 ] ||
  fail "the thumbnails are not drawn after the restart"
# A folder of a thousand photographs: the images come in one after the other while the pool is painted, and
# Escape stops the import with the others left out.
mkdir -p "$home/many"
VORNIK_DESK_PICTURES_DIR=$home/many QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=DeskFixture.AThousandPictures \
  >"$home/made" 2>&1 || { cat "$home/made"; fail "the thousand pictures were not made"; }
read -r left top right bottom <<<"$(pool_line | awk '{print $3, $4, $5, $6}')"
click_at $((left + 300)) $((top + 40)) 3
popup_seen=$(grep -c "^test-hook menushown	Image Pool\$" "$home/log")
popup_choose "Image Pool" "Add the Images of a Folder…"
panel "Choose a folder of images" "$home/many"
modal_closed "Choose a folder of images"
sleep 0.3
xdotool key Escape
waitlog "Image pool: [0-9]* images imported" 100 || fail "the import did not stop"
line=$(grep "Image pool: [0-9]* images imported" "$home/log" | tail -1)
echo "$line; counts seen while importing: $(grep -o "test-hook poolwin .* images [0-9]*" "$home/log" | awk '{print $NF}' | sort -un | wc -l)"
n=$(echo "$line" | awk '{print $3}')
[ "$n" -gt 0 ] && [ "$n" -lt 1000 ] || fail "Escape did not stop the import part way: $line"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
echo "peak memory of the program: $((peak / 1024)) MB"
[ "$peak" -lt 1500000 ] || fail "the import held too much memory: $((peak / 1024)) MB"
app_quit
echo "desks: the palette made current from the layer desk; twenty images imported, the damaged ones left out, renamed, thrown away, kept across a restart"

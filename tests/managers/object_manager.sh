#!/usr/bin/env bash
# The object manager as a user meets it, under a virtual display with a window manager: two boxes "Chair" and
# "Table" lie apart in a fixture document, shown in the top view by its button. The object manager, opened from the Window menu, lists both; its
# snapshots tab refuses by an alert answered by a click, without an object selected and without a library entry
# chosen, and the Data tab by a sheet answered by a click, without an object selected; a click on
# "Chair" in its tree selects that box in the drawing (the screenshot shows its highlight over the Chair box and
# not over the Table box), and a rubber band drawn around the Table box in the drawing makes "Table" the bold row
# of the tree; the tree's menu (a secondary click) renames "Chair" through the name field. The object browser,
# opened from the Layers menu, narrows its list by a typed pattern, selects a chosen row's object, replaces a text
# in its name and undoes it, and narrows it to a building type. In the library panel a box stored into a library on a
# full disk is refused by an alert answered by a click; a new library is created through the file panel, the selected box is stored in
# it under the name proposed, the document is replaced by a new one (its questions answered: a new document
# from the projects window), and the entry chosen in the library's list is extracted into the new document, where the tree lists it again;
# a copy of the library cut short, opened from its button, is refused by an alert answered by a click.
# The building-type button gives Table a type chosen in a submenu of its IFC menu; the blocks tab of a document
# without blocks is empty, its desk switch goes both ways; the database tab writes Table's IFC type and description
# and its smoothing, deletes a rubric, and gives Table a type of the list its editor keeps.
# On the way the library's well shows the stored box (its corner nodes fitted inside the well), the list's menu
# finds the entry from a second library and stores it again under the front view (the sheet answered by clicks);
# at the end the snapshots tab isolates the extracted box (the layer window and the layer browser put away meanwhile
# and shown again when the tab is left) and three clicked nodes make its placement frame (labelled O, X and Y beside
# them), and the
# tree's menu changes its hot node to a clicked corner. A double click on the palette's title bar folds it to a
# strip of the title bar, 234 pixels wide, at its place; a second one gives it its size and layout back there; in the
# snapshots tab it stays unfolded.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool import convert openbox xprop xwininfo; do command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"; done
wm_start fold

row() { grep "test-hook objrow [0-9]* $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
ctl() { grep "test-hook objctl $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
ctl_at() { grep "test-hook objctl $1 " "$home/log" | tail -1 | awk -v dx="$2" -v dy="$3" '{print $6 + dx, $7 + dy}'; }
tab() { grep "test-hook objtab $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }  # the middle of tab $1 (from 1)
cube() { grep "test-hook cube $1 " "$home/log" | tail -1 | awk '{print $4, $5, $6, $7}'; }
# Pixels that differ between two screenshots inside a cube's screen box.
changed() {
  read -r x1 y1 x2 y2 <<<"$(cube "$3")"
  region_diff "$1" "$2" "$x1" "$y2" $((x2 - x1)) $((y1 - y2))
}

cp "$(dirname "$0")/../data/documents/chair-and-table.vrxx" "$home/chair-and-table.vrxx"
app_start object-manager "$home/chair-and-table.vrxx"
# The top view by its button, until the cubes are placed in it.
read -r vx vy < <(grep -o "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
click_at "${vx:-0}" "${vy:-0}"
waitlog "test-hook cubes placed in view 1$" || fail "the top view button did not show the top view"
menu_choose "Window" "Object Manager"
waitlog "test-hook objmgr shown panel 0" 50 || fail "the Window menu did not show the object manager"
waitlog "test-hook objrow 2 Table plain" 50 || fail "the tree does not list the layer's objects"
grep -q "test-hook objrow 1 Chair plain" "$home/log" || fail "the tree does not list Chair"
# The snapshots tab refuses, each time by an alert answered by its OK, and the panel of before stays: from the
# tree with no object selected, and from the library tab with no entry of the library chosen.
snap_refused() {  # text, the panel that stays
  local mark
  mark=$(wc -l <"$home/log")
  click_at $(tab 3)
  modal_wait "vornik"
  grep -aF "test-hook modaltext	Object library — Vornik	$1" "$home/log" >/dev/null || fail "the snapshots tab did not say \"$1\""
  modal_click "vornik" "OK"
  modal_closed "vornik"
  sleep 1
  tail -n +"$mark" "$home/log" | grep -q "test-hook objmgr shown panel 2" && fail "the snapshots panel showed after \"$1\""
  grep "test-hook objmgr shown panel" "$home/log" | tail -1 | grep -q "panel $2$" || fail "the panel $2 did not stay after \"$1\""
}
snap_refused "Select a single object." 0
click_at $(tab 2)
waitlog "test-hook objmgr shown panel 1" 30 || fail "the Library tab did not show the library panel"
snap_refused "Choose an entry of the library first." 1
click_at $(tab 1)
for _ in $(seq 1 30); do grep "test-hook objmgr shown panel" "$home/log" | tail -1 | grep -q "panel 0$" && break; sleep 0.1; done
# The Data tab with no object selected: a sheet on the palette says so, answered by a click on its OK, and the
# objects panel stays.
mark=$(wc -l <"$home/log")
click_at $(tab 5)
sheet_ok
waitlog "^Alert: Object library — No object is selected\. \[answered: OK\]" 50 || fail "the Data tab did not say that no object is selected"
sleep 1
tail -n +"$mark" "$home/log" | grep -q "test-hook objmgr shown panel 3" && fail "the database panel showed without an object selected"
grep "test-hook objmgr shown panel" "$home/log" | tail -1 | grep -q "panel 0$" || fail "the objects panel did not stay after the refused Data tab"

# Folding from the title bar (the window manager folds, the palette narrows itself to the strip and widens back).
fold() { grep "test-hook objfold " "$home/log" | tail -1 | cut -d' ' -f3-; }
sides() { xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\),.*/\1 \2/p' | awk '{print $1 + $2}'; }
om=$(win_at $(ctl OTab))
[ -n "$om" ] || fail "no palette window under its tabs"
read -r _ ox oy ow oh <<<"$(fold)"
tabs=$(ctl OTab)
strip=$((234 - $(sides "$om")))
win_title_double_click "$om"
waitlog "test-hook objfold 1 $ox $oy $strip $oh$" 50 || fail "a double click on the title bar did not fold the palette to a strip of $strip at $ox $oy (now $(fold))"
for _ in $(seq 1 50); do win_folded "$om" && break; sleep 0.1; done
win_folded "$om" || fail "the window manager does not show the palette folded"
for _ in $(seq 1 50); do [ "$(win_geometry "$om" | cut -d' ' -f1,3)" = "$ox $strip" ] && break; sleep 0.1; done
[ "$(win_geometry "$om" | cut -d' ' -f1,3)" = "$ox $strip" ] || fail "the folded palette is at $(win_geometry "$om"), not a strip of $strip at $ox"
win_title_double_click "$om"
waitlog "test-hook objfold 0 $ox $oy $ow $oh$" 50 || fail "a second double click did not give the palette its size back (now $(fold))"
for _ in $(seq 1 50); do win_folded "$om" || break; sleep 0.1; done
win_folded "$om" && fail "the window manager still shows the palette folded"
for _ in $(seq 1 50); do [ "$(win_geometry "$om")" = "$ox $oy $ow $oh" ] && break; sleep 0.1; done
[ "$(win_geometry "$om")" = "$ox $oy $ow $oh" ] || fail "the unfolded palette is at $(win_geometry "$om"), not $ox $oy $ow $oh"
sleep 0.5
[ "$(ctl OTab)" = "$tabs" ] || fail "the palette's tabs moved from $tabs to $(ctl OTab) by folding"
sleep 1
shot "$home/before.png"

# A click on the Chair row selects the Chair box in the drawing.
click_at $(row Chair)
waitlog "test-hook objsel 1 nodes 8 objects: Chair$" 30 || fail "the click in the tree did not select Chair in the drawing"
waitlog "test-hook objrow 1 Chair bold" 30 || fail "the selected object's row is not bold"
waitlog "test-hook objinfo Nodes: 8 - Facets: 6" 30 || fail "the information line does not count the selection"
shot_until '[ "$(changed "$home/before.png" "$home/chair.png" Chair)" -gt 2000 ] &&
            [ "$(changed "$home/before.png" "$home/chair.png" Table)" -lt 50 ]' "$home/chair.png"
echo "changed pixels: Chair box $(changed "$home/before.png" "$home/chair.png" Chair), Table box $(changed "$home/before.png" "$home/chair.png" Table)"
[ "$(changed "$home/before.png" "$home/chair.png" Chair)" -gt 2000 ] || fail "the Chair box is not shown selected"
[ "$(changed "$home/before.png" "$home/chair.png" Table)" -lt 50 ] || fail "the Table box changed too"

# A rubber band around the Table box in the drawing: the tree follows.
read -r x1 y1 x2 y2 <<<"$(cube Table)"
win_focus "$main"
xdotool mousemove $((x1 - 30)) $((y1 + 30)); sleep 0.3
xdotool mousedown 1
for s in 1 2 3 4 5 6; do xdotool mousemove $((x1 - 30 + (x2 - x1 + 60) * s / 6)) $((y1 + 30 + (y2 - y1 - 60) * s / 6)); sleep 0.1; done
xdotool mouseup 1
waitlog "test-hook objsel 1 nodes 8 objects: Table$" 30 || fail "the rubber band did not select the Table box"
waitlog "test-hook objrow 2 Table bold" 30 || fail "the selection made in the drawing does not show in the tree"
grep "test-hook objrow 1 " "$home/log" | tail -1 | grep -q plain || fail "Chair stayed bold"

# A secondary click on a row pops the object commands up: the object renamed through the name field.
click_at $(row Chair) 3
waitlog "test-hook menuitem	[^	]*	Rename the Object" 30 || fail "the tree's menu did not pop up"
click_at $(grep "test-hook menuitem	[^	]*	Rename the Object" "$home/log" | tail -1 | cut -f6)
waitlog "test-hook objctl ONam" 30 || fail "the name field did not open"
sleep 0.5
# The pointer is brought to the middle of the field, which has the keys: the new name is typed without a click.
read -r fx fy <<<"$(ctl ONam)"
eval "$(xdotool getmouselocation --shell)"
[ $((X - fx)) -ge -2 ] && [ $((X - fx)) -le 2 ] && [ $((Y - fy)) -ge -2 ] && [ $((Y - fy)) -le 2 ] ||
  fail "the pointer is at $X $Y, not in the middle of the name field ($fx $fy)"
keys ctrl+a
xdotool type --delay 30 "Armchair"
click_at $(ctl Ook_)
waitlog "test-hook objlayer 1 nodes 18 objects: Armchair Table" 30 || fail "the object was not renamed"
waitlog "test-hook objrow 1 Armchair" 30 || fail "the tree does not show the new name"

# The object browser, from the Layers menu: its pattern narrows the list as it is typed, a chosen row selects the
# object in the drawing, a replacement in the names is one undo step.
brctl() { grep "test-hook brctl $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
brrow() { grep "test-hook brrow [0-9]* $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
win_focus "$main"
keys Escape
menu_choose "Layers" "Object Browser"
waitlog "test-hook browser rows 2" 50 || fail "the object browser does not list the layer's two objects"
grep -q "test-hook brrow [0-9] Armchair" "$home/log" || fail "the browser does not list Armchair"
click_at $(brctl ObRN)
xdotool type --delay 60 "arm"
waitlog "test-hook browser rows 1" 30 || fail "the pattern did not narrow the list"
click_at $(brrow Armchair)
waitlog "test-hook brrow 0 Armchair chosen" 30 || fail "the row was not chosen"
waitlog "test-hook objsel 1 nodes [0-9]* objects: Armchair" 30 || fail "the chosen row did not select its object"
click_at $(brctl PRep)
click_at $(brctl ObSN)
xdotool type --delay 40 "Arm"
click_at $(brctl ObBY)
xdotool type --delay 40 "Easy"
click_at $(brctl ObOK)
waitlog "test-hook objlayer 1 nodes 18 objects: Easychair Table" 30 || fail "the replacement did not rename the object"
click_at $(brctl OUnd)
waitlog "test-hook objlayer 1 nodes 18 objects: Armchair Table" 30 || fail "undo did not bring the name back"
# A building type given to the chosen row's object (the replacement unchecked).
click_at $(brrow Armchair)
click_at $(brctl PRep)
click_at $(brctl PIfc)
ifc_choose $(brctl PTyp)
sleep 0.5
click_at $(brctl ObOK)
waitlog "test-hook objifc Armchair [1-9][0-9]*$" 30 || fail "the browser did not give Armchair the building type"
grep "test-hook objifc Table " "$home/log" | tail -1 | grep -q " 0$" || fail "the browser changed Table's type too"
waitlog "test-hook objlayer 1 nodes 18 objects: Armchair Table" 30 || fail "the browser renamed again"
# Filtered by building type: a double click on Armchair's row takes its type into the filter, which then lists it
# alone; back to the name filter, both are there again.
xdotool mousemove $(brrow Armchair); sleep 0.3; xdotool click --repeat 2 --delay 80 1
sleep 0.5
click_at $(brctl ObNA3)
waitlog "test-hook browser rows 1" 30 || fail "the building-type filter did not narrow the list"
grep "test-hook brrow 0 " "$home/log" | tail -1 | grep -q " Armchair " || fail "the building-type filter does not list Armchair"
click_at $(brctl ObNA)
click_at $(brctl ObRN)
keys ctrl+a BackSpace
waitlog "test-hook browser rows 2" 30 || fail "the name filter did not list both objects again"
win_focus "$(win_wait "^Object browser")"
keys Escape
waitlog "test-hook browser closed" 30 || fail "Escape did not close the object browser"
click_at $(row Table)
waitlog "test-hook objsel 1 nodes 8 objects: Table$" 30 || fail "the click in the tree did not select Table alone"

# The building-type button pops the IFC menu up: a category's submenu opened, its first type given to Table.
grep -q "test-hook objifc Table 0$" "$home/log" || fail "Table does not start with the default building type"
ifc_choose $(ctl ITyp)
waitlog "test-hook objifc Table [1-9][0-9]*$" 30 || fail "the type chosen in the submenu did not go to Table"
grep "test-hook objifc Armchair " "$home/log" | tail -1 | grep -q " 0$" && fail "Armchair lost its building type"

# The blocks tab: a document without blocks lists none; its switch shows the blocks on the layer desk or hides them.
click_at $(tab 4)
waitlog "test-hook objmgr shown panel 4" 30 || fail "the Blocks tab did not show the blocks panel"
waitlog "test-hook objblocks rows: well empty desk [01]$" 30 || fail "the blocks panel of a document without blocks is not empty"
desk=$(grep "test-hook objblocks " "$home/log" | tail -1 | awk '{print $NF}')
click_at $(ctl KSho)
waitlog "test-hook objblocks rows: well empty desk $((1 - desk))$" 30 || fail "the switch did not change the blocks shown on the desk"
click_at $(ctl KSho)
waitlog "test-hook objblocks rows: well empty desk $desk$" 30 || fail "the switch did not come back"

# The database tab of the selected Table: its rubrics and their text; an IFC type and description typed and
# applied land in its store under "IDIFC", the rubric then shown, and its deletion takes them away again; the
# smoothing chosen in its pop-up and applied is written under "TAVREL".
click_at $(tab 5)
waitlog "test-hook objmgr shown panel 3" 30 || fail "the Data tab did not show the database panel"
waitlog "test-hook objdb objects: Table rubrics: " 30 || fail "the database panel does not list the selected Table"
grep "test-hook objdbstore Table:" "$home/log" | tail -1 | grep -q "IDIFC/Type=- " || fail "Table starts with an IFC type"
click_at $(ctl ETyp)
xdotool type --delay 40 "IfcFurniture"
click_at $(ctl BDsc)
xdotool type --delay 40 "Oak top"
click_at $(ctl BApl)
waitlog "test-hook objdbstore Table: IDIFC/Type=IfcFurniture IDIFC/Description=Oak top " 30 || fail "the IFC fields were not written into Table's store"
waitlog "test-hook objdb objects: Table rubrics: .*IDIFC.* type IfcFurniture|Oak top$" 30 || fail "the panel does not show the IDIFC rubric"
waitlog "test-hook objdbdump .*Oak top" 30 || fail "the rubric's text does not show the description"
click_at $(ctl DEra)
waitlog "test-hook objdbstore Table: IDIFC/Type=- IDIFC/Description=- " 30 || fail "deleting the rubric left the IFC keys"
grep "test-hook objdb objects: Table rubrics:" "$home/log" | tail -1 | grep -q "IDIFC" && fail "the deleted rubric is still listed"
# The type list's editor opens from the panel, its OK keeps the list; a type chosen in the list goes into Table.
click_at $(ctl BDic)
modal_wait "Type Tags"
modal_click "Type Tags" "OK"
sleep 0.5
click_at $(ctl BTyp)
sleep 0.5
keys Home Return
waitlog "test-hook objdbstore Table: IDIFC/Type=No Type [Yy]e[t] IDIFC/Description= " 30 || fail "the type chosen in the list did not go into Table"
click_at $(ctl DSmo)
sleep 0.5
keys Home Down Return
sleep 0.3
click_at $(ctl DApO)
waitlog "test-hook objdbstore Table: .* TAVREL/Lissage=1 " 30 || fail "the smoothing chosen was not written into Table's store"
waitlog "test-hook objdb objects: Table rubrics: .*TAVREL.* smooth 2 " 30 || fail "the panel does not show the smoothing on"

# The library panel: a new library through the file panel.
click_at $(tab 2)
waitlog "test-hook objmgr shown panel 1" 30 || fail "the Library tab did not show the library panel"
# First on a full disk (a small file system mounted here, which needs root; left out otherwise) with room for the
# library alone: storing the selected box into it is refused by an alert that says why, answered by its OK, and the
# library keeps its header alone, without a temporary file left beside it; emptying a library there is refused the
# same way, and the library keeps its entry.
full=$home/full
mkdir -p "$full"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  trap 'umount "$full" 2>/dev/null; desktop_cleanup' EXIT
  dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
  truncate -s -4096 "$full/filler"
  click_at $(ctl BCrt)
  modal_wait "Create an object library:"
  panel "Create an object library:" "$full/full.bib"
  waitlog "test-hook objlib $full/full.bib rows:$" 50 || fail "the library on the full disk is not the current one"
  click_at $(ctl BSto)
  waitlog "test-hook objctl Bok_" 30 || fail "the name field did not open"
  sleep 0.5
  click_at $(ctl Bok_)
  modal_wait "vornik"
  waitlog "Not written: “full.bib” could not be saved: the disk is full." 50 ||
    fail "storing into a library on a full disk did not say why it failed"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  sleep 0.5
  [ "$(stat -c %s "$full/full.bib")" -eq 320 ] || fail "the library on the full disk is not its header alone"
  [ "$(ls -A "$full" | grep -cv "^filler$\|^full.bib$")" = 0 ] || fail "the failed store left files: $(ls -A "$full")"
  grep "test-hook objlib " "$home/log" | tail -1 | grep -q "rows:$" || fail "the library lists an entry it could not store"
  # Room made, the box is stored; the disk full again, Empty the Library from the list's menu says that the
  # library could not be saved, answered by OK, and the library keeps its entry; with room, it empties it.
  rm "$full/filler"
  click_at $(ctl BSto)
  waitlog "test-hook objctl Bok_" 30 || fail "the name field did not open"
  sleep 0.5
  click_at $(ctl Bok_)
  waitlog "test-hook objlib $full/full.bib rows: Table$" 50 || fail "the box was not stored once there was room"
  stored=$(md5sum <"$full/full.bib")
  dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
  empty_library() {
    click_at $(ctl_at BLst 30 10) 3
    waitlog "test-hook menuitem	[^	]*	Empty the Library	" 30 || fail "the library list's menu did not pop up"
    click_at $(grep "test-hook menuitem	[^	]*	Empty the Library	" "$home/log" | tail -1 | cut -f6)
  }
  told=$(grep -c "Not written: “full.bib” could not be saved: the disk is full." "$home/log")
  empty_library
  modal_wait "vornik"
  for _ in $(seq 1 50); do
    [ "$(grep -c "Not written: “full.bib” could not be saved: the disk is full." "$home/log")" -gt "$told" ] && break
    sleep 0.1
  done
  [ "$(grep -c "Not written: “full.bib” could not be saved: the disk is full." "$home/log")" -gt "$told" ] ||
    fail "emptying a library on a full disk did not say why it failed"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  sleep 0.5
  [ "$(md5sum <"$full/full.bib")" = "$stored" ] || fail "the library on the full disk changed when it could not be emptied"
  grep "test-hook objlib " "$home/log" | tail -1 | grep -q "rows: Table$" || fail "the library no longer lists the entry it kept"
  [ "$(ls -A "$full" | grep -cv "^filler$\|^full.bib$")" = 0 ] || fail "the failed emptying left files: $(ls -A "$full")"
  rm "$full/filler"
  empty_library
  waitlog "test-hook objlib $full/full.bib rows:$" 50 || fail "Empty the Library did not empty the library once there was room"
  [ "$(stat -c %s "$full/full.bib")" -eq 320 ] || fail "the emptied library is not its header alone"
else
  echo "the store on a full disk left out: no small file system can be mounted here"
fi
click_at $(ctl BCrt)
modal_wait "Create an object library:"
panel "Create an object library:" "$home/parts.bib"
waitlog "test-hook objlib $home/parts.bib rows:$" 50 || fail "the new library is not the current one"
[ "$(stat -c %s "$home/parts.bib")" -eq 320 ] || fail "a new library is not its 320-byte header alone"

# The selected box stored under the name proposed.
click_at $(ctl BSto)
waitlog "test-hook objctl Bok_" 30 || fail "the name field did not open"
sleep 0.5
click_at $(ctl Bok_)
waitlog "test-hook objlib $home/parts.bib rows: Table$" 50 || fail "the selection was not stored in the library"
[ "$(stat -c %s "$home/parts.bib")" -gt 824 ] || fail "the library file did not grow by the entry"

# The well shows the stored entry drawn as the top view draws it (the box's facets are not drawn in a wire
# view, its corner nodes are): fitted 10 pixels inside the well, a node mark near each corner, nothing between.
waitlog "test-hook objwell drawn [0-9]*x[0-9]*" 50 || fail "the well does not show the stored entry"
read -r wx wy ww wh <<<"$(grep 'test-hook objctl BWel ' "$home/log" | tail -1 | awk '{print $6, $7, $8, $9}')"
well_drawn() {
  local corner cx cy
  for corner in "4 4" "$((ww - 18)) 4" "4 $((wh - 18))" "$((ww - 18)) $((wh - 18))"; do
    read -r cx cy <<<"$corner"
    [ "$(count_drawn "$home/well.png" $((wx + cx)) $((wy + cy)) 14 14)" -gt 3 ] || return 1
  done
  [ "$(count_drawn "$home/well.png" $((wx + 25)) $((wy + 25)) $((ww - 50)) $((wh - 50)))" -lt 5 ]
}
# The screen shows it a moment after (on a loaded machine, many moments).
shot_until well_drawn "$home/well.png"
for corner in "4 4" "$((ww - 18)) 4" "4 $((wh - 18))" "$((ww - 18)) $((wh - 18))"; do
  read -r cx cy <<<"$corner"
  [ "$(count_drawn "$home/well.png" $((wx + cx)) $((wy + cy)) 14 14)" -gt 3 ] ||
    fail "the well shows no node near its corner at $cx,$cy"
done
[ "$(count_drawn "$home/well.png" $((wx + 25)) $((wy + 25)) $((ww - 50)) $((wh - 50)))" -lt 5 ] ||
  fail "the well draws more than the entry"
# The list's menu (a secondary click) and one of its items.
lib_menu() {
  click_at $(ctl_at BLst 30 10) 3
  waitlog "test-hook menuitem	[^	]*	$1" 30 || fail "the library list's menu did not pop up"
  click_at $(grep "test-hook menuitem	[^	]*	$1" "$home/log" | tail -1 | cut -f6)
}

# A second, empty library beside it; finding in every library goes back to the first one's entry.
click_at $(ctl BCrt)
modal_wait "Create an object library:"
panel "Create an object library:" "$home/more.bib"
waitlog "test-hook objlib $home/more.bib rows:$" 50 || fail "the second library is not the current one"
waitlog "test-hook objwell empty" 30 || fail "the well of an empty library is not empty"
lib_menu "Find in Every Library"
waitlog "test-hook objctl Bok_" 30 || fail "the search field did not open"
sleep 0.5
click_at $(ctl BNam)
xdotool type --delay 40 "tab"
click_at $(ctl Bok_)
waitlog "test-hook objlib $home/parts.bib rows: Table$" 50 || fail "finding in every library did not bring the first library's entry"
waitlog "test-hook objwell drawn" 30 || fail "the entry found is not shown in the well"
click_at $(ctl BCan)

# The entry stored again under the current view (the front view now): the sheet asks which parts, the camera
# chosen.
menu_choose "View" "=vfrn"
sleep 1
cp "$home/parts.bib" "$home/parts-before.bib"
lib_menu "Store the Entry under the Current View"
modal_wait "Replace in the Point of View"
read -r cx cy <<<"$(grep "test-hook modalbutton	Replace in the Point of View	Camera	" "$home/log" | tail -1 | cut -f5)"
click_at $((cx - 85)) "$cy"
sleep 0.3
modal_click "Replace in the Point of View" "OK"
for _ in $(seq 1 50); do cmp -s "$home/parts.bib" "$home/parts-before.bib" || break; sleep 0.1; done
cmp -s "$home/parts.bib" "$home/parts-before.bib" && fail "the entry was not stored under the current view"
grep -q "test-hook objlib $home/parts.bib rows: Table$" "$home/log" || fail "the library lost its entry"
lib_menu "Show Every Entry"
waitlog "test-hook objwell drawn" 30 || fail "the well is empty after showing every entry"

# A new document: the question answered, then the entry extracted into it.
menu_choose "File" "New"
for _ in $(seq 1 100); do [ "$(modal_count "vornik|New")" -gt 0 ] && break; sleep 0.1; done
[ "$(modal_count "vornik|New")" -gt 0 ] || fail "New asked nothing"
if [ "$(modal_count "vornik")" -gt "${modal_seen[vornik]:-0}" ]; then
  modal_wait "vornik"
  modal_click "vornik" "Don't Save"
fi
modal_wait "New"
modal_click "New" "New Document"
waitlog "test-hook objlayer 0 nodes 0 objects:$" 50 || fail "the new document has not replaced the model"
sleep 1
click_at $(ctl_at BLst 30 10)
sleep 0.5
click_at $(ctl BXtr)
waitlog "test-hook objlayer 0 nodes 8 objects: Table$" 50 || fail "the library entry was not extracted into the new document"
# A copy of the library cut short inside its entry, in a folder of its own, opened from the Open button: an alert
# says from where it is damaged, its OK leaves the library listed without the entry, and the file as it was.
mkdir -p "$home/old"
head -c $(( $(stat -c %s "$home/parts.bib") - 20 )) "$home/parts.bib" >"$home/old/cut.bib"
cp "$home/old/cut.bib" "$home/cut-before.bib"
click_at $(ctl BOpn)
modal_wait "Open an object library:"
panel "Open an object library:" "$home/old/cut.bib"
modal_wait "vornik"
grep -aP "^test-hook modaltext\tFile error — Vornik\tThe library \"cut.bib\" is damaged from byte [0-9]+ on: only the entries before it are listed\.\t" "$home/log" >/dev/null ||
  fail "opening a library cut short did not say so"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "test-hook objlib $home/old/cut.bib rows:$" 50 || fail "the library cut short is not listed without its damaged entry"
cmp -s "$home/old/cut.bib" "$home/cut-before.bib" || fail "opening the damaged library changed its file"
# A new library of the same file name as the first one, in the other folder: it is the current one, empty, and the
# popup lists both, told apart by their folders; each chosen there lists its own entries, the first its entry.
click_at $(ctl BCrt)
modal_wait "Create an object library:"
panel "Create an object library:" "$home/old/parts.bib"
waitlog "test-hook objlib $home/old/parts.bib rows:$" 50 ||
  fail "the new library of a name already listed is not the current one: $(grep "test-hook objlib " "$home/log" | tail -1)"
[ "$(stat -c %s "$home/parts.bib")" -gt 824 ] || fail "the first library of that name lost its entry"
libs() { grep -a "^test-hook objlibs " "$home/log" | tail -1; }  # the shown item, then the items
item_of() { libs | awk -F'\t' -v t="$1" '{ for (i = 2; i <= NF; i++) if ($i == t) print i - 1 }'; }
lib_after() {  # mark, the line awaited after it
  for _ in $(seq 1 50); do tail -n +"$1" "$home/log" | grep -q "$2" && return 0; sleep 0.1; done
  return 1
}
# The popup opened by a click, the item of that text reached by the arrow keys from the one shown and taken by
# Return.
lib_choose() {
  local from to key
  from=$(libs | cut -f1 | awk '{print $3}')
  to=$(item_of "$1")
  [ -n "$to" ] || fail "the popup has no item \"$1\": $(libs)"
  click_at $(ctl BBib)
  sleep 0.8
  key=Down; [ "$to" -lt "$from" ] && key=Up
  for _ in $(seq 1 $(( to > from ? to - from : from - to ))); do keys "$key"; sleep 0.2; done
  keys Return
}
first="parts.bib ($(basename "$home"))"
for _ in $(seq 1 30); do [ -n "$(item_of "parts.bib (old)")" ] && break; sleep 0.1; done
[ -n "$(item_of "parts.bib (old)")" ] || fail "the popup does not list the new library by its folder: $(libs)"
[ -n "$(item_of "$first")" ] || fail "the popup does not list the first library of that name: $(libs)"
[ "$(libs | cut -f1 | awk '{print $3}')" = "$(item_of "parts.bib (old)")" ] || fail "the popup does not show the new library: $(libs)"
mark=$(wc -l <"$home/log")
lib_choose "$first"
lib_after "$mark" "test-hook objlib $home/parts.bib rows: Table$" || fail "the first library chosen in the popup is not listed"
mark=$(wc -l <"$home/log")
lib_choose "parts.bib (old)"
lib_after "$mark" "test-hook objlib $home/old/parts.bib rows:$" || fail "the second library chosen in the popup is not listed"
click_at $(tab 1)
waitlog "test-hook objmgr shown panel 0" 30 || fail "the Objects tab did not come back"
waitlog "test-hook objrow 1 Table" 50 || fail "the tree of the new document does not list the extracted object"
# The layer window and the layer browser, shown from their menus and put aside at the bottom of the screen: the
# snapshots tab puts them away while it shows its object alone, and leaving it shows them again.
win_focus "$main"
[ -n "$(win_find "^Layers$")" ] || menu_choose "Display" "Layers window"
xdotool windowmove "$(win_wait "^Layers$" 50)" 250 900
[ -n "$(win_find "^Layer Browser$")" ] || menu_choose "Layers" "Layer Browser"
xdotool windowmove "$(win_wait "^Layer Browser$" 50)" 900 900
sleep 0.5
# The snapshots tab isolates the selected object; three of its nodes clicked (the second and third with shift)
# (three corners apart in the front view) make its placement frame, which the object keeps when the tab is left.
click_at $(row Table)
waitlog "test-hook objsel 0 nodes 8 objects: Table$" 30 || fail "the click in the tree did not select the extracted Table"
click_at $(tab 3)
waitlog "test-hook objmgr shown panel 2" 30 || fail "the Snapshots tab did not show the snapshots panel"
waitlog "test-hook objsnap Table selected 0 rows:$" 30 || fail "the snapshots panel did not isolate the object"
win_gone "^Layers$" 50
win_gone "^Layer Browser$" 50
# Meanwhile the title bar's double click does not fold the palette (it is unfolded at once and shaken).
win_title_double_click "$om"
sleep 1
snapnode() { grep "test-hook snapnode $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
win_focus "$main"
click_at $(snapnode 0)
waitlog "test-hook objsnap Table selected 1 " 30 || fail "a click did not select a node of the isolated object"
xdotool keydown shift; sleep 0.6; click_at $(snapnode 1); sleep 0.8; click_at $(snapnode 5); sleep 0.3; xdotool keyup shift
waitlog "test-hook objsnap Table selected 3 " 30 || fail "shift-clicks did not add two nodes"
shot "$home/nolabels.png"
click_at $(ctl iCrt)
waitlog "test-hook objsnap Table selected 3 rows: \*i_snap$" 30 || fail "the placement frame was not made"
# The frame shown: its nodes labelled O, X and Y beside them.
waitlog "test-hook snaplabel Y " 30 || fail "the frame's nodes are not labelled"
# The labels and the isolated box's edges drawn (late on a loaded machine).
labels_drawn() {
  local l lx ly n total=0 ax ay bx cy
  for l in O X Y; do
    read -r lx ly <<<"$(grep "test-hook snaplabel $l " "$home/log" | tail -1 | awk '{print $4, $5}')"
    n=$(region_diff "$home/nolabels.png" "$home/labels.png" "$lx" "$ly" 12 16)
    [ "$n" -ge 5 ] || return 1
    total=$((total + n))
  done
  [ "$total" -ge 50 ] || return 1
  read -r ax ay <<<"$(snapnode 0)"; read -r bx _ <<<"$(snapnode 1)"; read -r _ cy <<<"$(snapnode 4)"
  [ "$(count_colour "$home/labels.png" $(((ax + bx) / 2 - 100)) $((ay - 3)) 200 7 255 0 0)" -ge 150 ] &&
    [ "$(count_colour "$home/labels.png" $((bx - 3)) $(((ay + cy) / 2 - 100)) 7 200 255 0 0)" -ge 150 ]
}
shot_until labels_drawn "$home/labels.png"
# (A palette may cover part of a label: each shows a few pixels at least, all together a good many.)
total=0
for l in O X Y; do
  read -r lx ly <<<"$(grep "test-hook snaplabel $l " "$home/log" | tail -1 | awk '{print $4, $5}')"
  n=$(region_diff "$home/nolabels.png" "$home/labels.png" "$lx" "$ly" 12 16)
  echo "label $l at $lx $ly: $n pixels changed"
  [ "$n" -ge 5 ] || fail "the label $l is not drawn beside its node ($n pixels changed)"
  total=$((total + n))
done
[ "$total" -ge 50 ] || fail "the labels are not drawn ($total pixels changed)"
# The isolated box is drawn with its edges (in the working layer's red) between its nodes, not its nodes alone.
read -r ax ay <<<"$(snapnode 0)"; read -r bx _ <<<"$(snapnode 1)"; read -r _ cy <<<"$(snapnode 4)"
bottom=$(count_colour "$home/labels.png" $(((ax + bx) / 2 - 100)) $((ay - 3)) 200 7 255 0 0)
side=$(count_colour "$home/labels.png" $((bx - 3)) $(((ay + cy) / 2 - 100)) 7 200 255 0 0)
echo "red pixels of the isolated box's edges: bottom $bottom, right side $side"
[ "$bottom" -ge 150 ] && [ "$side" -ge 150 ] || fail "the isolated box's edges are not drawn (bottom $bottom, side $side red pixels)"
win_folded "$om" && fail "the palette was folded in the snapshots tab"
[ "$(fold | cut -d' ' -f1,4,5)" = "0 $ow $oh" ] || fail "the palette changed in the snapshots tab by a double click ($(fold))"
click_at $(tab 1)
waitlog "test-hook objmgr shown panel 0" 30 || fail "the Objects tab did not come back"
waitlog "test-hook objframes Table: \*i_snap$" 30 || fail "the object did not keep its placement frame"
win_wait "^Layers$" 50 >/dev/null
win_wait "^Layer Browser$" 50 >/dev/null
# Both put away again from their menus, out of the way of the clicks that follow.
menu_choose "Layers" "Layer Browser"
win_gone "^Layer Browser$" 50
menu_choose "Display" "Layers window"
win_gone "^Layers$" 50
# The tree's menu changes the hot node: the tool started, a click on a selected corner of the box (the whole model
# fitted into the window first) makes that node the object's first.
win_focus "$main"
keys ctrl+f
sleep 1
click_at $(row Table)
waitlog "test-hook objsel 0 nodes 8 objects: Table$" 30 || fail "the click in the tree did not select Table"
grep -q "test-hook objfirst Table 0$" "$home/log" || fail "the extracted Table does not begin with its node 0"
click_at $(row Table) 3
waitlog "test-hook menuitem	[^	]*	Change the Hot Node" 30 || fail "the tree's menu did not pop up"
click_at $(grep "test-hook menuitem	[^	]*	Change the Hot Node" "$home/log" | tail -1 | cut -f6)
sleep 1
win_focus "$main"
click_at $(grep "test-hook objnode 1 " "$home/log" | tail -1 | awk '{print $4, $5}')
waitlog "test-hook objfirst Table [13]$" 30 || fail "the picked node did not become the object's hot node"
app_quit_unsaved() {
  win_focus "$main"
  keys ctrl+q
  modal_wait "vornik"
  modal_click "vornik" "Don't Save"
  app_wait_exit
}
app_quit_unsaved

# ---- The building type "Space" needs a closed volume: in a second start on a model of one open object (a single
# quadrangle, "Room"), the type chosen for it from the building-type button's menu is refused by an alert answered by
# its OK; the object keeps its type and no undo step is recorded.
printf 'v 0 0 0\nv 4 0 0\nv 4 3 0\nv 0 3 0\ng Room\nf 1 2 3 4\n' >"$home/room.obj"
# (The library cut short, the current one at the quit, is put away: the start would tell of it again.)
rm -r "$home/old"
mark=$(wc -l <"$home/log")
app_start object-manager "$home/room.obj"
obj_opened "$home/room.obj" "the room"
since() { for _ in $(seq 1 "${3:-30}"); do tail -n +"$1" "$home/log" | grep -q "$2" && return 0; sleep 0.1; done; return 1; }
since "$mark" "test-hook objmgr " || fail "the object manager is not logged in the second start"
tail -n +"$mark" "$home/log" | grep "test-hook objmgr " | tail -1 | grep -q " shown " || menu_choose "Window" "Object Manager"
since "$mark" "test-hook objrow [0-9]* Room " 50 || fail "the tree does not list the room"
click_at $(row Room)
since "$mark" "test-hook objsel [0-9]* nodes 4 objects: Room$" || fail "the click in the tree did not select the room"
# Renamed in other letters through the tree's menu and the name field: kept as typed, shown so in the tree and in
# the alert below.
room="Комната 房间 ł"
keys_for_letters "$room"
click_at $(row Room) 3
since "$mark" "test-hook menuitem	[^	]*	Rename the Object" || fail "the tree's menu did not pop up for the room"
click_at $(tail -n +"$mark" "$home/log" | grep "test-hook menuitem	[^	]*	Rename the Object" | tail -1 | cut -f6)
since "$mark" "test-hook objctl ONam" || fail "the name field did not open for the room"
sleep 0.5
keys ctrl+a
xdotool type --delay 40 "$room"
click_at $(ctl Ook_)
since "$mark" "test-hook objlayer [0-9]* nodes 4 objects: $room$" || fail "the room was not renamed \"$room\""
since "$mark" "test-hook objrow [0-9]* $room " || fail "the tree does not show the room's new name"
click_at $(row "$room")
undo_steps() { grep -a "^test-hook status	2	Undo steps" "$home/log" | tail -1 | grep -o "[0-9]*$"; }
steps=$(undo_steps)
grep "test-hook objifc $room " "$home/log" | tail -1 | grep -q " 0$" || fail "the room does not start without a building type"
# The menu of the button, its category of spatial elements opened, and its "Space" chosen.
mark=$(wc -l <"$home/log")
click_at $(ctl ITyp)
since "$mark" "test-hook menuitem	[^	]*	Spatial elements	" || fail "the building-type menu has no spatial elements"
read -r sx sy <<<"$(tail -n +"$mark" "$home/log" | grep -P "^test-hook menuitem\t[^\t]*\tSpatial elements\t" | tail -1 | cut -f6)"
mark=$(wc -l <"$home/log")
xdotool mousemove "$sx" "$sy"; sleep 0.4; xdotool click 1; sleep 0.6
since "$mark" "test-hook menuitem	[^	]*	Space[^	]*	" ||
  fail "the spatial elements have no space: $(tail -n +"$mark" "$home/log" | grep -a "^test-hook menuitem" | cut -f2,3 | tr '\n' ',')"
xdotool mousemove "$((sx + 40))" "$sy"; sleep 0.2
# shellcheck disable=SC2046
xdotool mousemove $(tail -n +"$mark" "$home/log" | grep -P "^test-hook menuitem\t[^\t]*\tSpace[^\t]*\t" | tail -1 | cut -f6); sleep 0.4; xdotool click 1
modal_wait "vornik"
grep -aF "test-hook modaltext	Warning — Vornik	The object \"$room\" is not a closed volume." "$home/log" >/dev/null ||
  fail "the building type of a closed volume given to an open object did not say why it cannot"
modal_click "vornik" "OK"
modal_closed "vornik"
sleep 1
grep "test-hook objifc $room " "$home/log" | tail -1 | grep -q " 0$" || fail "the open room took the type of a closed volume"
[ "$(undo_steps)" = "$steps" ] || fail "the refused building type recorded an undo step ($steps, then $(undo_steps))"
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=""
echo "the object manager lists, selects both ways, stores into a library and extracts from it"

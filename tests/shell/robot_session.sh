#!/usr/bin/env bash
# View robots as a user meets them, under a virtual display with a window manager: the document (two boxes, top
# view) is saved; a new layout is made; its first view is made from the model's top view through the robot's print
# preview and naming dialog, and the robot's file and PDF land in the document's companion folder; the model
# changes (a third box), the view is updated from its robot and the sheet shows the new box (screenshots); giving
# the robot the model's view asks first (Cancel keeps its PDF, OK makes it again); the view
# is copied and pasted onto a second layout, with its robot; its editor changes the document's opacity and
# rotation, and Cancel puts them back; a PDF of three pages placed in the view asks for its page, which the page
# dialog's wheel changes again; the layout is duplicated without its documents and renamed; a new robot named as
# the first asks before its file is replaced (Cancel keeps it and makes no view, OK replaces it). The model comes from a
# fixture document opened on the command line; its change is drawn with the rectangle tool.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../drawtools/house_lib.sh"
for t in gs convert xdotool; do
  command -v $t >/dev/null || fail "$t is missing (scripts/install-deps.sh installs it)"
done
docs=$home/docs
mkdir -p "$docs"

# A PDF of three pages, each with its number.
{
  echo "%!PS"
  for n in 1 2 3; do echo "/Helvetica findfont 60 scalefont setfont 100 400 moveto (PAGE $n) show showpage"; done
} >"$home/three.ps"
gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$docs/three.pdf" "$home/three.ps" || fail "no three-page PDF"

wm_start
paper_boxes_saved "$docs"

new_layout "Sheet One"

# The model's view into a new view: the robot's print preview, then its name.
view_from_model
waitlog "test-hook paperview	0	.*	.pdf	Top-Robot#1_.*\.pdf	robot Top-Robot#1_" 150 || fail "the view was not robotized"
robots=$(find "$docs" -name "Top-Robot#1_*.robt" | wc -l)
pdfs=$(find "$docs" -path "*PDF*" -name "Top-Robot#1_*.pdf" -size +1k | wc -l)
[ "$robots" -eq 1 ] && [ "$pdfs" -eq 1 ] || fail "the robot's files are not in the companion folder ($robots robot, $pdfs PDF)"
line=$(grep "test-hook paperview	0	" "$home/log" | tail -1)
read -r x1 y1 x2 y2 <<<"$(echo "$line" | awk -F'\t' '{ print $3, $4, $5, $6 }')"
w=$((x2 - x1 - 8)); h=$((y2 - y1 - 8))
[ "$w" -gt 50 ] && [ "$h" -gt 50 ] || fail "the new view's frame is too small: $line"
sleep 1
shot "$home/before.png"
before=$(count_drawn "$home/before.png" $((x1 + 4)) $((y1 + 4)) "$w" "$h")

# The model gains a rectangle beside the boxes, reaching beyond them (drawn in its top view with the rectangle
# tool, corners typed); back in the layout, the view is made again from its robot (the extents changed: the preview
# comes first).
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close"
tool_button 412 || fail "the rectangle tool did not start"
type_point 2.2 -0.8 && type_point 4.6 0.8 || fail "the rectangle's corners were not taken"
await state "tool 0 " 30 || fail "the rectangle tool did not end"
await layers "\[1 '[^']*' 22/" 30 || fail "the model did not change"
mark=$(wc -l <"$home/log")
menu_choose Layouts "Sheet One"
for _ in $(seq 1 100); do tail -n +"$mark" "$home/log" | grep -q "^test-hook paper	1	1	1	.*	Sheet One " && break; sleep 0.1; done
tail -n +"$mark" "$home/log" | grep -q "^test-hook paper	1	1	1	.*	Sheet One " || fail "the layout did not open again"
if ! grep "^test-hook paper	" "$home/log" | tail -1 | grep -q "^test-hook paper	1	1	1	0	"; then
  xdotool mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2)); sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  for _ in $(seq 1 50); do grep "^test-hook paper	" "$home/log" | tail -1 | grep -q "^test-hook paper	1	1	1	0	" && break; sleep 0.1; done
  grep "^test-hook paper	" "$home/log" | tail -1 | grep -q "^test-hook paper	1	1	1	0	" || fail "a double click did not make the view current"
fi
sleep 0.5
menu_choose Layouts "Views of the Layout" "=VUpd"
modal_wait "Print Preview.*"
modal_click "Print Preview.*" "POV Robot.*"
modal_closed "Print Preview.*"
shot_until '[ "$(count_drawn "$home/after.png" $((x1 + 4)) $((y1 + 4)) "$w" "$h")" -gt "$before" ] &&
            [ "$(region_diff "$home/before.png" "$home/after.png" $((x1 + 4)) $((y1 + 4)) "$w" "$h")" -gt 50 ]' "$home/after.png"
after=$(count_drawn "$home/after.png" $((x1 + 4)) $((y1 + 4)) "$w" "$h")
changed=$(region_diff "$home/before.png" "$home/after.png" $((x1 + 4)) $((y1 + 4)) "$w" "$h")
echo "view drawn: $before pixels before, $after after, $changed changed"
[ "$after" -gt "$before" ] && [ "$changed" -gt 50 ] || fail "the updated view does not show the new box"
robots=$(find "$docs" -name "*.robt" | wc -l)
[ "$robots" -eq 1 ] || fail "updating the view left $robots robot files"

# Giving the robot the model's current view asks first: a click on Cancel leaves its PDF as it is, one on OK makes
# the PDF again.
remade() { find "$docs" -path "*PDF*" -name "Top-Robot#1_*.pdf" -newer "$home/mark" | wc -l; }
give_view() {  # button
  touch "$home/mark"
  sleep 1.1
  menu_choose Layouts "Views of the Layout" "=VMrb"
  modal_wait "vornik"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: The robot's view — Give the robot \"Top-Robot#1_.*\" the model's current view and make its PDF again? \[answered: $1\]" 30 ||
    fail "the question before the robot takes the view was not answered by $1"
}
give_view Cancel
sleep 2
[ "$(remade)" -eq 0 ] || fail "Cancel made the robot's PDF again"
give_view OK
for _ in $(seq 1 100); do [ "$(remade)" -gt 0 ] && break; sleep 0.1; done
[ "$(remade)" -gt 0 ] || fail "OK did not make the robot's PDF again"

# Copied, then pasted onto a second layout.
menu_choose Layouts "Views of the Layout" "=VCpy"
sleep 0.5
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close"
new_layout "Sheet Two"
menu_choose Layouts "Views of the Layout" "=VPst"
waitlog "test-hook paper	1	1	1	0	Sheet Two" || fail "the view was not pasted"
waitlog "test-hook paperview	0	.*	.pdf	Top-Robot#1_.*robot Top-Robot#1_.*opacity 1.00	rotation 0.0" ||
  fail "the pasted view lacks its document or its robot"
line=$(grep "test-hook paperview	0	" "$home/log" | tail -1)
read -r x1 y1 x2 y2 <<<"$(echo "$line" | awk -F'\t' '{ print $3, $4, $5, $6 }')"
shot_until '[ "$(count_drawn "$home/pasted.png" $((x1 + 4)) $((y1 + 4)) $((x2 - x1 - 8)) $((y2 - y1 - 8)))" -gt $((after / 2)) ]' "$home/pasted.png"
pasted=$(count_drawn "$home/pasted.png" $((x1 + 4)) $((y1 + 4)) $((x2 - x1 - 8)) $((y2 - y1 - 8)))
echo "pasted view drawn: $pasted pixels"
[ "$pasted" -gt $((after / 2)) ] || fail "the pasted view does not show the robot's PDF"

# Deselected, the view is made current again by a double click on it.
menu_choose Layouts "Views of the Layout" "=VClo"
waitlog "test-hook paper	1	1	1	-1	Sheet Two" || fail "the view was not deselected"
xdotool mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2))
sleep 0.3
xdotool click --repeat 2 --delay 80 1
waitlog "test-hook paper	1	1	1	0	Sheet Two" || fail "a double click did not make the view current"

# The view editor: the document's transparency slider and its rotation, then Cancel.
open_editor() {
  menu_choose Layouts "Views of the Layout" "=VEdt"
  modal_wait "Edit the View"
  ok=$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Edit the View" && $3 == "OK" { print $5 }' "$home/log" | tail -1)
  okx=${ok% *}; oky=${ok#* }
}
open_editor
click_at $((okx - 99)) $((oky - 239))   # the document's transparency
sleep 0.3
keys End
click_at $((okx - 249)) $((oky - 133))  # the rotation
keys ctrl+a
xdotool type --delay 60 "30"
waitlog "test-hook paperview	0	.*opacity 0.00	rotation 30.0" || fail "the editor did not change the view"
modal_click "Edit the View" "Cancel"
modal_closed "Edit the View"
waitlog "test-hook paperview	0	.*opacity 1.00	rotation 0.0" || fail "Cancel did not put the view back"
# OK keeps what the editor changed: a rotation typed, then stepped by the wheel over its field (five notches
# down: a tenth of a degree each), and a background colour from the palette half of its swatch.
open_editor
click_at $((okx - 249)) $((oky - 133))
keys ctrl+a
xdotool type --delay 60 "15"
waitlog "test-hook paperview	0	.*rotation 15.0" || fail "the typed rotation was not applied"
for _ in 1 2 3 4 5; do xdotool click 5; sleep 0.15; done
waitlog "test-hook paperview	0	.*rotation 15.5" || fail "the wheel over the rotation did not step it"
click_at $((okx + 26)) $((oky - 336))   # the right half of the background swatch: the palette
modal_wait "Palette"
pal=$(xdotool search --name "^Palette$" | tail -1)
eval "$(xdotool getwindowgeometry --shell "$pal")"
click_at $((X + WIDTH / 2 + 3)) $((Y + HEIGHT / 2 + 3))   # a cell in the middle of the grid
modal_closed "Palette"
waitlog "test-hook paperview	0	.*background [0-9]* [0-9]* [0-9]*$" || fail "no background logged"
bg=$(grep -P "^test-hook paperview\t0\t" "$home/log" | tail -1 | grep -o "background [0-9 ]*")
echo "background after the palette: $bg"
[ "$bg" != "background 65535 65535 65535" ] || fail "the palette did not colour the view's background"
# A secondary click on the palette half opens the large palette; a cell picked there colours the background too.
small=$WIDTH
sleep 0.3
xdotool mousemove $((okx + 26)) $((oky - 336)); sleep 0.2; xdotool click 3
modal_wait "Palette"
pal=$(xdotool search --name "^Palette$" | tail -1)
eval "$(xdotool getwindowgeometry --shell "$pal")"
echo "palette: $small pixels wide, the large one $WIDTH"
[ "$WIDTH" -gt $((small + small / 4)) ] || fail "the secondary click did not open the large palette ($WIDTH against $small)"
click_at $((X + WIDTH / 4 + 3)) $((Y + HEIGHT / 4 + 3))   # a cell a quarter of the way into the grid
modal_closed "Palette"
for _ in $(seq 1 30); do
  large=$(grep -P "^test-hook paperview\t0\t" "$home/log" | tail -1 | grep -o "background [0-9 ]*")
  [ "$large" != "$bg" ] && break
  sleep 0.1
done
echo "background after the large palette: $large"
[ "$large" != "$bg" ] || fail "the large palette did not colour the view's background"
modal_click "Edit the View" "OK"
modal_closed "Edit the View"
waitlog "test-hook paperview	0	.*opacity 1.00	rotation 15.5" || fail "OK did not keep the rotation"
menu_choose Layouts "Views of the Layout" "=VRzR"
waitlog "test-hook paperview	0	.*opacity 1.00	rotation 0.0" || fail "the rotation was not reset"
# The transparency slider opens with its middle under the mouse: clicked there, then End, the document is clear.
menu_choose Layouts "Views of the Layout" "=VTrp"
win_wait "^Transparency$" >/dev/null
sleep 0.5
xdotool click 1
sleep 0.3
keys End
waitlog "test-hook paperview	0	.*opacity 0.00	rotation 0.0" || fail "the slider did not change the opacity"

# A PDF of three pages in the view: the page dialog asks which page it shows, then the page is chosen again by the
# mouse wheel over the dialog's preview.
menu_choose Layouts "Views of the Layout" "=VMty"
waitlog "test-hook paperview	0	.*	Noth	" || fail "the document did not leave the view"
menu_choose Layouts "Views of the Layout" "=ViPV"
panel ".*" "$docs/three.pdf"
modal_wait "Page of the PDF"
keys ctrl+a
xdotool type --delay 60 "2"
modal_click "Page of the PDF" "OK"
modal_closed "Page of the PDF"
waitlog "test-hook paperview	0	.*	.pdf	three.pdf	.*page 2/3" || fail "the page chosen is not shown"
menu_choose Layouts "Views of the Layout" "=VPag"
modal_wait "Page of the PDF"
ok=$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Page of the PDF" && $3 == "OK" { print $5 }' "$home/log" | tail -1)
xdotool mousemove $((${ok% *} - 119)) $((${ok#* } - 176))
sleep 0.3
xdotool click 4   # away from the user: the page before
sleep 0.5
modal_click "Page of the PDF" "OK"
modal_closed "Page of the PDF"
waitlog "test-hook paperview	0	.*	.pdf	three.pdf	.*page 1/3" || fail "the wheel did not choose the page before"

# The layout duplicated, its copy named and emptied of documents, then renamed: a name in use is refused.
menu_choose Layouts "=LDup"
modal_wait "Name of the Layout"
keys ctrl+a
xdotool type --delay 30 "Sheet Three"
modal_click "Name of the Layout" "Take the documents out of the views"
modal_click "Name of the Layout" "OK"
modal_closed "Name of the Layout"
waitlog "test-hook paper	1	3	1	.*	Sheet Three " || fail "the layout was not duplicated"
waitlog "test-hook paperview	0	.*	Noth	" || fail "the copy's view kept its document"
menu_choose Layouts "=LRen"
modal_wait "Name of the Layout"
keys ctrl+a
xdotool type --delay 30 "sheet two"
modal_click "Name of the Layout" "OK"
sleep 1
[ "$(grep -c "test-hook modalclosed	Name of the Layout" "$home/log")" -eq 1 ] || fail "a name in use was taken"
ok=$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Name of the Layout" && $3 == "OK" { print $5 }' "$home/log" | tail -1)
click_at $((${ok% *} - 139)) $((${ok#* } - 108))   # back in the name field
keys ctrl+a
xdotool type --delay 30 "Final Sheet"
modal_click "Name of the Layout" "OK"
modal_closed "Name of the Layout"
waitlog "test-hook paper	1	3	1	.*	Final Sheet" || fail "the layout was not renamed"

# A new robot given the first one's name asks before its file is replaced: Cancel keeps the file and makes no view,
# OK replaces the file and makes the view.
first=$(grep -o "robot Top-Robot#1_[^	]*" "$home/log" | head -1 | cut -d' ' -f2)
[ -n "$first" ] || fail "the first robot's name is not logged"
robot_file=$(find "$docs" -name "$first.robt" | head -1)
[ -n "$robot_file" ] || fail "no file of the robot $first"
named_again() {  # button
  touch "$home/mark"
  sleep 1.1
  menu_choose Layouts "Views of the Layout" "=LPov"
  modal_wait "Print Preview.*"
  modal_click "Print Preview.*" "POV Robot.*"
  modal_wait "POV Robot"
  read -r lx ly <<<"$(awk -F'\t' '$1 == "test-hook modaltext" && $2 == "POV Robot" && $3 == "Name of the robot and of its files" { p = $5 } END { print p }' "$home/log")"
  click_at "$lx" $((ly + 28))   # the name field, under its label
  keys ctrl+a
  xdotool type --delay 30 "$first"
  modal_click "POV Robot" "OK"
  modal_closed "POV Robot"
  modal_wait "vornik"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: New View from the Model’s View — The file \"$first.robt\" already exists. Replace it? \[answered: $1\]" 30 ||
    fail "the question before the robot's file is replaced was not answered by $1: $(grep "^Alert:" "$home/log" | tail -1)"
}
named_again Cancel
sleep 2
[ -z "$(find "$robot_file" -newer "$home/mark")" ] || fail "Cancel replaced the robot's file"
grep "^test-hook paper	" "$home/log" | tail -1 | grep -q "^test-hook paper	1	3	1	" || fail "Cancel made a view all the same: $(grep "^test-hook paper	" "$home/log" | tail -1)"
named_again OK
waitlog "test-hook paper	1	3	2	" 150 || fail "OK made no view of the robot"
[ -n "$(find "$robot_file" -newer "$home/mark")" ] || fail "OK did not replace the robot's file"

menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	3	" || fail "paper space did not close"
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
echo "robot session passed"

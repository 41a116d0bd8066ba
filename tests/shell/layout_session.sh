#!/usr/bin/env bash
# Paper space as a user meets it, under a virtual display with a window manager: the model (two boxes) is printed
# to two PDF files, one in the top view and one in a perspective; a new A3 layout is made from its dialog (the page
# set-up, then the name), three views are placed on the sheet from selected nodes and each is given a document
# (the two prints of the model and a one-page PDF of text), the sheet is printed to a PDF file from the Layouts
# menu, and the file is checked: one A3 page (pdfinfo), the three documents where their views were placed
# (pdftoppm, on pixels), drawn as vectors (pdftotext finds the page's text, pdfimages no page-sized picture).
# A file that is no readable PDF, placed in a view first, is refused by an alert answered by a click.
# The sheet is exported as a PNG image at the density its dialog proposes, the layout's thumbnail made, and the
# layout list shows the layout with its thumbnail and names a new folder in place.
# The layout stays with the document: saved, the document reopens with it and its folder; then Delete the Layout…
# asks first, and its Cancel keeps the layout, its OK deletes it.
# The model comes from a fixture document opened on the command line; the views' rectangles are typed on the sheet
# with the rectangle tool.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../drawtools/house_lib.sh"
for t in pdfinfo pdftoppm pdftotext pdfimages convert xdotool; do
  command -v $t >/dev/null || fail "$t is missing (scripts/install-deps.sh installs it)"
done
FAIL_SHOT=${FAIL_SHOT:-}
docs=$home/docs
mkdir -p "$docs"

# A one-page PDF of text, written by the program's own printing of a view would do; ImageMagick's text is a picture,
# so the text page comes from a PostScript program through Ghostscript, which keeps it text.
cat >"$home/page.ps" <<'PS'
%!PS
<< /PageSize [595 842] >> setpagedevice
/Helvetica findfont 40 scalefont setfont
60 600 moveto (PLACEDPAGE) show
0 0 1 setrgbcolor 0 0 595 842 rectfill 1 1 1 setrgbcolor 60 600 moveto (PLACEDPAGE) show
showpage
PS
gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$docs/page.pdf" "$home/page.ps" || fail "no text page"

wm_start
# The document is saved first: prints of the model ask for it, and the sheet's exports go beside it.
paper_boxes_saved "$docs"

# The model printed to PDF through the print preview's PDF button: the first time the page set-up comes first.
print_model() {  # file
  menu_choose File "Print Preview…"
  sleep 1.5
  if grep -q "test-hook modal	Page Setup" "$home/log" && [ "$(modal_count "Page Setup")" -eq 1 ] && [ -z "${setup_done:-}" ]; then
    setup_done=1
    modal_wait "Page Setup"
    modal_click "Page Setup" "OK"
  fi
  modal_wait "Print Preview.*"
  modal_click "Print Preview.*" "PDF file.*"
  panel ".*" "$1"
  for _ in $(seq 1 80); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || fail "the model was not printed to $1"
}
print_model "$docs/top.pdf"
menu_choose View "=vprs"
sleep 1
print_model "$docs/persp.pdf"
menu_choose View "=vtop"
sleep 0.5

# A new layout: the page set-up (A3 chosen in its paper list), then the dialog's name and OK.
menu_choose Layouts "New Layout…"
modal_wait "Page Setup"
combo=$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Page Setup" && $3 == "Portrait" { print $5 }' "$home/log" | tail -1)
px=$(echo "$combo" | cut -d' ' -f1); py=$(echo "$combo" | cut -d' ' -f2)
click_at $((px + 120)) $((py - 122))   # the paper list, above the orientation
sleep 0.5
# The list's first "A3" is A3 Extra; the same letters again go on to A3 itself.
xdotool type --delay 10 "A3"
sleep 1.2
xdotool type --delay 10 "A3"
sleep 0.3
modal_click "Page Setup" "OK"
modal_wait "New Layout.*"
title=$(xdotool getwindowname "$modal")
[ "$title" = "New Layout (297mm x 420mm)" ] || fail "the new-layout dialog is titled '$title'"
shot "$home/newlayout.png" "$modal"
# The preview pane shows the grey sheet.
grey=$(count_colour "$home/newlayout.png" 16 16 300 340 191 191 191 12)
[ "$grey" -gt 20000 ] || fail "no sheet in the preview ($grey grey pixels)"
keys ctrl+a
xdotool type --delay 30 "Sheet A3"
modal_click "New Layout.*" "OK"
modal_closed "New Layout.*"
waitlog "test-hook paper	1	0	0	-1	Sheet A3 (297mm x 420mm)" || fail "paper space did not open on the new layout"
# The main window's title, as the desktop shows it, names the sheet, not the model's view left behind.
for _ in $(seq 1 30); do
  shown=$(xdotool getwindowname "$main")
  [[ $shown == *"Sheet A3 (297mm x 420mm)" ]] && break
  sleep 0.1
done
[[ $shown == *"Sheet A3 (297mm x 420mm)" && $shown != *"(XY)"* ]] || fail "the main window is titled \"$shown\" in the layout editor"

# Three views from selected nodes (a rectangle's, typed on the sheet: its nodes are left selected), each given its
# document. The last one is first given a file that is no PDF that can be read: the alert says so, and after a
# click on its OK the view is still without a document.
place_view() {  # x1 y1 x2 y2 (millimetres of paper), document, number of views after[, a file refused first]
  tool_button 412 || fail "the rectangle tool did not start"
  type_point "$1" "$2" && type_point "$3" "$4" || fail "the rectangle's corners were not taken"
  await state "tool 0 " 30 || fail "the rectangle tool did not end"
  menu_choose Layouts "Views of the Layout" "View from the Selected Nodes"
  waitlog "test-hook paper	1	0	$6	$(($6 - 1))	" || fail "view $6 was not made"
  if [ -n "${7:-}" ]; then
    menu_choose Layouts "Views of the Layout" "Place a Document in the View…"
    panel ".*" "$7"
    modal_wait "vornik"
    modal_click "vornik" "OK"
    modal_closed "vornik"
    waitlog "^Alert: “$(basename "$7")” cannot be shown in the view. — The file is not a PDF or a picture that can be read. \[answered: OK\]" 30 ||
      fail "placing $7 did not say why it cannot be shown: $(grep "^Alert:" "$home/log" | tail -1)"
    grep -P "^test-hook paperview\t$(($6 - 1))\t" "$home/log" | tail -1 | grep -qP "\tNoth\t" ||
      fail "the refused file left a document in the view: $(grep -P "^test-hook paperview\t$(($6 - 1))\t" "$home/log" | tail -1)"
  fi
  menu_choose Layouts "Views of the Layout" "Place a Document in the View…"
  panel ".*" "$5"
  waitlog "test-hook paperview	$(($6 - 1))	.*	.pdf	$(basename "$5")" || fail "the view did not take $5"
}
place_view -130 30 -10 190 "$docs/top.pdf" 1
place_view 10 30 130 190 "$docs/persp.pdf" 2
printf '%%PDF-1.4\nno page here\n' >"$docs/broken.pdf"
place_view -130 -190 130 -30 "$docs/page.pdf" 3 "$docs/broken.pdf"
# The last view writes its name over its page.
menu_choose Layouts "Views of the Layout" "Show the Name of the View"
sleep 1
# A double click in a view makes it the current one, Shift with a double click on the current view leaves none
# current; a double click gives the last view back its place as the current one for the steps below.
# The middle of the part of a view that lies on the drawing (clear of the toolbars and the status bar).
view_middle() {
  local wx wy ww wh
  read -r wx wy ww wh <<<"$(win_geometry "$main")"
  grep -P "^test-hook paperview\t$1\t" "$home/log" | tail -1 | cut -f3-6 |
    awk -v top=$((wy + 150)) -v bottom=$((wy + wh - 80)) '{
      t = $2 > top ? $2 : top; b = $4 < bottom ? $4 : bottom; print int(($1 + $3) / 2), int((t + b) / 2) }'
}
current_is() {
  for _ in $(seq 1 50); do
    grep "^test-hook paper	" "$home/log" | tail -1 | grep -qP "^test-hook paper\t1\t0\t3\t$1\t" && return 0
    sleep 0.1
  done
  return 1
}
double_click_view() {  # view, modifier key or ""
  # shellcheck disable=SC2046
  xdotool mousemove $(view_middle "$1"); sleep 0.3
  [ -n "$2" ] && xdotool keydown "$2"
  xdotool click --repeat 2 --delay 80 1
  [ -n "$2" ] && xdotool keyup "$2"
  sleep 0.3
}
double_click_view 0 ""
current_is 0 || fail "a double click in the first view did not make it current: $(grep "^test-hook paper	" "$home/log" | tail -1)"
double_click_view 0 shift
current_is -1 || fail "Shift and a double click on the current view left it current"
# A plain click makes a view current too: one on the first view's picture, then one two pixels left of the second
# view's frame, on its line as a hand hits it; the view commands then act on that view: Edit the View… opens its
# editor, answered by Cancel.
# shellcheck disable=SC2046
xdotool mousemove $(view_middle 0); sleep 0.3; xdotool click 1; sleep 0.5
current_is 0 || fail "a click in the first view did not make it current: $(grep "^test-hook paper	" "$home/log" | tail -1)"
read -r vl vt vr vb < <(grep -P "^test-hook paperview\t1\t" "$home/log" | tail -1 | cut -f3-6)
# shellcheck disable=SC2046
xdotool mousemove $((vl - 2)) $(view_middle 1 | cut -d' ' -f2); sleep 0.3; xdotool click 1; sleep 0.5
current_is 1 || fail "a click on the second view's frame did not make it current"
menu_choose Layouts "Views of the Layout" "Edit the View…"
modal_wait "Edit the View"
modal_click "Edit the View" "Cancel"
modal_closed "Edit the View"
double_click_view 2 ""
current_is 2 || fail "a double click in the last view did not make it current"
# A line of the sheet's own, drawn by the polygon tool (a click, then a long press to end) across the free strip
# between the upper views and the lower one, at y = 0 from x = -100 to x = 100 millimetres of paper: its screen
# place follows from the lower view's frame (x -130 to 130, y -190 to -30).
read -r vl vt vr vb < <(grep -P "^test-hook paperview\t2\t" "$home/log" | tail -1 | cut -f3-6)
sx() { echo $(( vl + ($1 + 130) * (vr - vl) / 260 )); }
sy() { echo $(( vt + (-30 - $1) * (vb - vt) / 160 )); }
read -r bx by < <(grep "^test-hook button 408 " "$home/log" | tail -1 | cut -d' ' -f4-5)
[ -n "${bx:-}" ] || fail "no polygon button on screen"
drawn=$(grep "^test-hook paper vectors " "$home/log" | tail -1 | cut -d' ' -f4)
click_at "$bx" "$by"
sleep 0.5
xdotool mousemove "$(sx -100)" "$(sy 0)"; sleep 0.3; xdotool click 1; sleep 0.5
xdotool mousemove "$(sx 100)" "$(sy 0)"; sleep 0.3; xdotool mousedown 1; sleep 1.2; xdotool mouseup 1; sleep 0.8
waitlog "test-hook paper vectors $((drawn + 1))$" || fail "the polygon tool drew no line on the sheet"
shot "$home/sheet.png"

# The sheet to a PDF file.
print_layout_pdf "$home/sheet.pdf"
[ -n "${KEEP_SHEET:-}" ] && cp "$home/sheet.pdf" "$KEEP_SHEET" && cp "$home/sheet.png" "$KEEP_SHEET.png"
pages=$(pdfinfo "$home/sheet.pdf" | awk '/^Pages:/ { print $2 }')
size=$(pdfinfo "$home/sheet.pdf" | awk -F': *' '/^Page size:/ { print $2 }')
echo "sheet: $pages page(s), $size"
[ "$pages" = "1" ] || fail "the sheet has $pages pages"
echo "$size" | grep -q "(A3)" || fail "the page is not A3: $size"
pdftotext "$home/sheet.pdf" - | grep -q "page.pdf" || fail "the view's name is not text in the print"
pdfimages -list "$home/sheet.pdf" >"$home/images"
pictures=$(awk 'NR > 2 { n++ } END { print n + 0 }' "$home/images")
[ "$pictures" -eq 0 ] || { cat "$home/images"; fail "the print holds pictures where it should hold lines"; }
# On pixels: the blue page at the bottom, the model's prints in the two upper frames, nothing between them.
pdftoppm -r 60 -png -singlefile "$home/sheet.pdf" "$home/sheet60" || fail "pdftoppm"
w=$(identify -format %w "$home/sheet60.png"); h=$(identify -format %h "$home/sheet60.png")
# Millimetres of paper (origin at the sheet's centre, y up) to pixels of the rendering.
px() { echo $(( ($1 + 148) * w / 297 )); }
py() { echo $(( (210 - $1) * h / 420 )); }
mm() { echo $(( $1 * w / 297 )); }
blue=$(count_colour "$home/sheet60.png" "$(px -120)" "$(py -40)" "$(mm 230)" "$(mm 140)" 0 0 255 40)
toplines=$(count_drawn "$home/sheet60.png" "$(px -125)" "$(py 185)" "$(mm 110)" "$(mm 150)")
persplines=$(count_drawn "$home/sheet60.png" "$(px 15)" "$(py 185)" "$(mm 110)" "$(mm 150)")
between=$(count_drawn "$home/sheet60.png" "$(px -6)" "$(py 180)" "$(mm 12)" "$(mm 140)")
echo "rendered $w x $h: blue $blue, top view $toplines, perspective $persplines, between $between"
[ "$blue" -gt 50000 ] || fail "the placed page is not at the bottom of the sheet ($blue blue pixels)"
[ "$toplines" -gt 10 ] || fail "the top view of the model is not in its frame"
[ "$persplines" -gt 10 ] || fail "the perspective of the model is not in its frame"
[ "$between" -eq 0 ] || fail "something is drawn between the two views"
# The sheet's own line, on the page where it lies.
line=$(count_drawn "$home/sheet60.png" "$(px -90)" "$(py 6)" "$(mm 180)" "$(mm 12)")
echo "the sheet's own line: $line pixels"
[ "$line" -gt 60 ] || fail "the line drawn on the sheet is not in the print ($line pixels)"

# The sheet as EPS: its save panel says so, and a name typed with the PDF extension still gets an EPS file, named
# for its kind.
menu_choose Layouts "Print the Layout to EPS…"
panel "Save the layout as EPS:" "$home/sheet-eps.pdf"
for _ in $(seq 1 100); do [ -s "$home/sheet-eps.eps" ] && break; sleep 0.1; done
[ -s "$home/sheet-eps.eps" ] || fail "the sheet was not exported as EPS"
[ -e "$home/sheet-eps.pdf" ] && fail "EPS bytes were written under a PDF name"
head -c 10 "$home/sheet-eps.eps" | grep -q '^%!PS-Adobe' || fail "the EPS export is not PostScript"

# The last view's page turned a quarter turn by clicks: a centre near the top of the view (the part on screen), a
# point to its right, then one above the centre.
read -r vl vt vr vb < <(grep -P "^test-hook paperview\t2\t" "$home/log" | tail -1 | cut -f3-6)
cx=$(((vl + vr) / 2)); cy=$((vt + 120))
menu_choose Layouts "Views of the Layout" "Rotate the View by Clicks"
sleep 0.5
for p in "$cx $cy" "$((cx + 80)) $cy"; do
  # shellcheck disable=SC2086
  xdotool mousemove $p; sleep 0.3; xdotool click 1; sleep 0.5
done
# While the mouse turns it, the view's page follows on the sheet; its stored rotation waits for the last click.
for k in 1 2 3 4; do xdotool mousemove $((cx + 80 - 20 * k)) $((cy - 20 * k)); sleep 0.15; done
waitlog "test-hook paperview	2	.*	rotation 0\.0	.*	turn 90\.0	" ||
  fail "the view does not follow the mouse as it turns: $(grep "test-hook paperview	2	" "$home/log" | tail -1)"
xdotool click 1; sleep 0.5
waitlog "test-hook paperview	2	.*	rotation 90\.0	.*	turn 0\.0	" || fail "the view was not turned a quarter turn: $(grep "test-hook paperview	2	" "$home/log" | tail -1)"
keys Escape

# The page's document dragged by the middle button inside the current view: it follows the pointer (right and
# down), the model's view stays where it was.
xdotool mousemove "$cx" "$cy"; sleep 0.3; xdotool click 2; sleep 0.3
for s in 1 2 3 4; do xdotool mousemove $((cx + 10 * s)) $((cy + 8 * s)); sleep 0.2; done
sleep 0.3; xdotool click 1; sleep 0.8
pan=$(grep -P "^test-hook paperview\t2\t" "$home/log" | tail -1 | grep -o "pan [-0-9. ]*")
echo "view 2 after the drag: $pan"
read -r _ panx pany <<<"$pan"
# The pan's y goes down the sheet, as the pointer did.
awk -v x="$panx" -v y="$pany" 'BEGIN { exit !(x > 5 && y > 5) }' || fail "the drag did not pan the view's document: $pan"

# The sheet as a PNG image: the density dialog keeps the proposed 300 dpi (OK clicked), then the file is named.
menu_choose Layouts "Export the Layout as an Image" "PNG…"
modal_wait "Density"
modal_click "Density" "OK"
panel ".*" "$home/sheet-image.png"
for _ in $(seq 1 200); do [ -s "$home/sheet-image.png" ] && break; sleep 0.1; done
[ -s "$home/sheet-image.png" ] || fail "the sheet was not exported as an image"
dims=$(identify -format "%w %h" "$home/sheet-image.png")
dpi=$(identify -units PixelsPerInch -format "%x" "$home/sheet-image.png")
echo "sheet image: $dims at $dpi dpi"
# The A3 page of the print is 842 x 1191 points: 3508 x 4962 pixels at 300 dpi, give or take one.
read -r iw ih <<<"$dims"
[ $((iw - 3508)) -ge -1 ] && [ $((iw - 3508)) -le 1 ] && [ $((ih - 4962)) -ge -1 ] && [ $((ih - 4962)) -le 1 ] ||
  fail "the A3 image at 300 dpi is $dims pixels"
[ "$(printf '%.0f' "$dpi")" = "300" ] || fail "the image records $dpi dpi"
convert "$home/sheet-image.png" -alpha off -resize 10% "$home/sheet-small.png"
w=$(identify -format %w "$home/sheet-small.png"); h=$(identify -format %h "$home/sheet-small.png")
blue=$(count_colour "$home/sheet-small.png" "$(px -120)" "$(py -40)" "$(mm 230)" "$(mm 140)" 0 0 255 40)
toplines=$(count_drawn "$home/sheet-small.png" "$(px -125)" "$(py 185)" "$(mm 110)" "$(mm 150)")
echo "sheet image: blue $blue, top view $toplines"
[ "$blue" -gt 20000 ] || fail "the placed page is not in the image ($blue blue pixels)"
[ "$toplines" -gt 10 ] || fail "the top view is not in the image"

# The layout's thumbnail, beside the document.
menu_choose Layouts "Make the Thumbnail of the Layout"
thumb=""
for _ in $(seq 1 100); do thumb=$(find "$docs" -name "Sheet A3.thumbnail" -size +0 | head -1); [ -n "$thumb" ] && break; sleep 0.1; done
[ -n "$thumb" ] || fail "no thumbnail was made"
sleep 0.3
tdims=$(identify -format "%m %w %h" "$thumb")
echo "thumbnail: $tdims ($thumb)"
case "$tdims" in "JPEG "*" 261") ;; *) fail "the thumbnail is $tdims, not a JPEG 261 pixels high" ;; esac

# Back to the model; the layout list: the layout with its sheet size and its thumbnail, a new folder named in place.
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close"
menu_choose Layouts "Layout List…"
modal_wait "Layouts"
waitlog "test-hook paperlist	Sheet A3   29\.[0-9]* x 42\.[0-9]*" || fail "the layout list does not show the layout"
shot_until '[ "$(count_colour "$home/list.png" 576 30 272 272 0 0 255 40)" -gt 3000 ]' "$home/list.png" "$modal"
tblue=$(count_colour "$home/list.png" 576 30 272 272 0 0 255 40)
echo "layout list: $tblue blue pixels in the thumbnail"
[ "$tblue" -gt 3000 ] || fail "the thumbnail is not shown in the list ($tblue blue pixels)"
modal_click "Layouts" "New folder"
sleep 0.5
keys ctrl+a
xdotool type --delay 30 "Plans"
keys Return
waitlog "test-hook paperfolders	Plans:" || fail "the new folder was not named in place"
modal_click "Layouts" "Close"
modal_closed "Layouts"
keys ctrl+s
sleep 1
app_quit
# The log starts anew, and with it the count of the modal windows seen.
: >"$home/log"
modal_seen=() modal_closed_seen=()
[ -n "${KEEP_SHEET:-}" ] && cp "$docs/boxes.vrxx" "$KEEP_SHEET.vrxx"
app_start paper "$docs/boxes.vrxx"
menu_choose Layouts "Sheet A3"
waitlog "test-hook paper	1	1	3	-1	Sheet A3 (297mm x 420mm)" || fail "the layout did not come back with its three views"
waitlog "test-hook paperview	2	.*	.pdf	page.pdf" || fail "the placed page did not come back"
waitlog "test-hook paperfolders	Plans:" || fail "the layout folder did not come back with the document"
# The model's 3D view made into a new view of the sheet: it goes to the free strip between the upper views and the
# lower one, made smaller to fit there, and covers none of the three. Undo takes it away, Redo brings it back.
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close"
menu_choose Render "=opgl"
waitlog "^3D view: scene built" 50 || fail "the model's 3D view was not built"
sleep 1
menu_choose Layouts "Sheet A3"
waitlog "test-hook paper	1	1	3	-1	Sheet A3" || fail "the layout did not open again"
menu_choose Layouts "Views of the Layout" "=LPov"
modal_wait "POV Robot"
modal_click "POV Robot" "OK"
modal_closed "POV Robot"
waitlog "test-hook paper	1	1	4	3	Sheet A3" 150 || fail "the 3D view was not made into a fourth view"
sleep 1
views_now() { grep "^test-hook paper	" "$home/log" | tail -1 | cut -f4; }
rect_of() { grep -P "^test-hook paperview\t$1\t" "$home/log" | tail -1 | cut -f3-6; }
read -r nl nt nr nb < <(rect_of 3)
echo "the 3D view's frame: $nl $nt $nr $nb, $(grep -P "^test-hook paperview\t3\t" "$home/log" | tail -1 | grep -o "zoom [0-9.]*")"
[ $((nr - nl)) -gt 100 ] && [ $((nb - nt)) -gt 30 ] || fail "the 3D view's frame is too small to see"
for i in 0 1 2; do
  read -r ol ot or ob < <(rect_of $i)
  [ "$nl" -ge "$or" ] || [ "$nr" -le "$ol" ] || [ "$nt" -ge "$ob" ] || [ "$nb" -le "$ot" ] ||
    fail "the 3D view covers view $i ($nl $nt $nr $nb over $ol $ot $or $ob)"
done
grep -P "^test-hook paperview\t3\t" "$home/log" | tail -1 | grep -qP "\tzoom 0\.[0-9]+\t" ||
  fail "the captured picture was not made smaller to fit its frame"
win_focus "$main"
keys ctrl+z
for _ in $(seq 1 50); do [ "$(views_now)" = 3 ] && break; sleep 0.1; done
[ "$(views_now)" = 3 ] || fail "Undo did not take the new view away: $(views_now) views"
keys ctrl+shift+z
for _ in $(seq 1 50); do [ "$(views_now)" = 4 ] && break; sleep 0.1; done
[ "$(views_now)" = 4 ] || fail "Redo did not bring the new view back: $(views_now) views"
# The new view moved 20 mm right by Selection > Translate by Values… (its frame's nodes are the selection): Undo
# puts it back, Redo moves it again.
frame_left() {  # the leftmost x (millimetres) of the last four nodes of the draft layer, the new view's frame
  grep "^test-hook geometry: " "$home/log" | tail -1 | grep -o "([-0-9.]*," | tr -d '(,' | tail -4 | sort -g | head -1
}
before=$(frame_left)
menu_choose Selection "Translate by Values…"
modal_wait "Translate by Values"
modal_type 200 66 "20"
modal_click "Translate by Values" "OK"
modal_closed "Translate by Values"
moved_by() {  # millimetres
  for _ in $(seq 1 50); do
    awk -v a="$before" -v b="$(frame_left)" -v d="$1" 'BEGIN { exit !(b - a > d - 0.01 && b - a < d + 0.01) }' && return 0
    sleep 0.1
  done
  return 1
}
moved_by 20 || fail "the view's frame did not move 20 mm: from $before to $(frame_left)"
win_focus "$main"
keys ctrl+z
moved_by 0 || fail "Undo did not move the view back: $(frame_left), not $before"
keys ctrl+shift+z
moved_by 20 || fail "Redo did not move the view again: $(frame_left)"
# Made current by a click on its picture and deleted from the menu, it goes; Undo gives it back.
# shellcheck disable=SC2046
xdotool mousemove $(view_middle 3); sleep 0.3; xdotool click 1; sleep 0.5
for _ in $(seq 1 50); do [ "$(grep "^test-hook paper	" "$home/log" | tail -1 | cut -f5)" = 3 ] && break; sleep 0.1; done
[ "$(grep "^test-hook paper	" "$home/log" | tail -1 | cut -f5)" = 3 ] || fail "a click on the 3D view did not make it current"
menu_choose Layouts "Views of the Layout" "Delete the View"
for _ in $(seq 1 50); do [ "$(views_now)" = 3 ] && break; sleep 0.1; done
[ "$(views_now)" = 3 ] || fail "Delete the View left $(views_now) views"
win_focus "$main"
keys ctrl+z
for _ in $(seq 1 50); do [ "$(views_now)" = 4 ] && break; sleep 0.1; done
[ "$(views_now)" = 4 ] || fail "Undo did not give the deleted view back: $(views_now) views"
# Delete the Layout… asks first: a click on Cancel keeps the layout, a click on OK deletes it and shows the model.
layouts_now() { grep "^test-hook paperlayouts" "$home/log" | tail -1; }
delete_layout() {  # the button clicked
  menu_choose Layouts "Delete the Layout…"
  modal_wait "vornik"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: .*Delete the layout \"Sheet A3\"?.*\\[answered: $1\\]" 30 || fail "the question was not answered by $1"
}
delete_layout Cancel
sleep 0.5
[ "$(layouts_now)" = "test-hook paperlayouts	Sheet A3" ] || fail "Cancel deleted the layout: $(layouts_now)"
grep "^test-hook paper	" "$home/log" | tail -1 | grep -q "^test-hook paper	1	" || fail "Cancel left the layout"
delete_layout OK
for _ in $(seq 1 50); do [ "$(layouts_now)" = "test-hook paperlayouts" ] && break; sleep 0.1; done
[ "$(layouts_now)" = "test-hook paperlayouts" ] || fail "OK did not delete the layout: $(layouts_now)"
# Going into the layout and back leaves the document to be saved: quit without saving.
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
echo "layout session passed"

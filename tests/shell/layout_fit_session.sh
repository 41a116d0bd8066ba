#!/usr/bin/env bash
# New views from the model's view on an A4 sheet, as a user makes them under a virtual display with a window
# manager. The model (two boxes, its top view fitted to the window) is far larger than the sheet at the screen's
# scale: the robot's print preview proposes a paper that fits the sheet's free room, says which of its buttons makes
# the view (its print buttons are off), and the first view lies inside the sheet. In the second view's preview the
# paper scale 1:20 is typed: the paper follows the picture, the view would not fit the room left, and an alert says
# so and offers the scale that fits; its button takes it and the second view lies inside the sheet beside the first.
# The sheet printed to PDF shows both views' frames inside the page (pdfinfo, pdftoppm). The view editor's
# "Shift down (mm)" moves the picture down the sheet (screenshots) and Cancel puts it back. A view whose picture file
# is gone (the PDF removed, the layout opened again) is made current by a click on its frame and is reached by Next
# View and Previous View in the editor.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../drawtools/house_lib.sh"
for t in pdfinfo pdftoppm convert xdotool; do
  command -v $t >/dev/null || fail "$t is missing (scripts/install-deps.sh installs it)"
done
docs=$home/docs
mkdir -p "$docs"

wm_start
paper_boxes_saved "$docs"

menu_choose Layouts "New Layout…"
modal_wait "Page Setup"
modal_click "Page Setup" "OK"
modal_wait "New Layout.*"
title=$(xdotool getwindowname "$modal")
[ "$title" = "New Layout (210mm x 297mm)" ] || fail "the new layout is not on A4 paper: '$title'"
keys ctrl+a
xdotool type --delay 30 "Office"
modal_click "New Layout.*" "OK"
modal_closed "New Layout.*"
waitlog "test-hook paper	1	0	0	-1	" || fail "paper space did not open on the new layout"

# The frame of view N on the paper as the hook logs it, "left bottom right top" in millimetres from the sheet's middle.
frame_of() {
  grep -P "^test-hook paperview\t$1\t" "$home/log" | tail -1 | grep -oP "\tframe \K[-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+"
}
# A frame inside the A4 sheet (210 x 297 mm, its middle at 0 0).
inside_sheet() {  # left bottom right top
  awk -v l="$1" -v b="$2" -v r="$3" -v t="$4" 'BEGIN { exit !(l >= -105 && r <= 105 && b >= -148.5 && t <= 148.5 && r - l > 20 && t - b > 20) }'
}

# The first view: the preview proposes a paper that fits; only "POV Robot…" makes the view, as the preview says.
menu_choose Layouts "Views of the Layout" "=LPov"
modal_wait "Print Preview.*"
sleep 0.5
grep -aP "^test-hook modaltext\tPrint Preview[^\t]*\t“POV Robot…” makes the layout’s view" "$home/log" >/dev/null ||
  fail "the robot's preview does not say which button makes the view"
for b in "Print\.\.\." "PDF file\.\.\."; do
  grep -aP "^test-hook modalbutton\t[^\t]*\t$b\tdisabled" "$home/log" >/dev/null || fail "the robot's preview offers $b"
done
# The paper the preview shows under the heading of its pages, "W H" (the last one logged).
paper() { grep -a "^test-hook previewpages	" "$home/log" | tail -1 | grep -oP 'Pages: \K[0-9]+ × [0-9]+' | tr -d '×' | tr -s ' '; }
wait_until '[ -n "$(paper)" ]' 30 || fail "the robot's preview shows no paper size"
preview_paper=$(paper)
echo "the robot's preview: $preview_paper mm"
read -r pw ph <<<"$preview_paper"
awk -v w="$pw" -v h="$ph" 'BEGIN { exit !(w <= 210 && h <= 297) }' || fail "the proposed paper ($pw x $ph mm) is larger than the sheet"
modal_click "Print Preview.*" "POV Robot.*"
modal_wait "POV Robot"
modal_click "POV Robot" "OK"
modal_closed "POV Robot"
waitlog "test-hook paperview	0	.*	.pdf	" 150 || fail "the first view was not made"
sleep 0.5
f0=$(frame_of 0)
echo "first view: $f0"
# shellcheck disable=SC2086
inside_sheet $f0 || fail "the first view ($f0) is not inside the sheet"

# The second view at 1:20: too large for the room left; the alert offers the scale that fits.
menu_choose Layouts "Views of the Layout" "=LPov"
modal_wait "Print Preview.*"
modal_type 745 193 "1:20"
sleep 0.5
wait_until '[ "$(paper)" != "$preview_paper" ]' 30
grown=$(paper)
echo "at 1:20: $grown mm"
[ "$grown" != "$preview_paper" ] || fail "the paper did not follow the typed scale"
modal_click "Print Preview.*" "POV Robot.*"
modal_wait "vornik"
alert=$(grep -a "^test-hook modaltext" "$home/log" | tail -3 | tr '\n' ' ')
echo "$alert" | grep -q "At 1:20 the view does not fit the sheet" || fail "no word that the view does not fit at 1:20: $alert"
use=$(grep -aoP "^test-hook modalbutton\t[^\t]*\tUse 1:[0-9.]+" "$home/log" | tail -1 | cut -f3)
[ -n "$use" ] || fail "the alert offers no scale that fits"
echo "offered: $use"
modal_click "vornik" "Use 1:.*"
modal_wait "POV Robot"
modal_click "POV Robot" "OK"
modal_closed "POV Robot"
waitlog "test-hook paperview	1	.*	.pdf	" 150 || fail "the second view was not made"
sleep 0.5
f1=$(frame_of 1)
echo "second view: $f1"
# shellcheck disable=SC2086
inside_sheet $f1 || fail "the second view ($f1) is not inside the sheet"
# shellcheck disable=SC2086
awk -v a="$f0" -v b="$f1" 'BEGIN { split(a, p, " "); split(b, q, " ");
  exit !(p[3] <= q[1] || q[3] <= p[1] || p[4] <= q[2] || q[4] <= p[2]) }' || fail "the two views overlap: $f0 / $f1"

# The sheet in a PDF: one A4 page, and the frames' lines (black) keep clear of the page's edges.
menu_choose Layouts "Print the Layout to PDF…"
panel ".*" "$docs/sheet.pdf"
for _ in $(seq 1 100); do [ -s "$docs/sheet.pdf" ] && break; sleep 0.1; done
[ -s "$docs/sheet.pdf" ] || fail "the sheet was not printed"
sleep 0.5
size=$(pdfinfo "$docs/sheet.pdf" | grep "^Page size" | grep -oP '[0-9.]+ x [0-9.]+')
echo "page: $size pt"
awk -v s="$size" 'BEGIN { split(s, a, " "); exit !(a[1] > 594 && a[1] < 596 && a[3] > 841 && a[3] < 843) }' ||
  fail "the printed page is not A4: $size"
pdftoppm -r 36 -png -singlefile "$docs/sheet.pdf" "$docs/sheet" || fail "pdftoppm failed"
box=$(convert "$docs/sheet.png" -fuzz 10% -trim -format '%w %h %X %Y %W %H' info:)
echo "drawn on the page (w h x y of W H): $box"
read -r bw bh bx by pw ph <<<"$box"
bx=${bx#+}; by=${by#+}
[ "$bx" -ge 2 ] && [ "$by" -ge 2 ] && [ $((bx + bw)) -le $((pw - 2)) ] && [ $((by + bh)) -le $((ph - 2)) ] ||
  fail "the views reach the page's edge: $box"
# Both views' documents are printed in their frames: inside each frame (its line left out) the model's lines.
for f in "$f0" "$f1"; do
  # shellcheck disable=SC2086
  read -r x y w h <<<"$(awk -v f="$f" 'BEGIN { split(f, a, " "); k = 36 / 25.4;
    printf "%d %d %d %d", (a[1] + 105) * k + 3, (148.5 - a[4]) * k + 3, (a[3] - a[1]) * k - 6, (a[4] - a[2]) * k - 6 }')"
  drawn=$(count_drawn "$docs/sheet.png" "$x" "$y" "$w" "$h")
  echo "drawn in the frame $f on the page: $drawn pixels"
  [ "$drawn" -gt 100 ] || fail "the view $f shows no model on the printed page"
done
[ -n "${KEEP_SHEET:-}" ] && cp "$docs/sheet.png" "$KEEP_SHEET"

# The view editor of the current (second) view: "Shift down (mm)" 20 moves the picture 20 mm down the sheet; Cancel
# puts it back.
current() { grep "^test-hook paper	" "$home/log" | tail -1 | cut -f5; }
[ "$(current)" = 1 ] || fail "the second view is not the current one"
read -r vl vt vr vb < <(grep -P "^test-hook paperview\t1\t" "$home/log" | tail -1 | cut -f3-6)
# The top row of the model's (blue) lines inside the frame on the screen.
blue_row() {
  convert "$1" -crop "$((vr - vl - 8))x$((vb - vt - 8))+$((vl + 4))+$((vt + 4))" +repage -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $5 > 200 && $3 < 130 && $4 > 180 && (!n++ || $2 < top) { top = $2 } END { print top + 0 }'
}
sleep 1
shot "$home/unshifted.png"
menu_choose Layouts "Views of the Layout" "Edit the View…"
modal_wait "Edit the View"
grep -aP "^test-hook modaltext\tEdit the View\tShift down \(mm\)\t" "$home/log" >/dev/null || fail "the editor has no Shift down field"
modal_type 460 248 "20"
waitlog "test-hook paperview	1	.*	pan 0.0 20.0	" || fail "the shift was not taken"
sleep 1.5
shot "$home/shifted.png"
[ -n "${KEEP_SHEET:-}" ] && cp "$home/unshifted.png" "$home/shifted.png" "$(dirname "$KEEP_SHEET")" && echo "frame $vl $vt $vr $vb"
before=$(blue_row "$home/unshifted.png"); after=$(blue_row "$home/shifted.png")
mm_px=$(awk -v f="$f1" -v t="$vt" -v b="$vb" 'BEGIN { split(f, a, " "); print (b - t) / (a[4] - a[2]) }')
echo "the picture's top row: $before, shifted: $after ($mm_px pixels a millimetre)"
awk -v a="$before" -v b="$after" -v k="$mm_px" 'BEGIN { d = b - a; exit !(d > 15 * k && d < 25 * k) }' ||
  fail "Shift down 20 mm did not move the picture 20 mm down (from row $before to $after)"
modal_click "Edit the View" "Cancel"
modal_closed "Edit the View"
waitlog "test-hook paperview	1	.*	pan 0.0 0.0	" || fail "Cancel did not put the shift back"

# The first view's picture file is gone: the document saved, the PDF removed, the layout opened again. Its frame
# still takes a click, and the editor's Next View and Previous View reach it.
keys ctrl+s
sleep 1
pdf0=$(grep -P "^test-hook paperview\t0\t" "$home/log" | tail -1 | cut -f8)
found=$(find "$docs" -name "$pdf0" | head -1)
[ -n "$found" ] || fail "the first view's PDF $pdf0 is not in the companion folder"
rm -f "$found"
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close"
mark=$(wc -l <"$home/log")
menu_choose Layouts "Office"
for _ in $(seq 1 100); do tail -n +"$mark" "$home/log" | grep -q "^test-hook paper	1	1	2	" && break; sleep 0.1; done
tail -n +"$mark" "$home/log" | grep -q "^test-hook paper	1	1	2	" || fail "the layout did not open again"
sleep 1.5
shot "$home/lost.png"
grep -P "^test-hook paperview\t0\t" "$home/log" | tail -1
read -r vl vt vr vb < <(grep -P "^test-hook paperview\t0\t" "$home/log" | tail -1 | cut -f3-6)
# A click on its frame's line, then one inside it.
for at in "$vl $(((vt + vb) / 2))" "$(((vl + vr) / 2)) $(((vt + vb) / 2))"; do
  if [ "$(current)" = 0 ]; then
    menu_choose Layouts "Views of the Layout" "=VClo"
    wait_until '[ "$(current)" = -1 ]' 30 || fail "the view was not left"
  fi
  # shellcheck disable=SC2086
  xdotool mousemove $at; sleep 0.3; xdotool click 1; sleep 0.5
  wait_until '[ "$(current)" = 0 ]' 30 || fail "a click at $at on the view whose picture is gone did not make it current ($(current))"
done
menu_choose Layouts "Views of the Layout" "Edit the View…"
modal_wait "Edit the View"
modal_click "Edit the View" "Next View"
wait_until '[ "$(current)" = 1 ]' 30 || fail "Next View did not go to the second view"
modal_click "Edit the View" "Previous View"
wait_until '[ "$(current)" = 0 ]' 30 || fail "Previous View did not come back to the view whose picture is gone"
modal_click "Edit the View" "Cancel"
modal_closed "Edit the View"

# The model's 3D view of the display engine into a third view: no print preview, the robot's name, then the view.
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close"
menu_choose Render "=opgl"
waitlog "^3D view: scene built" 50 || fail "the 3D view was not built"
sleep 1
mark=$(wc -l <"$home/log")
menu_choose Layouts "Office"
for _ in $(seq 1 100); do tail -n +"$mark" "$home/log" | grep -q "^test-hook paper	1	1	2	" && break; sleep 0.1; done
menu_choose Layouts "Views of the Layout" "=LPov"
modal_wait "POV Robot"
modal_click "POV Robot" "OK"
modal_closed "POV Robot"
waitlog "test-hook paperview	2	.*	.pdf	" 150 || fail "no view was made from the 3D view"
f2=$(frame_of 2)
echo "the 3D view's view: $f2"
# shellcheck disable=SC2086
inside_sheet $f2 || fail "the 3D view's view ($f2) is not inside the sheet"
app_quit_discarding
echo "layout fit session passed"

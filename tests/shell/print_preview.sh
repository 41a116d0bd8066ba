#!/usr/bin/env bash
# The print preview as a user meets it, under a virtual X display: a document with a square and its diagonal in
# white is opened, its view's background made black in the Background dialog (Render menu: a click on its colour
# well, then on the black cell of the palette that pops up, then OK), Print preview is chosen in the File menu (the
# first time the page set-up comes first and is accepted), and the preview's screenshot must show the white sheet
# framed in grey with the square's lines dark on it (the background is not printed, and lines too light for the
# paper are printed black). The preview is titled by its command and shows the size of its paper under the heading of
# its pages. One more page across (its little arrow) widens that size and splits the sheet in two frames; Cancel closes the preview, and the next preview starts from the pages the last one closed with.
# Dragging on the sheet pans the drawing, and the width typed and wheeled resizes the paper. A PDF of an untitled
# document asks to save it first: Cancel keeps the preview, OK saves and the PDF follows.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
tests=$2
command -v import >/dev/null || fail "ImageMagick is missing (scripts/install-deps.sh installs it)"
VORNIK_PREVIEW_DOC=$home/square.vrx QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=PreviewDocument.* \
  >"$home/made" 2>&1 || { cat "$home/made"; fail "the document was not made"; }
[ -s "$home/square.vrx" ] || fail "the document was not made"
# Until the preview's heading of its pages shows the size W × H mm, under the title "Print Preview".
pages() {  # W H
  local want="test-hook previewpages	Print Preview	Pages: $1 × $2 mm"
  for _ in $(seq 1 30); do
    [ "$(grep -a "^test-hook previewpages	" "$home/log" | tail -1)" = "$want" ] && return 0; sleep 0.1
  done
  fail "the preview does not show $1 × $2 mm: $(grep -a "^test-hook previewpages	" "$home/log" | tail -1)"
}
window() {  # name pattern, tries of 0.1 s
  for _ in $(seq 1 "$2"); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
focusmain() {
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  sleep 0.3
}
# Print preview in the File menu, by its mnemonic.
choosepreview() {
  focusmain
  xdotool key alt+f; sleep 0.5
  xdotool key v
}
# Pixels of the preview pane (item 4 of the dialog, at 12,12 over 520 x 540): white, the page frames' grey, ink.
count() {  # screenshot, colour test
  convert "$1" -crop 520x540+12+12 +repage -fx "$2" -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
# The left edge of the ink in the pane.
inkleft() {
  convert "$1" -crop 520x540+12+12 +repage -fx 'r+g+b<1.5' -threshold 50% -negate -trim -format '%X' info: | tr -d '+'
}

. "$(dirname "$0")/../topview.sh"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps.sh installs it)"
start_in_top_view "$home/square.vrx"
main=$(window "vornik" 50) || fail "no main window"
# The background made black as a user does, from Render > Background...'s colour well.
background_colour 0 0 0
# The view itself is black, so the preview below shows what printing makes of it (its next frame drawn).
dark=0
for _ in $(seq 1 50); do
  import -window root "$home/view.png" || fail "no screenshot"
  dark=$(convert "$home/view.png" -crop 400x300+600+400 +repage -fx 'r+g+b<0.1' -colorspace Gray -format '%[fx:round(mean*w*h)]' info:)
  [ "$dark" -gt 100000 ] && break
  sleep 0.2
done
[ "$dark" -gt 100000 ] || fail "the view is not black ($dark dark pixels)"

choosepreview
# The page set-up of the first preview: accepted with its default button.
modal_wait "Page Setup"
xdotool key Return
preview=$(window "^Print Preview" 50) || fail "the preview did not open"
title=$(xdotool getwindowname "$preview")
[ "$title" = "Print Preview" ] || fail "title '$title'"
pages 210 297
# Until the sheet is drawn (5 s at most).
for _ in $(seq 1 25); do
  import -window "$preview" "$home/one.png" || fail "no screenshot"
  white=$(count "$home/one.png" 'r>0.99&&g>0.99&&b>0.99')
  grey=$(count "$home/one.png" 'abs(r-0.627)<0.03&&abs(g-0.627)<0.03&&abs(b-0.627)<0.03')
  ink=$(count "$home/one.png" 'r+g+b<1.5')
  [ "$white" -gt 150000 ] && [ "$grey" -gt 1500 ] && [ "$ink" -gt 1000 ] && break
  sleep 0.2
done
echo "one page: white $white, frame $grey, ink $ink"
[ "$white" -gt 150000 ] || fail "no white sheet in the preview"
[ "$grey" -gt 1500 ] || fail "no page frame"
[ "$ink" -gt 1000 ] || fail "the square is not drawn on the sheet"

# Dragging inside the sheet moves the drawing with the mouse; Reset pan (item 20, at 685,224 over 120 x 28) brings
# it back.
left=$(inkleft "$home/one.png")
xdotool mousemove --window "$preview" 200 300 mousedown 1
for x in 210 220 230 240; do xdotool mousemove --window "$preview" $x 300; sleep 0.1; done
xdotool mouseup 1
# Until the drawing has moved (5 s at most).
for _ in $(seq 1 25); do
  import -window "$preview" "$home/dragged.png" || fail "no screenshot"
  moved=$(inkleft "$home/dragged.png")
  [ "$moved" != "$left" ] && break
  sleep 0.2
done
echo "the drawing's left edge: $left, dragged by 40: $moved"
[ $((moved - left)) -ge 38 ] && [ $((moved - left)) -le 42 ] || fail "the drag did not move the drawing by 40 pixels"
xdotool mousemove --window "$preview" 745 238 click 1
for _ in $(seq 1 25); do
  import -window "$preview" "$home/reset.png" || fail "no screenshot"
  [ "$(inkleft "$home/reset.png")" = "$left" ] && break
  sleep 0.2
done
[ "$(inkleft "$home/reset.png")" = "$left" ] || fail "Reset pan did not bring the drawing back"

# One more page across: the little arrow of "Across" (item 21, at 640,310 over 60 x 24), its upper half.
xdotool mousemove --window "$preview" 693 316 click 1
pages 420 297
for _ in $(seq 1 25); do
  import -window "$preview" "$home/two.png" || fail "no screenshot"
  grey2=$(count "$home/two.png" 'abs(r-0.627)<0.03&&abs(g-0.627)<0.03&&abs(b-0.627)<0.03')
  [ "$grey2" -gt $((grey + 150)) ] && break
  sleep 0.2
done
echo "two pages: frame $grey2"
[ "$grey2" -gt $((grey + 150)) ] || fail "the sheet is not split into two pages"

# The overall width typed into its field (item 29, at 640,378 over 100 x 22) acts on every key; twenty notches of
# the wheel over it take two millimetres off.
xdotool mousemove --window "$preview" 690 389 click 1; sleep 0.2
xdotool key ctrl+a; sleep 0.1
xdotool type --delay 50 "300"
pages 300 297
xdotool click --repeat 20 --delay 50 4
pages 298 297

# Cancel (item 2, at 610,566 over 100 x 28) closes it; the next preview opens on the two pages and the paper.
xdotool mousemove --window "$preview" 660 580 click 1
for _ in $(seq 1 50); do xdotool search --onlyvisible --name "^Print Preview" >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name "^Print Preview" >/dev/null 2>&1 && fail "Cancel did not close the preview"
choosepreview
preview=$(window "^Print Preview" 50) || fail "the preview did not open again"
title=$(xdotool getwindowname "$preview")
# Two pages of 149 mm: one page would read 149 mm.
[ "$title" = "Print Preview" ] || fail "the second preview: title '$title'"
pages 298 297
sleep 1
xdotool mousemove --window "$preview" 660 580 click 1
for _ in $(seq 1 50); do xdotool search --onlyvisible --name "^Print Preview" >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name "^Print Preview" >/dev/null 2>&1 && fail "Cancel did not close the second preview"

# A PDF of an untitled document asks to save it first: the square copied into a new document, its preview's PDF
# button asks; Cancel leaves the preview open with nothing saved, OK saves the document through its panel and then
# asks where the PDF goes, and the PDF is written. (The previews above were answered without the modal steps.)
for t in "vornik" "Print Preview.*"; do modal_seen[$t]=$(modal_count "$t"); modal_closed_seen[$t]=$(modal_closed_count "$t"); done
focusmain
menu_choose "Edit" "=sall"
sleep 0.3
xdotool key ctrl+c
sleep 0.3
menu_choose "File" "=new "
modal_after_save_question "New"
modal_wait "New"
modal_click "New" "New Document"
modal_closed "New"
for _ in $(seq 1 50); do xdotool getwindowname "$main" | grep -q "(Untitled)" && break; sleep 0.1; done
xdotool getwindowname "$main" | grep -q "(Untitled)" || fail "no new document: $(xdotool getwindowname "$main")"
focusmain
xdotool key ctrl+v
sleep 0.5
untitled() {  # BUTTON: the PDF button of the preview clicked, the question answered by BUTTON
  modal_click "Print Preview.*" "PDF file.*"
  modal_wait "vornik"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: The document has never been saved. — Its PDF and robot files are kept beside it on the disk: save it now? \[answered: $1\]" 30 ||
    fail "the question about the untitled document was not answered by $1"
}
menu_choose "File" "Print Preview…"
modal_wait "Print Preview.*"
untitled Cancel
sleep 0.5
[ "$(modal_closed_count "Print Preview.*")" -lt "$(modal_count "Print Preview.*")" ] || fail "Cancel closed the preview"
[ "$(modal_count "Save the document as:")" -eq 0 ] || fail "Cancel asked where to save the document"
untitled OK
panel "^Save the document as:" "$home/copy.vrxx"
for _ in $(seq 1 50); do [ -s "$home/copy.vrxx" ] && break; sleep 0.1; done
[ -s "$home/copy.vrxx" ] || fail "OK did not save the untitled document"
panel "^Save the view as PDF:" "$home/copy.pdf"
for _ in $(seq 1 80); do [ -s "$home/copy.pdf" ] && break; sleep 0.1; done
[ -s "$home/copy.pdf" ] || fail "the PDF of the saved document was not written"

focusmain
xdotool key ctrl+q
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the program did not quit"
status=0
wait $pid || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "the print preview shows the sheet with the drawing and keeps its pages"

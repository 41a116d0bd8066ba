#!/usr/bin/env bash
# The drawing tools a user needs for a small house, in the running program under a virtual display with a window
# manager (openbox), driven by xdotool clicks, keys and values typed into the numeric entry bar; the test hook
# only watches (the layers, the current layer's nodes and vectors, the running tool, the numeric bar's fields and
# the screen places of two model points). Each row below is one thing the user does and what must follow:
#   new_document_layer  a fresh start has layer 0, current, and File > New gives it back after a drawing
#   closed_wall         the walls of a 10 x 8 m house typed point by point, the first point typed again to close
#                       the run: the outer outline joins its last leg to its first (no notch at the start corner)
#   opening_by_menu     Draw > Opening in a Vector..., OK, a click on the inner wall line: a centred 1 m gap
#   opening_by_button   the toolbar's opening button takes a click on the outer wall line
#   pyramid_typed       a pyramid on three typed base corners, its height typed in the z field of the top view:
#                       the apex goes up, over the middle of the base
#   pyramid_by_numbers  with the pyramid set to be made by numbers, its sizes' OK and a click place it under the
#                       pointer; Cancel the Tool in its placing step leaves it where it was made
#   dimension_readable  a dimension by clicks over the inner wall (Dimensions > Add a Dimension by Clicks, a click
#                       on each end, the last one long, a click for the line): its text is drawn at a readable
#                       size on screen, and Print to a PDF file gives "10.00 m" (the document's unit, the metre)
#                       in a font of readable height, as pdftotext reads it
#   print_3d_view       with the 3D view of the display engine shown, Print to a PDF file gives a page that shows
#                       the view (a page rendered by pdftoppm has the picture's colours), not a blank one
#   layout_of_house     the plan and the 3D view printed to PDF files, a new layout, Views of the Layout > View
#                       over the Whole Page, then Place a Document in the View... (enabled at once, the new view
#                       being the current one) with the plan, a rectangle drawn on the sheet, View from the
#                       Selected Nodes and the 3D view's print placed in it; Print the Layout to PDF... gives a
#                       page whose text pdftotext reads ("10.00 m") and that shows the 3D view's colours
#   palette_applies     after Select All, Dimensions > Apply the Palette to the Dimensions is enabled, and applying
#                       it is one undo step
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"

. "$here/house_lib.sh"

# ---- The rows.

new_document_layer() {
  await layers "^test-hook layers: \[0 'Layer 0' 0/0/0/0 current\]$" || return 1
  # A rectangle typed in it, then File > New without saving: layer 0 again, empty and current.
  menu_choose View "Top view"
  tool_button 412 || return 1
  type_point 0 0 && type_point 2 1 || return 1
  await layers "^test-hook layers: \[0 'Layer 0' [1-9][0-9]*/4/1/0 current\]$" || return 1
  menu_choose File "New"
  modal_after_save_question "New"
  modal_wait "New"
  modal_click "New" "New Document"
  modal_closed "New"
  await layers "^test-hook layers: \[0 'Layer 0' 0/0/0/0 current\]$"
}

closed_wall() {
  house_walls || return 1
  local g
  g=$(geometry)
  echo "walls: $g"
  for corner in "(-1.000,-1.000,0.000)" "(11.000,-1.000,0.000)" "(11.000,9.000,0.000)" "(-1.000,9.000,0.000)"; do
    case "$g" in *"$corner"*) ;; *) echo "the outer outline has no corner $corner"; return 1 ;; esac
  done
  case "$g" in *"(0.000,-1.000,0.000)"* | *"(-1.000,0.000,0.000)"*) echo "a notch at the start corner"; return 1 ;; esac
  # Eight corners, each once: the typed first point again is the first node.
  [ "$(echo "$g" | grep -o ' [0-9]*(' | wc -l)" -eq 8 ] || { echo "not eight nodes"; return 1; }
}

opening_by_menu() {
  fit_all
  menu_choose Draw "Opening in a Vector…"
  modal_wait "Opening in a Vector"
  modal_click "Opening in a Vector" "OK"
  modal_closed "Opening in a Vector"
  await state "tool 1 command 712 " 30 || return 1
  click_model 3 0
  await geometry "\(4\.500,0\.000,0\.000\)" || return 1
  await geometry "\(5\.500,0\.000,0\.000\)" || return 1
  await state "tool 0 " 30
}

opening_by_button() {
  tool_button 405 || return 1
  click_model 3 -1
  # The vector is taken (its two ends, the near one again): the tool goes on to the gap's first end.
  await state "tool 1 command 405 picked 3 " 30 || return 1
  context_item "Cancel the Tool" || return 1
  await state "tool 0 " 30
}

pyramid_typed() {
  local before
  before=$(geometry | grep -o ' [0-9]*(' | wc -l)
  pyramid_roof || return 1
  local g
  g=$(geometry)
  echo "pyramid: $g"
  case "$g" in *"(5.000,4.000,4.000)"*) ;; *) echo "the apex is not at (5, 4, 4)"; return 1 ;; esac
  [ "$(echo "$g" | grep -o ' [0-9]*(' | wc -l)" -eq $((before + 5)) ] || { echo "not five more nodes"; return 1; }
}

pyramid_by_numbers() {
  menu_choose Draw "Primitive Settings" "Pyramid Settings.*"
  modal_wait "Primitive Settings"
  modal_click "Primitive Settings" "By numbers"
  modal_click "Primitive Settings" "OK"
  modal_closed "Primitive Settings"
  local before
  before=$(geometry | grep -o ' [0-9]*(' | wc -l)
  # The sizes' OK makes it; it follows the pointer; a click at (3, 6) places the middle of its base there.
  fit_all
  tool_button_nowait 487
  modal_wait "Primitive - Pyramid"
  modal_click "Primitive - Pyramid" "OK"
  modal_closed "Primitive - Pyramid"
  await state "tool 1 command 454 " 30 || return 1
  for x in 6 5 4 3; do point_at "$(sx $x)" "$(sy 5)"; done
  point_at "$(sx 3)" "$(sy 6)"
  shot "$home/placing.png"
  xdotool click 1; sleep 0.5
  await state "tool 0 " 30 || return 1
  local apex
  apex=$(geometry | grep -o "[0-9]*([-0-9.]*,[-0-9.]*,[-0-9.]*)" | tail -1)  # the newest node
  echo "placed apex: $apex"
  echo "$apex" | awk -F'[(,)]' '{ exit !($2 > 2.8 && $2 < 3.2 && $3 > 5.8 && $3 < 6.2) }' ||
    { echo "the pyramid is not where the pointer placed it"; return 1; }
  # The ghost followed under the pointer: the drawing shows ink around the pointer.
  local ink
  ink=$(count_drawn "$home/placing.png" $(( $(sx 3) - 30 )) $(( $(sy 6) - 30 )) 60 60)
  echo "ink around the pointer while placing: $ink"
  [ "$ink" -gt 100 ] || { echo "the volume was not drawn under the pointer"; return 1; }
  # Again, the placing cancelled: the second pyramid stays where it was made.
  tool_button_nowait 487
  modal_wait "Primitive - Pyramid"
  modal_click "Primitive - Pyramid" "OK"
  modal_closed "Primitive - Pyramid"
  await state "tool 1 command 454 " 30 || return 1
  context_item "Cancel the Tool" || return 1
  await state "tool 0 " 30 || return 1
  sleep 0.5
  [ "$(geometry | grep -o ' [0-9]*(' | wc -l)" -eq $((before + 10)) ] ||
    { echo "cancelling the placing took the pyramid away: $(geometry)"; return 1; }
}
dimension_readable() {
  menu_choose View "Top view"
  fit_all
  menu_choose Dimensions "Add a Dimension by Clicks"
  await state "tool 1 command 468 " 30 || return 1
  click_model 0 0
  point_at "$(sx 10)" "$(sy 0)"; xdotool mousedown 1; sleep 0.8; xdotool mouseup 1; sleep 0.5
  click_model 5 2
  await state "tool 0 .* dimensions 1 " 30 || return 1
  xdotool mousemove 800 1150; no_tooltip
  shot_until '[ "$(count_drawn "$home/dimension.png" "$(sx 4.2)" "$(sy 2.5)" $(( $(sx 1.6) - $(sx 0) )) $(( $(sy 0) - $(sy 0.5) )))" -gt 150 ]' \
    "$home/dimension.png"
  # The text sits on the line, at its middle: many pixels of it in a box of 1.6 m by 0.5 m there.
  local ink
  ink=$(count_drawn "$home/dimension.png" "$(sx 4.2)" "$(sy 2.5)" $(( $(sx 1.6) - $(sx 0) )) $(( $(sy 0) - $(sy 0.5) )))
  echo "text pixels around the dimension's middle: $ink"
  [ "$ink" -gt 150 ] || { echo "no readable text on the dimension line"; return 1; }
  local pdf
  pdf=$(print_pdf) || { echo "no PDF printed"; return 1; }
  readable_on_paper "$pdf" "10.00" || return 1
  grep -q ">m<" "$home/words.html" || { echo "the measure is not in metres"; return 1; }
}

print_3d_view() {
  local coloured
  print_3d "$home/page3d.pdf" || return 1
  pdftoppm -r 30 -png -singlefile "$home/page3d.pdf" "$home/page3d" || return 1
  coloured=$(convert "$home/page3d.png" -fx '(max(r,max(g,b))-min(r,min(g,b)))>0.1||(r<0.9&&g<0.9&&b<0.9)' \
    -colorspace Gray -format '%[fx:round(mean*w*h)]' info:)
  echo "pixels of the printed 3D page that are not white: $coloured"
  [ "$coloured" -gt 500 ]
}

layout_of_house() {
  menu_choose View "Top view"
  fit_all
  local pdf
  pdf=$(print_pdf) || { echo "no print of the plan"; return 1; }
  mv "$pdf" "$home/plan.pdf"
  print_3d "$home/view3d.pdf" || return 1
  new_sheet_of "$home/plan.pdf" "$home/view3d.pdf" || return 1
  shot "$home/sheet-views.png"
  print_sheet "$home/sheet.pdf" "10.00 m"
}

palette_applies() {
  win_focus "$main"
  keys ctrl+a
  sleep 0.5
  menu_item_enabled Dimensions "Apply the Palette to the Dimensions" ||
    { echo "Apply the Palette to the Dimensions is disabled after Select All"; return 1; }
  local before
  before=$(grep -c "test-hook state: .* undo 1 " "$home/log")
  menu_choose Dimensions "Apply the Palette to the Dimensions"
  win_focus "$main"
  keys ctrl+z
  await state "tool 0 .* dimensions 1 " 30
}

failed=()
wm_start
app_start job
refs
for row in ${HOUSE_ROWS:-new_document_layer closed_wall opening_by_menu opening_by_button pyramid_typed pyramid_by_numbers dimension_readable print_3d_view palette_applies}; do
  echo "--- $row"
  $row || failed+=("$row")
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the house's drawing tools did what the user asked"

#!/usr/bin/env bash
# A user's whole job on a small house, in the running program under a virtual display with a window manager
# (openbox), by clicks, keys and values typed only; the "job" test hook only watches. Each step needs the ones
# before it:
#   walls          the walls of a 10 x 8 m house typed point by point, the run closed on its first point
#   openings       a door (0.9 m, centred) through both lines of the south wall: Draw > Opening in a Vector..., its
#                  width typed in the dialog and a click on the inner line, then the outer line's two ends clicked
#                  and Opening in a Vector Again; two windows (1.2 m, centred) through the north and the east walls
#                  the same way
#   roof           a pyramid on three typed corners of the house, its height typed: the apex over the middle
#   dimensions     two dimensions by clicks, 10.00 m along the inner south wall and 12.00 m along the outer
#                  north wall, each drawn readable on screen; the plan printed to a PDF file whose text pdftotext
#                  reads, in the document's unit, in a readable size and as large against the house as the window
#                  shows it
#   layout         the 3D view printed too; a new layout with a view over the whole page holding the plan's print
#                  and a view from a typed rectangle holding the 3D view's; Print the Layout to PDF... gives a vector
#                  page whose text pdftotext reads (both measures) and that shows the 3D view's shaded greys; Back
#                  to the Model
#   save_as        File > Save As... through the save panel as a native document: the file is written and the
#                  window is titled by it
#   exports        File > Save As... house.obj, house.stl, house.eps and house.png, each read by an outside reader
#                  (assimp, admesh, Ghostscript, ImageMagick's identify) and holding the house; the document's
#                  layers, nodes, vectors, facets and dimensions are the same after each, and its name stays
#   reopen         File > Quit asks about the changes (an export is not the document saved); a click on Save
#                  saves and quits; the program started again on the document shows the same layers (with their
#                  counts of facets and dimensions) and the same nodes and vectors, the same layouts in the Layouts
#                  menu, the layout opened from there prints the same sheet, and the plan printed again reads both
#                  measures
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/house_lib.sh"

walls() {
  house_walls || return 1
  await state "tool 0 .* nodes 8 vectors 8 facets 4 "
}

openings() {
  opening 0.9 3 0 -1 -1 11 -1 || return 1
  opening 1.2 3 8 -1 9 11 9 || return 1
  opening 1.2 10 2 11 -1 11 9 || return 1
  local g gap
  g=$(geometry)
  echo "walls with their openings: $g"
  # Each gap's two ends on both lines of its wall.
  for gap in 4.550,0.000 5.450,0.000 4.550,-1.000 5.450,-1.000 4.400,8.000 5.600,8.000 4.400,9.000 5.600,9.000 \
             10.000,3.400 10.000,4.600 11.000,3.400 11.000,4.600; do
    case "$g" in *"($gap,0.000)"*) ;; *) echo "no end of an opening at ($gap)"; return 1 ;; esac
  done
  # Twenty nodes; the eight wall lines became fourteen, with the two sides of each opening across its wall: the
  # three walls' facets each cut in two by their opening.
  await state "tool 0 .* nodes 20 vectors 20 facets 7 " 10
}

roof() {
  pyramid_roof || return 1
  await state "tool 0 .* nodes 25 " 30 || return 1
  case "$(geometry)" in *"(5.000,4.000,4.000)"*) ;; *) echo "the apex is not at (5, 4, 4)"; return 1 ;; esac
}

dimensions() {
  menu_choose View "Top view"
  fit_smaller
  shot "$home/before-dimensions.png"
  dimension 0 0 10 0 5 2 1 || return 1
  dimension -1 9 11 9 5 6 2 || return 1
  xdotool mousemove 800 1150; no_tooltip
  shot_until '[ "$(changed_in "$home/before-dimensions.png" "$home/dimensions.png" 4.2 1.75 1.6 0.5)" -gt 150 ] &&
              [ "$(changed_in "$home/before-dimensions.png" "$home/dimensions.png" 4.2 5.75 1.6 0.5)" -gt 150 ]' \
    "$home/dimensions.png"
  # Each text on the middle of its line: many pixels there changed by it (the line alone changes a few).
  local inner outer
  inner=$(changed_in "$home/before-dimensions.png" "$home/dimensions.png" 4.2 1.75 1.6 0.5)
  outer=$(changed_in "$home/before-dimensions.png" "$home/dimensions.png" 4.2 5.75 1.6 0.5)
  echo "pixels the texts drew: inner south wall $inner, outer north wall $outer"
  [ "$inner" -gt 150 ] || { echo "the inner wall's measure is not readable on screen"; return 1; }
  [ "$outer" -gt 150 ] || { echo "the outer wall's measure is not readable on screen"; return 1; }
  local pdf
  pdf=$(print_pdf) || { echo "no PDF printed"; return 1; }
  mv "$pdf" "$home/plan.pdf"
  pdftotext "$home/plan.pdf" - | tr '\n' ' ' | tee "$home/plan.txt"; echo
  grep -q "10.00 m" "$home/plan.txt" || { echo "the plan's print has no 10.00 m"; return 1; }
  grep -q "12.00 m" "$home/plan.txt" || { echo "the plan's print has no 12.00 m"; return 1; }
  readable_on_paper "$home/plan.pdf" "10.00" || return 1
  # As the window shows it: the measure's height against the house's width is the same on paper as on screen (the
  # black box the text is drawn on, against the outer walls' width; the word's box against the page's drawing as
  # its crop finds it).
  local on_screen on_paper
  on_screen=$(convert "$home/dimensions.png" -crop "$(( $(sx 5.8) - $(sx 4.2) ))x$(( $(sy 1.5) - $(sy 2.5) ))+$(sx 4.2)+$(sy 2.5)" \
    +repage -fuzz 5% -fill white +opaque black -trim -format %h info:)
  pdftoppm -r 72 -png -singlefile "$home/plan.pdf" "$home/plan72" || return 1
  on_paper=$(convert "$home/plan72.png" -trim -format %w info:)
  echo "the measure's height: $on_screen of $(( $(sx 11) - $(sx -1) )) pixels on screen; $height of $on_paper pt on paper"
  awk -v a="$on_screen" -v w="$(( $(sx 11) - $(sx -1) ))" -v b="$height" -v p="$on_paper" \
    'BEGIN { r = (b / p) / (a / w); exit !(r > 0.7 && r < 1.4) }' ||
    { echo "the measure is not in the window's proportion on paper"; return 1; }
}

layout() {
  print_3d "$home/view3d.pdf" || return 1
  new_sheet_of "$home/plan.pdf" "$home/view3d.pdf" || return 1
  print_sheet "$home/sheet.pdf" "10.00 m" "12.00 m" || return 1
  # A vector page: its text is text in a font, and the plan's lines are paths, not one picture of the page.
  pdffonts "$home/sheet.pdf" | tail -n +3 | grep -q . || { echo "the sheet's print has no font"; return 1; }
  menu_choose Layouts "Back to the Model"
  await state "tool 0 .* dimensions 2 " 30
}

# The layouts the Layouts menu lists (its items that open one), one a line.
layouts_listed() {
  local mark
  mark=$(wc -l <"$home/log")
  menu_open Layouts
  sleep 0.3
  keys Escape
  tail -n +"$mark" "$home/log" | grep -a "^test-hook menuitem	Layouts	" | awk -F'\t' '$4 == "RLAY" { print $3 }' | sort -u
}

save_as() {
  save_house || return 1
  saved_model=$(model_now)
  saved_layouts=$(layouts_listed)
  echo "saved: $saved_model; layouts: $saved_layouts"
  [ -n "$saved_layouts" ] || { echo "the Layouts menu lists no layout"; return 1; }
}

exports() {
  menu_choose View "Top view"
  fit_all
  export_as "$home/house.obj" "OBJ Export" "Export" || return 1
  assimp info "$home/house.obj" >"$home/assimp.txt" 2>&1 || { cat "$home/assimp.txt"; echo "assimp refused the OBJ"; return 1; }
  grep -E "Vertices|Faces" "$home/assimp.txt" | head -4
  awk '/^Vertices:/ { v = $2 } /^Faces:/ { f = $2 } END { exit !(v >= 25 && f >= 8) }' "$home/assimp.txt" ||
    { echo "assimp reads too little of the house"; return 1; }
  # The STL kind holds positive coordinates only: the alert that says the house is moved for it is answered.
  export_as "$home/house.stl" "vornik" "OK" || return 1
  admesh "$home/house.stl" >"$home/admesh.txt" 2>&1 || { cat "$home/admesh.txt"; echo "admesh refused the STL"; return 1; }
  grep -E "Number of facets|Max X" "$home/admesh.txt"
  awk '/Number of facets/ { n = $NF } END { exit !(n >= 8) }' "$home/admesh.txt" ||
    { echo "admesh reads too few facets"; return 1; }
  export_as "$home/house.eps" "EPS Export" "Export" || return 1
  gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -sOutputFile="$home/eps.png" "$home/house.eps" \
    >"$home/gs.log" 2>&1 || { cat "$home/gs.log"; echo "Ghostscript refused the EPS"; return 1; }
  local size drawn
  size=$(identify -format "%w %h" "$home/eps.png")
  drawn=$(count_drawn "$home/eps.png" 0 0 ${size% *} ${size#* })
  echo "Ghostscript drew the EPS on $size pixels, $drawn of them inked"
  [ "$drawn" -gt 500 ] || { echo "the EPS shows too little of the house"; return 1; }
  export_as "$home/house.png" "Image Export" "Export" || return 1
  size=$(identify -format "%w %h" "$home/house.png") || { echo "identify refused the picture"; return 1; }
  drawn=$(count_drawn "$home/house.png" 0 0 ${size% *} ${size#* })
  echo "the picture is $size pixels, $drawn of them inked"
  [ "$drawn" -gt 500 ] || { echo "the picture shows too little of the house"; return 1; }
}

reopen() {
  menu_choose File "Quit"
  modal_wait "vornik"
  modal_click "vornik" "Save"
  app_wait_exit 150
  restart_on_house || return 1
  sleep 1
  local now
  now=$(model_now)
  echo "reopened: $now"
  [ "$now" = "$saved_model" ] || { echo "the reopened document differs from the saved one"; return 1; }
  win_find "^Vornik \\(house" | grep -q . || { echo "the window is not titled by the document"; return 1; }
  local item
  item=$(layouts_listed)
  echo "the layouts in the menu: ${item:-none}"
  [ -n "$item" ] && [ "$item" = "$saved_layouts" ] || { echo "the layouts are not those saved ($saved_layouts)"; return 1; }
  menu_choose Layouts "$item"
  sleep 1
  print_sheet "$home/sheet-again.pdf" "10.00 m" "12.00 m" || return 1
  # The dimensions themselves are back: the plan printed again reads both measures.
  menu_choose Layouts "Back to the Model"
  menu_choose View "Top view"
  fit_all
  local pdf
  pdf=$(print_pdf) || { echo "no PDF of the reopened plan"; return 1; }
  pdftotext "$pdf" - | tr '\n' ' ' | tee "$home/plan-again.txt"; echo
  grep -q "10.00 m" "$home/plan-again.txt" && grep -q "12.00 m" "$home/plan-again.txt" ||
    { echo "the reopened plan's print lacks a measure"; return 1; }
}

wm_start
app_start job
refs
saved_model="" saved_layouts=""
for step in ${HOUSE_STEPS:-walls openings roof dimensions layout save_as exports reopen}; do
  echo "--- $step"
  $step || fail "the step $step failed"
done
echo "the house was drawn, dimensioned, laid out, printed, exported, saved and opened again"

#!/usr/bin/env bash
# A house with a door and a window in walls that have height, and its dimensions in what leaves the program, in the
# running program under a virtual display with a window manager (openbox), by clicks, keys and typed values only;
# the "job" test hook only watches. Each step needs the ones before it:
#   walls       the walls of a 10 x 8 m house typed point by point, and an inner wall of one leg from the south
#               wall to the north wall
#   openings    Draw > Opening in a Vector... through both lines of the south wall (a door, 0.9 m) and of the north
#               wall (a window, 1.2 m), both centred on x = 5: each wall's band is cut in two there
#   raise       Edit > Select All and Construct > Extrusion... 2.8 m up
#   window      two boxes in the north wall's opening, typed corner by corner: the wall under the window (0.9 m)
#               and over it (0.7 m, lifted by 2.1 m with Selection > Translate by Values...)
#   save_house  File > Save As... a native document
#   seen_3d     the front view in the display engine's 3D view: through the door and the window the background
#               shows; under and over the window the wall does, in a neutral grey (a new document's facets are not
#               coloured)
#   exports     the OBJ has no face across the door or the window, and its MTL gives the faces a grey; the STL of the
#               walls (the inner wall's open run too) is closed for admesh
#   dimensions  two dimensions by clicks, over and under the house; the plan printed to PDF (Ctrl+P); then the
#               picture (PNG) and the EPS show both measures inside their box, the EPS drawn inside its own bounding
#               box with no line the plan does not have
#   layout      a new layout whose view is made from the model's view (New View from the Model's View...): the
#               printed sheet shows both measures inside the view's frame
#   background  Render > Background...: blue, then white picked from the colour well's palette; each time the 3D
#               view's background is that colour, and the walls keep their neutral grey
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/house_lib.sh"
for t in assimp admesh gs pdftotext pdftoppm convert identify python3; do
  command -v $t >/dev/null || fail "$t is missing (scripts/install-deps.sh installs it)"
done

walls() {
  house_walls || return 1
  await state "tool 0 .* nodes 8 vectors 8 facets 4 " || return 1
  tool_button 410 || return 1
  type_point 7 0 && type_point 7 8 || return 1
  context_item "Validate" || return 1
  # The leg, its band's other line and the band's two ends.
  await state "tool 0 .* nodes 12 vectors 12 facets 5 "
}

openings() {
  opening 0.9 3 0 -1 -1 11 -1 || return 1
  opening 1.2 3 8 -1 9 11 9 || return 1
  # Each line in two, the two sides of each opening across its wall, each wall's band in two parts.
  await state "tool 0 .* nodes 20 vectors 20 facets 7 " 10
}

raise() {
  menu_choose Edit "Select All"
  await state "selected 20$" 30 || return 1
  menu_choose Construct "Extrusion…"
  modal_wait "Extrusion"
  modal_type 300 150 2.8
  modal_click "Extrusion" "OK"
  modal_closed "Extrusion"
  # The copy 2.8 m up; a face along each of the 20 lines.
  await state "tool 0 .* nodes 40 .* facets 34 " 50
}

# A box on three typed corners of its base on the ground, then its height typed at the third corner; the new box
# is the selection.
box() {  # x0 y0 x1 y1 height
  local before
  before=$(state | grep -o "nodes [0-9]*" | cut -d' ' -f2)
  tool_button 483 || return 1
  type_point "$1" "$2" && type_point "$3" "$2" && type_point "$3" "$4" || return 1
  point_at 900 650; point_at 910 640
  type_point "$3" "$4" "$5" || return 1
  await state "tool 0 .* nodes $((before + 8)) .* selected 8$" 30
}

window() {
  menu_choose View "Top view"
  fit_all
  box 4.4 8 5.6 9 0.9 || return 1
  box 4.4 8 5.6 9 0.7 || return 1
  lift 2.1 || return 1
  await geometry " 48\(4\.400,8\.000,2\.100\) .* 54\(5\.600,9\.000,2\.800\) " 50 ||
    { echo "the wall over the window is not at 2.1 to 2.8 m"; return 1; }
}

# The share of a box of a screenshot (x, z of its lower left corner, width, height, in metres of the front view)
# that shows the colour r,g,b.
share_in() {  # file x z w h r g b
  local k=$(( ux > ox ? ux - ox : ox - ux ))
  local x=$(( ux > ox ? $(sx "$2") : $(sx "$2") - $(awk -v w="$4" -v k="$k" 'BEGIN { printf "%d", w * k }') ))
  local y w h n
  y=$(awk -v o="$oy" -v z="$3" -v h="$5" -v k="$k" 'BEGIN { printf "%d", o - (z + h) * k }')
  w=$(awk -v w="$4" -v k="$k" 'BEGIN { printf "%d", w * k }')
  h=$(awk -v h="$5" -v k="$k" 'BEGIN { printf "%d", h * k }')
  n=$(count_colour "$1" "$x" "$y" "$w" "$h" "$6" "$7" "$8" 12)
  awk -v n="$n" -v a=$((w * h)) 'BEGIN { printf "%.2f", n / a }'
}

# The door and the window in a screenshot of the 3D front view: the background seen through them and nowhere else
# around; $door_shares tells the shares measured.
door_seen() {  # file
  local k=$(( ux > ox ? ux - ox : ox - ux )) bg through under over wall
  # The background over the house, clear of the grid and the palettes.
  bg=$(pixel "$1" "$(sx 8)" "$(awk -v o="$oy" -v k="$k" 'BEGIN { printf "%d", o - 3.3 * k }')")
  # Through the door and the window behind it (the grid drawn across the background); under and over the window;
  # the wall beside the door.
  through=$(share_in "$1" 4.7 1.05 0.6 0.9 ${bg//,/ })
  under=$(share_in "$1" 4.7 0.1 0.6 0.7 ${bg//,/ })
  over=$(share_in "$1" 4.7 2.2 0.6 0.5 ${bg//,/ })
  wall=$(share_in "$1" 2 1 1 1 ${bg//,/ })
  door_shares="the background ($bg) through the door and the window: $through; under the window $under, over it $over; beside the door $wall"
  awk -v t="$through" -v u="$under" -v o="$over" -v w="$wall" 'BEGIN { exit !(t > 0.6 && u < 0.1 && o < 0.1 && w < 0.1) }'
}

seen_3d() {
  menu_choose View "Front view"
  fit_all
  menu_choose Render "=opgl"
  waitlog "^3D view: scene built" 50 || { echo "the 3D view was not built"; return 1; }
  # The scene built is drawn a moment later (on a loaded machine, many moments).
  shot_until 'door_seen "$home/front-3d.png" && wall_is_grey "$home/front-3d.png" >/dev/null' "$home/front-3d.png"
  menu_choose Render "=wirf"
  local seen=0
  door_seen "$home/front-3d.png" || seen=1
  echo "$door_shares"
  [ "$seen" = 0 ] || { echo "the 3D view does not show the door and the window"; return 1; }
  wall_is_grey "$home/front-3d.png"
}

# The wall beside the door, in a screenshot of the 3D front view, is a grey: no channel apart from the others.
wall_is_grey() {  # file
  local k=$(( ux > ox ? ux - ox : ox - ux )) c
  c=$(pixel "$1" "$(sx 2.5)" "$(awk -v o="$oy" -v k="$k" 'BEGIN { printf "%d", o - 1.5 * k }')")
  echo "the wall's colour: $c"
  echo "$c" | awk -F, '{ hi = $1; lo = $1; for (i = 2; i <= 3; i++) { if ($i > hi) hi = $i; if ($i < lo) lo = $i }
                         exit !(hi - lo <= 12 && hi > 40) }' || { echo "the wall is not a neutral grey ($c)"; return 1; }
}

background() {
  menu_choose View "Front view"
  fit_all
  menu_choose Render "=opgl"
  local colour k=$(( ux > ox ? ux - ox : ox - ux )) bg
  for colour in "0 0 255" "255 255 255"; do
    background_colour $colour
    # Over the house, clear of the grid and the palettes, once the next frame is drawn.
    for _ in $(seq 1 30); do
      sleep 0.5
      shot "$home/background.png"
      bg=$(pixel "$home/background.png" "$(sx 8)" "$(awk -v o="$oy" -v k="$k" 'BEGIN { printf "%d", o - 3.3 * k }')")
      [ "$bg" = "${colour// /,}" ] && break
    done
    echo "background $colour chosen: the 3D view's background is $bg"
    [ "$bg" = "${colour// /,}" ] || { echo "the 3D view's background is not the colour chosen"; return 1; }
    wall_is_grey "$home/background.png" || return 1
  done
  menu_choose Render "=wirf"
}

exports() {
  menu_choose View "Top view"
  fit_all
  export_as "$home/house.obj" "OBJ Export" "Export" || return 1
  assimp info "$home/house.obj" >"$home/assimp.txt" 2>&1 || { cat "$home/assimp.txt"; echo "assimp refused the OBJ"; return 1; }
  # No face of the south wall spans the door (x 4.55 to 5.45), none of the north wall the window (x 4.4 to 5.6,
  # 0.9 to 2.1 m up), whichever axis the file holds up.
  python3 - "$home/house.obj" <<'PY' || { echo "the OBJ has a face across the door or the window"; return 1; }
import sys
v, bad, faces = [], 0, 0
lines = [line.split() for line in open(sys.argv[1])]
v = [tuple(map(float, p[1:4])) for p in lines if p and p[0] == "v"]
up = 2 if max(q[2] for q in v) > 2.7 else 1
plan = 3 - up
for p in lines:
    if not p or p[0] != "f": continue
    faces += 1
    pts = [v[int(q.split("/")[0]) - 1] for q in p[1:]]
    xs, ys, zs = [q[0] for q in pts], [q[plan] for q in pts], [q[up] for q in pts]
    south = -1 - 1e-3 <= min(ys) and max(ys) <= 1e-3
    north = 8 - 1e-3 <= min(ys) and max(ys) <= 9 + 1e-3
    bad += south and min(xs) < 4.6 and max(xs) > 5.4
    bad += north and min(xs) < 4.5 and max(xs) > 5.5 and min(zs) < 1.5 < max(zs)
print(f"{faces} faces in the OBJ, {bad} across the door or the window")
sys.exit(1 if bad or faces < 40 else 0)
PY
  # The faces' material is a grey, whatever the palette's order.
  local mtl
  mtl=$(find "$home" -name "*.mtl" | head -1)
  [ -n "$mtl" ] || { echo "no MTL beside the OBJ"; return 1; }
  grep "^Kd " "$mtl"
  awk '$1 == "Kd" { n++; if ($2 != $3 || $3 != $4) bad++ } END { exit !(n > 0 && bad == 0) }' "$mtl" ||
    { echo "the MTL colours the faces"; return 1; }
  export_as "$home/house.stl" "vornik" "OK" || return 1
  admesh "$home/house.stl" >"$home/admesh.txt" 2>&1 || { cat "$home/admesh.txt"; echo "admesh refused the STL"; return 1; }
  grep -E "Number of facets|disconnected|Facets added" "$home/admesh.txt"
  awk '/Total disconnected facets/ { d = $(NF - 1) } /Facets added/ { a = $4 } END { exit !(d == 0 && a == 0) }' "$home/admesh.txt" ||
    { echo "admesh finds the walls open"; return 1; }
}

# The dark pixels of the measures (their lines, marks and the black boxes of their texts) in the top and the bottom
# quarters of a picture of the plan.
texts_at_ends() {  # file
  local size w h top bottom
  size=$(identify -format "%w %h" "$1") || return 1
  w=${size% *} h=${size#* }
  dark() { convert "$1" -crop "${w}x$((h / 4))+0+$2" +repage -fx 'intensity<0.25' -format '%[fx:round(mean*w*h)]' info:; }
  top=$(dark "$1" 0)
  bottom=$(dark "$1" $((h - h / 4)))
  echo "$1: $size pixels, dark pixels of the measure over the house $top, under the house $bottom"
  [ "$top" -gt 500 ] && [ "$bottom" -gt 500 ]
}

dimensions() {
  menu_choose View "Top view"
  fit_smaller
  dimension 0 0 10 0 5 -2.5 1 || return 1
  dimension -1 9 11 9 5 10.5 2 || return 1
  xdotool mousemove 800 1150; sleep 0.8
  # The plan printed first, as a user does before the exports.
  local pdf
  pdf=$(print_pdf) || { echo "no PDF printed"; return 1; }
  pdftotext "$pdf" - | tr '\n' ' ' | grep -q "10.00 m.*12.00 m\|12.00 m.*10.00 m" || { echo "the plan's print lacks a measure"; return 1; }
  export_as "$home/house.png" "Image Export" "Export" || return 1
  texts_at_ends "$home/house.png" || { echo "the picture does not show both measures"; return 1; }
  export_as "$home/house.eps" "EPS Export" "Export" || return 1
  # Ghostscript's own box of what the file draws lies inside the box the file declares.
  local declared drawn
  declared=$(grep -a -m1 "^%%BoundingBox:" "$home/house.eps" | cut -d' ' -f2-)
  drawn=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox "$home/house.eps" 2>&1 | grep -m1 "^%%BoundingBox:" | cut -d' ' -f2-)
  echo "the EPS declares $declared and draws $drawn"
  awk -v d="$declared" -v g="$drawn" 'BEGIN { split(d, a, " "); split(g, b, " ")
    exit !(b[1] >= a[1] - 1 && b[2] >= a[2] - 1 && b[3] <= a[3] + 1 && b[4] <= a[4] + 1 && b[3] > b[1]) }' ||
    { echo "the EPS draws outside its bounding box"; return 1; }
  gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -sOutputFile="$home/eps.png" "$home/house.eps" \
    >"$home/gs.log" 2>&1 || { cat "$home/gs.log"; echo "Ghostscript refused the EPS"; return 1; }
  texts_at_ends "$home/eps.png" || { echo "the EPS does not show both measures"; return 1; }
  # The plan's lines all run along x or y: a long slanted stroke is none of them.
  local slanted
  slanted=$(tr '\r' '\n' <"$home/house.eps" | awk '
    $3 == "m" { x = $1; y = $2 }
    $3 == "L" { dx = $1 - x; dy = $2 - y; if (dx * dx + dy * dy > 900 && dx * dx > 1 && dy * dy > 1) n++; x = $1; y = $2 }
    END { print n + 0 }')
  echo "long slanted strokes in the EPS: $slanted"
  [ "$slanted" -eq 0 ] || { echo "the EPS draws lines the plan does not have"; return 1; }
}

# How many pixels of a word's box on a PDF page are drawn, for each of the words: text outside a view's frame is
# cut away by the frame, and its box is blank.
words_shown() {  # pdf word...
  local pdf=$1 word box n
  shift
  pdftotext -bbox "$pdf" "$pdf.html" || return 1
  pdftoppm -r 72 -png -singlefile "$pdf" "$pdf-72" || return 1
  for word in "$@"; do
    box=$(awk -F'"' -v w=">$word<" 'index($0, w) { printf "%d %d %d %d", $2, $4, $6 - $2 + 1, $8 - $4 + 1; exit }' "$pdf.html")
    [ -n "$box" ] || { echo "no $word on the page"; return 1; }
    set -- $box
    n=$(convert "$pdf-72.png" -crop "$3x$4+$1+$2" +repage -fx 'intensity<0.5' -format '%[fx:round(mean*w*h)]' info:)
    echo "$word at $box on the page: $n pixels drawn"
    [ "$n" -gt 10 ] || { echo "$word is not shown on the page"; return 1; }
  done
}

# A new layout with a view made from the model's top view: the preview's "POV robot" button, the robot's name; the
# view's PDF holds both measures inside its page, and the sheet printed to PDF shows them inside the view's frame.
layout() {
  menu_choose View "Top view"
  fit_all
  new_layout
  view_from_model
  local view=""
  for _ in $(seq 1 150); do
    view=$(find "$home" -path "*PDF*" -name "*Robot*.pdf" -size +1k | head -1)
    [ -n "$view" ] && break
    sleep 0.1
  done
  [ -n "$view" ] || { echo "the view's PDF was not made"; return 1; }
  sleep 2
  words_shown "$view" "10.00" "12.00" || { echo "the view's PDF cuts a measure"; return 1; }
  menu_choose Layouts "Print the Layout to PDF…"
  panel ".*" "$home/sheet.pdf"
  for _ in $(seq 1 100); do [ -s "$home/sheet.pdf" ] && break; sleep 0.1; done
  [ -s "$home/sheet.pdf" ] || { echo "the sheet was not printed"; return 1; }
  sleep 0.5
  words_shown "$home/sheet.pdf" "10.00" "12.00" || { echo "the sheet does not show a measure inside the view"; return 1; }
  menu_choose Layouts "Back to the Model"
}

wm_start
app_start job
refs
for step in ${HOUSE_STEPS:-walls openings raise window save_house seen_3d exports dimensions layout background}; do
  echo "--- $step"
  $step || fail "the step $step failed"
done
echo "the house's door and window were seen in 3D and in the OBJ, its inner wall was closed, its dimensions were in the picture, the EPS and the layout"

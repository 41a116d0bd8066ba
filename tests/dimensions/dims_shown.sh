#!/usr/bin/env bash
# Under a virtual display: the dimension tests save two documents of one name, with and without a horizontal, a
# vertical and an aligned dimension (dimension lines in yellow, texts on green boxes); the program opens each from
# its start-up path argument and a screenshot is taken once it has drawn. The dimensions' screenshot must hold the
# yellow lines and arrows, the green text boxes and, inside the boxes, the texts; the other must hold none of them.
# A third document holds an area filled in blue and outlined, with its text on a green box, a dimension whose text
# carries a reference, a region hatched in red, an angle drawn in grey and a topographic point: the screenshot must
# hold the fill, the hatch lines, the arc, the boxes and their texts, and no class colour (cyan) while the
# differential display is off.
set -u
exe=$1
tests=$2
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
fail() { echo "FAIL: $*"; [ -f "$home/log" ] && grep -v "test-hook button" "$home/log" | tail -20; exit 1; }
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps.sh installs it)"
command -v import >/dev/null || fail "ImageMagick is missing (scripts/install-deps.sh installs it)"
VORNIK_DIM_DOC_DIR=$home QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=DimDocument.* >"$home/made" 2>&1 ||
  { cat "$home/made"; fail "the documents were not made"; }
unset QT_QPA_PLATFORM
. "$(dirname "$0")/../topview.sh"
shot() {   # document, screenshot
  start_in_top_view "$1"
  sleep 2
  import -window root "$2" || fail "no screenshot"
  kill -9 $pid; wait $pid 2>/dev/null; pid=
}
shot "$home/with/dims.vrx" "$home/with.png"
shot "$home/without/dims.vrx" "$home/without.png"
shot "$home/area/dims.vrx" "$home/area.png"
# Pixels of exactly one colour, and the pixels that a closing of those pixels adds (what lies inside their boxes).
count() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray -format '%[fx:round(mean*w*h)]' info:; }
inside() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray "$home/mask.png"
  convert "$home/mask.png" -morphology Close Rectangle:15x15 "$home/mask.png" -compose difference -composite \
    -format '%[fx:round(mean*w*h)]' info:
}
for f in with without; do
  yellow=$(count "$home/$f.png" 'rgb(255,255,0)')
  green=$(count "$home/$f.png" 'rgb(0,255,0)')
  text=$(inside "$home/$f.png" 'rgb(0,255,0)')
  echo "$f: line pixels $yellow, text box pixels $green, text pixels inside the boxes $text"
  eval "${f}_yellow=$yellow ${f}_green=$green ${f}_text=$text"
done
[ "$without_yellow" -lt 20 ] && [ "$without_green" -lt 20 ] || fail "the document without dimensions shows them"
[ "$with_yellow" -gt 500 ] || fail "no dimension lines on the screen"
[ "$with_green" -gt 800 ] || fail "no text boxes on the screen"
[ "$with_text" -gt 150 ] || fail "no texts in their boxes"
blue=$(count "$home/area.png" 'rgb(0,0,255)')
cyan=$(count "$home/area.png" 'rgb(0,255,255)')
green=$(count "$home/area.png" 'rgb(0,255,0)')
text=$(inside "$home/area.png" 'rgb(0,255,0)')
red=$(count "$home/area.png" 'rgb(255,0,0)')
grey=$(count "$home/area.png" 'rgb(128,128,128)')
echo "area: fill pixels $blue, text box pixels $green, text pixels inside the boxes $text, class colour pixels $cyan"
echo "area: hatch pixels $red, angle pixels $grey"
[ "$blue" -gt 2000 ] || fail "no area fill on the screen"
[ "$red" -gt 150 ] || fail "no hatch lines on the screen"
[ "$grey" -gt 100 ] || fail "no angle on the screen"
[ "$green" -gt 300 ] && [ "$text" -gt 50 ] || fail "no area or reference texts on the screen"
[ "$cyan" -lt 5 ] || fail "a reference is coloured with the differential display off"
echo "the program shows the document's dimensions"

#!/usr/bin/env bash
# Under a virtual display: the dimension tests save two documents of one name, with and without a horizontal, a
# vertical and an aligned dimension (dimension lines in yellow, texts on green boxes); the program opens each from
# its start-up path argument and a screenshot is taken once it has drawn. The dimensions' screenshot must hold the
# yellow lines and arrows, the green text boxes and, inside the boxes, the texts; the other must hold none of them.
# A third document holds an area filled in blue and a dimension whose text carries a reference above its measure:
# opened as it is, the area's fill and its text show and the reference text is black; opened with the differential
# display switched on, the reference text takes the under-tolerance colour (cyan).
set -u
exe=$1
tests=$2
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
fail() { echo "FAIL: $*"; [ -f "$home/log" ] && tail -20 "$home/log"; exit 1; }
command -v import >/dev/null || fail "ImageMagick is missing (scripts/install-deps.sh installs it)"
VORNIK_DIM_DOC_DIR=$home QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=DimDocument.* >"$home/made" 2>&1 ||
  { cat "$home/made"; fail "the documents were not made"; }
unset QT_QPA_PLATFORM
shot() {   # document, screenshot [test hook]
  VORNIK_TEST_HOOK=${3:-} "$exe" "$1" 2>"$home/log" &
  pid=$!
  for _ in $(seq 1 300); do
    grep -q "^Opened " "$home/log" && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  grep -q "^Opened " "$home/log" || fail "the program did not open $1"
  sleep 2
  [ -z "${3:-}" ] || grep -q "^test-hook differential display" "$home/log" || fail "the display was not switched"
  import -window root "$2" || fail "no screenshot"
  kill -9 $pid; wait $pid 2>/dev/null; pid=
}
shot "$home/with/dims.vrx" "$home/with.png"
shot "$home/without/dims.vrx" "$home/without.png"
shot "$home/area/dims.vrx" "$home/area.png"
shot "$home/area/dims.vrx" "$home/differential.png" differential-display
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
for f in area differential; do
  blue=$(count "$home/$f.png" 'rgb(0,0,255)')
  cyan=$(count "$home/$f.png" 'rgb(0,255,255)')
  green=$(count "$home/$f.png" 'rgb(0,255,0)')
  text=$(inside "$home/$f.png" 'rgb(0,255,0)')
  echo "$f: area fill pixels $blue, class colour pixels $cyan, text box pixels $green, text pixels $text"
  eval "${f}_blue=$blue ${f}_cyan=$cyan ${f}_green=$green ${f}_text=$text"
done
[ "$area_blue" -gt 2000 ] && [ "$differential_blue" -gt 2000 ] || fail "no area fill on the screen"
[ "$area_green" -gt 300 ] && [ "$area_text" -gt 50 ] || fail "no reference text on the screen"
[ "$area_cyan" -lt 5 ] || fail "the reference is coloured with the differential display off"
[ "$differential_cyan" -gt 15 ] || fail "the reference is not in its class colour with the differential display on"
echo "the program shows the document's dimensions"

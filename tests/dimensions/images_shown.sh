#!/usr/bin/env bash
# Under a virtual display: the dimension tests leave a document with an image dimension (a 200 by 100 orange
# picture beside the document) and a dimension whose text is cyan without a box; the program opens it twice, once
# with the stroke-font preference on and once off, and a screenshot is taken each time once it has drawn. Both must
# show the whole picture at its own size; the stroke font's text is drawn in plain one-pixel cyan strokes, with none
# of the blended edge pixels that the system font's text has, and the two texts differ. With the picture moved away,
# the program's question whether to look for it is answered by Cancel (no picture), then in a second start by OK
# and the file panel (the picture shown again).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
tests=$2
command -v import >/dev/null || fail "ImageMagick is missing (scripts/install-deps.sh installs it)"
. "$(dirname "$0")/../topview.sh"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps.sh installs it)"
shot() {   # on/off
  export XDG_CONFIG_HOME=$home/config-$1 XDG_DATA_HOME=$home/data-$1 XDG_STATE_HOME=$home/state-$1
  local v=0; [ "$1" = on ] && v=1
  VORNIK_DIM_DOC_DIR=$home VORNIK_DIM_VFONTS=$v VORNIK_DIM_CONFIG=$XDG_CONFIG_HOME QT_QPA_PLATFORM=offscreen "$tests" \
    --gtest_filter=DimImageDocument.* >"$home/made" 2>&1 || { cat "$home/made"; fail "the document was not made"; }
  start_in_top_view "$home/images/dims.vrx"
  sleep 2
  import -window root "$home/$1.png" || fail "no screenshot"
  kill -9 $pid; wait $pid 2>/dev/null; pid=
}
shot on
shot off
# Pixels of exactly one colour; pixels near cyan but not cyan (blended text edges on the white view).

count() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray -format '%[fx:round(mean*w*h)]' info:; }
# The blended pixels are counted around the text: the box of its cyan pixels grown by 4 pixels.
blended() {
  local box w h x y
  box=$(convert "$1" -fill black +opaque 'rgb(0,255,255)' -fill white -opaque 'rgb(0,255,255)' -format '%@' info:)
  IFS='x+' read -r w h x y <<<"$box"
  [ "$w" -gt 0 ] 2>/dev/null || { echo 0; return; }
  convert "$1" -crop "$((w + 8))x$((h + 8))+$((x - 4))+$((y - 4))" +repage \
    -fx '(r>0.02 && r<0.9 && g>0.9 && b>0.9) ? 1 : 0' -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
for f in on off; do
  orange=$(count "$home/$f.png" 'rgb(255,128,0)')
  cyan=$(count "$home/$f.png" 'rgb(0,255,255)')
  edge=$(blended "$home/$f.png")
  echo "stroke font $f: picture pixels $orange, cyan text pixels $cyan, blended text pixels $edge"
  eval "${f}_orange=$orange ${f}_cyan=$cyan ${f}_edge=$edge"
done
[ "$on_orange" -eq 20000 ] || fail "the picture is not shown whole at its size with the stroke font on"
[ "$off_orange" -eq 20000 ] || fail "the picture is not shown whole at its size with the stroke font off"
[ "$on_cyan" -gt 40 ] || fail "no stroke-font text"
[ "$on_edge" -lt 3 ] || fail "the stroke-font text has blended edges"
[ "$off_edge" -gt 10 ] || fail "the system font's text is missing"
diff=$(compare -metric AE "$home/on.png" "$home/off.png" null: 2>&1 | awk '{printf "%d", $1}' || true)
[ "${diff:-0}" -gt 20 ] || fail "the texts do not differ between the two fonts"

# ---- The picture moved away from beside the document: at the first drawing the program asks whether to look for
# it. Cancel: no file panel, and the view shows no picture; started again, OK opens the file panel, where the moved
# picture is chosen, and the view shows it whole at its size.
wm_start
# A user's settings of their own, whose image pool has never held the picture.
export XDG_CONFIG_HOME=$home/config-q XDG_DATA_HOME=$home/data-q XDG_STATE_HOME=$home/state-q
mkdir -p "$home/moved"
mv "$home/images/picture.png" "$home/moved/picture.png"
# Started on the document, the top view chosen by its button: the question comes as the picture is to be drawn, and
# is answered by a click on $1.
asked() {
  local button
  app_start view-log "$home/images/dims.vrx"
  waitlog "^Opened " || fail "the program did not open the document"
  button=$(grep -ao "test-hook button 327 [0-9]* [0-9]*" "$home/log" | tail -1 | cut -d' ' -f4-)
  # shellcheck disable=SC2086
  click_at $button
  modal_wait "vornik"
  grep -aF "test-hook modaltext	Question — Vornik	The image \"picture.png\" cannot be found." "$home/log" >/dev/null ||
    fail "the program did not say that the picture cannot be found"
  modal_click "vornik" "$1"
  modal_closed "vornik"
}
# The picture's orange pixels on the screen, once it has drawn. The document keeps the view it was saved in, where
# the picture lies at the drawing's left edge, under the left dock: the view is first panned 500 pixels to the right
# by the Pan button and a drag.
orange() {
  local pan dl dt dr db cx cy step
  pan=$(grep -ao "test-hook button 319 [0-9]* [0-9]*" "$home/log" | tail -1 | cut -d' ' -f4-)
  [ -n "$pan" ] || fail "no Pan button on screen"
  read -r dl dt dr db < <(grep -a "^test-hook drawing " "$home/log" | tail -1 | cut -d' ' -f3-)
  # shellcheck disable=SC2086
  click_at $pan
  cx=$(((dl + dr) / 2 - 250)) cy=$(((dt + db) / 2))
  xdotool mousemove $cx $cy mousedown 1
  for step in 1 2 3 4 5; do xdotool mousemove $((cx + 100 * step)) $cy; sleep 0.05; done
  xdotool mouseup 1
  sleep 0.3
  # shellcheck disable=SC2086
  click_at $pan  # the pan mode off again
  xdotool mousemove 5 5
  sleep 2
  import -window root "$home/question.png" || fail "no screenshot"
  count "$home/question.png" 'rgb(255,128,0)'
}
asked Cancel
sleep 1
[ "$(modal_count "Choose an image")" = 0 ] || fail "Cancel opened the file panel"
cancelled=$(orange)
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=""
asked OK
panel "Choose an image" "$home/moved/picture.png"
found=$(orange)
echo "the picture looked for: $cancelled orange pixels after Cancel, $found after OK and the file chosen"
[ "$cancelled" -eq 0 ] || fail "the picture is drawn although it was not found"
[ "$found" -eq 20000 ] || fail "the picture chosen in the file panel is not shown whole at its size"
echo "the program shows the image dimension and the stroke-font text, and looks for a picture that is gone"

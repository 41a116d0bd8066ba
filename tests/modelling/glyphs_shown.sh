#!/usr/bin/env bash
# Under a virtual display with a window manager (the shared desktop library), as a user does it: a new project from
# the File menu, the top view from the View menu, "Batiment 8" typed into the notebook and selected, then its contextual menu's "Convert into
# outlines": the letters become outlines with facets in the current layer, drawn in the drawing window and covering
# a fair share of their box. Then the contextual menu's "Outline options..." opens the options dialog, answered by
# clicks: the facets box unchecked, OK, and the options logged as stored.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool xwininfo openbox convert; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
wm_start
app_start text-outlines
glyphs() { grep "test-hook glyphs:" "$home/log" | tail -1; }
menu_choose "File" "=new "
modal_wait "New"
modal_click "New" "New Document"
modal_closed "New"
menu_choose "View" "=vtop"
menu_choose "File" "=Sess"
book=$(win_wait "^Notebook$")
eval "$(xwininfo -id "$book" | awk '/Absolute upper-left X/ {print "bx=" $NF} /Absolute upper-left Y/ {print "by=" $NF}
  /Width:/ {print "bw=" $NF} /Height:/ {print "bh=" $NF}')"
# Into the pane's text: the end of what it holds, a new line, the text, then the text selected back to the line's start.
px=$((bx + bw / 2)) py=$((by + bh * 2 / 3))
click_at "$px" "$py"
keys ctrl+End Return
xdotool type --delay 60 "Batiment 8"
keys shift+Home
sleep 0.3
click_at "$px" "$py" 3
popup_choose "Notebook" "Convert into outlines"
for _ in $(seq 1 100); do
  read -r nodes facets objects area box < <(glyphs | awk '{print $4, $6, $8, $10, $12}')
  [ "${facets:-0}" -gt 0 ] && break
  sleep 0.1
done
line=$(glyphs)
echo "outlines made: $line"
[ "${facets:-0}" -gt 50 ] || fail "too few facets: $line"
[ "$objects" -ge 11 ] || fail "a path object per contour is missing: $line"
# The letters' strokes cover a fair share of the box they stand in and never the whole of it: "Batiment 8" covers
# under a third of its box, so between 15 % and half (letters faceted twice, their holes filled or stray nodes far
# off fall outside).
awk -v a="$area" -v b="$box" 'BEGIN { exit !(b > 0 && a > 0.15 * b && a < 0.5 * b) }' || fail "the letters' area is off: $line"
read -r left top right bottom < <(grep "test-hook drawing" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')
shot_until '[ "$(count_drawn "$home/text.png" $((left + 20)) $((top + 20)) $((right - left - 40)) $((bottom - top - 40)))" -gt 5000 ]' \
  "$home/text.png"
drawn=$(count_drawn "$home/text.png" $((left + 20)) $((top + 20)) $((right - left - 40)) $((bottom - top - 40)))
echo "the drawing window shows $drawn pixels drawn"
[ "$drawn" -gt 5000 ] || fail "the outlines are not drawn ($drawn pixels)"
# The options from the same menu, the notebook brought forward again.
win_focus "$book"
sleep 0.3
click_at "$px" "$py" 3
popup_choose "Notebook" "Outline options.*"
modal_wait "Text to Outlines"
eval "$(xwininfo -id "$modal" | awk '/Absolute upper-left X/ {print "dx=" $NF} /Absolute upper-left Y/ {print "dy=" $NF}')"
click_at $((dx + 30)) $((dy + 31))   # the facets box, checked at first
sleep 0.4
modal_click "Text to Outlines" "OK"
waitlog "test-hook glyph-options facets 0 mode 1" 50 || fail "the options were not stored"
echo "the notebook's text was turned into outlines and the options dialog answered by clicks"

#!/usr/bin/env bash
# Under a virtual display with a window manager (the shared desktop library): "Bâtiment 8" turned into outlines
# with facets in the running program (the "text-outlines" test hook) is drawn in the top view, the letters' facets
# covering a fair share of their box; then the outline options dialog is answered by clicks: the facets box
# unchecked, OK, and the options logged as stored.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool xwininfo openbox convert; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
wm_start
app_start text-outlines
line=$(grep "test-hook glyphs:" "$home/log" | tail -1)
[ -n "$line" ] || fail "no outlines made"
read -r nodes facets objects area < <(echo "$line" | awk '{print $4, $6, $8, $10}')
[ "$facets" -gt 50 ] || fail "too few facets: $line"
[ "$objects" -ge 11 ] || fail "a path object per contour is missing: $line"
awk -v a="$area" 'BEGIN { exit !(a > 100 && a < 400) }' || fail "the letters' area is off: $line"
read -r left top right bottom < <(grep "test-hook drawing" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')
sleep 1
shot "$home/text.png"
drawn=$(count_drawn "$home/text.png" $((left + 20)) $((top + 20)) $((right - left - 40)) $((bottom - top - 40)))
[ "$drawn" -gt 5000 ] || fail "the outlines are not drawn ($drawn pixels)"
modal_wait "Text to Outlines"
eval "$(xwininfo -id "$modal" | awk '/Absolute upper-left X/ {print "dx=" $NF} /Absolute upper-left Y/ {print "dy=" $NF}')"
click_at $((dx + 30)) $((dy + 31))   # the facets box, checked at first
sleep 0.4
modal_click "Text to Outlines" "OK"
waitlog "test-hook glyph-options 1 facets 0 mode 1" 50 || fail "the options were not stored"
echo "the text outlines were drawn and their options dialog answered by clicks"

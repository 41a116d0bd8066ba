#!/usr/bin/env bash
# The running program under a window manager: the window's own placing at start-up shows no size; while the user
# resizes the main window through the window manager, the status bar shows the drawing area's size "W x H",
# following the drag, and the screenshot taken meanwhile shows it written in the status bar.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
app_start menus
sleep 1
sizes() { grep -a "^test-hook status	1	[0-9]* x [0-9]*$" "$home/log" | cut -f3; }
[ -z "$(sizes)" ] || fail "a size was shown without a resize by the user: $(sizes)"

# Dark (text) pixels in the right end of the status bar, where the size is written, along the bottom of the main
# window's content.
status_text() {   # shot
  local x y w h
  read -r x y w h <<<"$(win_geometry "$main")"
  convert "$1" -crop "260x20+$((x + w - 260))+$((y + h - 20))" +repage -colorspace gray -threshold 40% -negate \
    -format "%[fx:round(w*h*mean)]" info:
}
shot "$home/before.png"
text0=$(status_text "$home/before.png")

read -r x y w h <<<"$(win_geometry "$main")"
# Larger through the window manager, in steps as a drag does.
for k in 1 2 3 4; do
  xdotool windowsize "$main" $((w + 40 * k)) $((h + 30 * k))
  sleep 0.3
done
for _ in $(seq 1 30); do [ "$(sizes | sort -u | wc -l)" -ge 4 ] && break; sleep 0.1; done
shown=$(sizes | sort -u | wc -l)
[ "$shown" -ge 4 ] || fail "the resize showed $shown sizes, not one for each step: $(sizes | tr '\n' ',')"
shot "$home/during.png"
text1=$(status_text "$home/during.png")
[ "$text1" -ge $((text0 + 20)) ] || fail "no size is written in the status bar ($text0 dark pixels before, $text1 now)"

# The sizes follow the resize: the last one shown is wider and higher than the first.
first=$(sizes | head -1); last=$(sizes | tail -1)
[ "${last%% x *}" -gt "${first%% x *}" ] && [ "${last##* x }" -gt "${first##* x }" ] ||
  fail "the sizes shown do not follow the resize: first $first, last $last"
echo "the resize showed $(sizes | tr '\n' ',')"
app_quit

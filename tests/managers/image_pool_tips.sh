#!/usr/bin/env bash
# The image pool's help tags as a user meets them, under a virtual display with a window manager: the pool shown
# from the Window menu and an image added from the menu of a right click, the pointer resting on the pool's empty
# desk shows the pool's name in a tooltip window just below the pointer, and resting on the image shows its name,
# size and resolution with "(+)" just below its icon, and where its file is with the Control key held; once the
# tooltips are switched off from the Window menu, no tag comes any more.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool openbox xprop xwininfo convert; do
  command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
strings="$(dirname "$0")/../../resources/strings/Localizable.strings"
text_of() { awk -F'\t' -v n="$1" '$1 == n { print $2 }' "$strings"; }
convert -size 90x60 xc:"rgb(200,60,40)" -density 72 -units PixelsPerInch "$home/facade.png"
pool_line() { grep "test-hook poolwin" "$home/log" | tail -1; }
rest_at() {  # X Y: the pointer away, then there, resting
  xdotool mousemove 5 5; no_tooltip
  xdotool mousemove "$1" "$2"; sleep 0.2
  xdotool mousemove_relative 1 1
}
# The tooltip window shown, "x y width height", waited for (empty: none came).
tip_shown() {
  local tip=""
  for _ in $(seq 1 40); do tip=$(tooltip_windows); [ -n "$tip" ] && break; sleep 0.1; done
  echo "$tip"
}

wm_start
app_start image-pool
menu_choose "Window" "Image Pool"
waitlog "test-hook poolwin" 50 || fail "the Window menu did not show the image pool"
pool=$(win_wait "^$(text_of 593)$")
xdotool windowsize "$pool" 500 200
xdotool windowmove "$pool" 600 500   # over the drawing, clear of the toolbars
sleep 1
read -r left top right bottom <<<"$(pool_line | awk '{print $3, $4, $5, $6}')"

# An image from the pool's own menu.
click_at $((left + 250)) $((top + 30)) 3
popup_seen=$(grep -c "^test-hook menushown	Image Pool\$" "$home/log")
popup_choose "Image Pool" "Add an Image…"
panel "$(text_of 594)" "$home/facade.png"
waitlog "test-hook image 0 facade.png icon" 50 || fail "the image was not added: $(pool_line)"
# Arranged, it lies in the bottom row, right of the trash.
read -r ix0 iy0 <<<"$(grep "test-hook image 0 " "$home/log" | tail -1 | awk '{print $6, $7}')"
click_at $((left + 250)) $((top + 30)) 3
popup_choose "Image Pool" "Arrange the Images"
wait_until '[ "$(grep "test-hook image 0 " "$home/log" | tail -1 | awk "{print \$6, \$7}")" != "$ix0 $iy0" ]' 50 ||
  fail "the image was not arranged: $(grep "test-hook image 0 " "$home/log" | tail -1)"
sleep 0.5
read -r left top right bottom <<<"$(pool_line | awk '{print $3, $4, $5, $6}')"
read -r ix iy isize <<<"$(grep "test-hook image 0 " "$home/log" | tail -1 | awk '{print $6, $7, $9}')"

# Over the empty desk, away from the image and the trash: the pool's name, just below the pointer.
dx=$((right - 40)) dy=$((top + 30))
name=$(text_of 593)
rest_at "$dx" "$dy"
waitlog "^test-hook helptag	$name$" 40 || fail "the pointer on the pool's empty desk showed no help tag \"$name\""
tip=$(tip_shown)
[ -n "$tip" ] || fail "no tooltip window came over the pool's empty desk"
read -r tx ty tw th <<<"$tip"
[ "$ty" -gt "$dy" ] && [ "$ty" -le $((dy + 12)) ] && [ "$tx" -le "$dx" ] && [ $((tx + tw)) -ge "$dx" ] ||
  fail "the pool's help tag for the pointer at $dx,$dy is not just below it: $tip"
echo "desk at $dx,$dy: help tag \"$name\" at $tx,$ty, $tw x $th"

# Over the image: its name, size and resolution, below its icon.
rest_at "$ix" "$iy"
waitlog "^test-hook helptag	facade.png - 90 x 60, [0-9]* dpi, [0-9.]* Kb (+)$" 40 ||
  fail "the pointer on the image showed no help tag of it: $(grep 'test-hook helptag' "$home/log" | tail -1)"
tip=$(tip_shown)
[ -n "$tip" ] || fail "no tooltip window came over the image"
read -r tx ty tw th <<<"$tip"
[ "$ty" -ge $((iy + isize / 2 - 4)) ] && [ "$tx" -le "$ix" ] && [ $((tx + tw)) -ge "$ix" ] ||
  fail "the image's help tag is not below its icon at $ix,$iy (size $isize): $tip"
echo "image at $ix,$iy: help tag at $tx,$ty, $tw x $th"
# With the Control key (the command key) held, the tag tells where the image's file is: another text, another width.
plain=$tw
xdotool keydown ctrl
rest_at "$ix" "$iy"
tip=$(tip_shown)
xdotool keyup ctrl
[ -n "$tip" ] || fail "no tooltip window came over the image with the Control key held"
read -r tx ty tw th <<<"$tip"
[ "$tw" != "$plain" ] || fail "the image's help tag with the Control key held is the plain one: $tip"
echo "image with Control: help tag at $tx,$ty, $tw x $th"

xdotool mousemove 5 5; no_tooltip
menu_choose "Window" "Tooltips"
sleep 0.5
for at in "$dx $dy" "$ix $iy"; do
  # shellcheck disable=SC2086
  rest_at $at
  sleep 2.5
  [ -z "$(tooltip_windows)" ] || fail "the pool at $at shows a help tag with the tooltips switched off: $(tooltip_windows)"
done
echo "vornik: the image pool shows its help tags over its desk and its image, and none once the tooltips are off"

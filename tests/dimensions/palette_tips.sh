#!/usr/bin/env bash
# Under a virtual display with a window manager: the dimension palette is opened from the Dimensions menu and the
# pointer rests on its controls: each shows its help tag, a tooltip window just below it; once the tooltips are
# switched off from the Window menu, no tag comes any more.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
app_start dimension-palette
item() {   # the screen middle of a palette item, as last logged
  grep "test-hook palette items:" "$home/log" | tail -1 | tr ' ' '\n' | awk -F'[@,]' -v n="$1" '$1 == n { print $2, $3 }'
}
# The shown tooltip windows of the screen, "x y width height" each.
tips() { tooltip_windows; }
no_tip() { for _ in $(seq 1 30); do [ -z "$(tips)" ] && return 0; sleep 0.1; done; return 1; }
rest_on() {   # moves the pointer away, then onto the item, and lets it rest there
  xdotool mousemove 5 5; no_tip || fail "a tooltip stays shown with the pointer away"
  # shellcheck disable=SC2046
  xdotool mousemove $(item "$1"); sleep 0.2
  # shellcheck disable=SC2046
  xdotool mousemove_relative 1 1
}

menu_choose "Dimensions" "Dimension Palette"
waitlog "test-hook palette items: 1@" 50 || fail "the palette did not open from its menu item"
sleep 0.5
for n in 1 5 212; do
  read -r ix iy < <(item "$n")
  [ -n "${iy:-}" ] || fail "item $n of the palette is not shown"
  rest_on "$n"
  tip=""
  for _ in $(seq 1 40); do tip=$(tips); [ -n "$tip" ] && break; sleep 0.1; done
  [ -n "$tip" ] || fail "no help tag came over item $n of the palette"
  read -r tx ty tw th <<<"$tip"
  echo "item $n at $ix,$iy: help tag at $tx,$ty, $tw x $th"
  [ "$ty" -gt "$iy" ] && [ "$ty" -lt $((iy + 60)) ] || fail "the help tag of item $n is not just below it: $tip"
  [ "$tx" -le "$ix" ] && [ $((tx + tw)) -ge "$ix" ] || fail "the help tag of item $n is not under it: $tip"
  shot "$home/tip$n.png"
  drawn=$(count_drawn "$home/tip$n.png" "$tx" "$ty" "$tw" "$th")
  [ "$drawn" -gt 20 ] || fail "the help tag of item $n shows no text ($drawn pixels drawn)"
done

xdotool mousemove 5 5; no_tip || fail "the last help tag stays shown"
menu_choose "Window" "Tooltips"
sleep 0.5
for n in 1 212; do
  rest_on "$n"
  sleep 2.5
  [ -z "$(tips)" ] || fail "item $n shows a help tag with the tooltips switched off: $(tips)"
done
echo "the palette's controls show their help tags, and none once the tooltips are off"
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=""

#!/usr/bin/env bash
# The object manager's help tags as a user meets them, under a virtual display with a window manager: opened from the
# Window menu over a document of two boxes, the pointer resting on its tree and on its Create and Delete buttons shows
# each control's help tag from the string table, a tooltip window just below the control; once the tooltips are
# switched off from the Window menu, no tag comes any more.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool openbox xprop xwininfo; do
  command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
wm_start
strings="$(dirname "$0")/../../resources/strings/Localizable.strings"
text_of() { awk -F'\t' -v n="$1" '$1 == n { print $2 }' "$strings"; }
ctl() { grep "test-hook objctl $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
# The shown tooltip windows of the screen, "x y width height" each.
tips() { tooltip_windows; }
rest_on() {  # SIGNATURE: the pointer away, then onto the control's middle, resting there
  xdotool mousemove 5 5; no_tooltip
  # shellcheck disable=SC2046
  xdotool mousemove $(ctl "$1"); sleep 0.2
  xdotool mousemove_relative 1 1
}

cp "$(dirname "$0")/../data/documents/chair-and-table.vrxx" "$home/chair-and-table.vrxx"
app_start object-manager "$home/chair-and-table.vrxx"
menu_choose "Window" "Object Manager"
waitlog "test-hook objmgr shown panel 0" 50 || fail "the Window menu did not show the object manager"
waitlog "test-hook objctl ODel " 50 || fail "the object manager's controls are not placed"
sleep 0.5
for case in OCrt:353 ODel:354 OLst:352; do
  sig=${case%%:*} text=$(text_of "${case#*:}")
  read -r ix iy <<<"$(ctl "$sig")"
  rest_on "$sig"
  waitlog "^test-hook helptag	$text$" 40 || fail "the pointer on $sig showed no help tag \"$text\""
  tip=""
  for _ in $(seq 1 40); do tip=$(tips); [ -n "$tip" ] && break; sleep 0.1; done
  [ -n "$tip" ] || fail "no tooltip window came over $sig"
  read -r tx ty tw th <<<"$tip"
  [ "$ty" -gt "$iy" ] && [ "$tx" -le "$ix" ] && [ $((tx + tw)) -ge "$ix" ] ||
    fail "the help tag of $sig at $ix,$iy is not below it: $tip"
  echo "$sig at $ix,$iy: help tag \"$text\" at $tx,$ty, $tw x $th"
done

xdotool mousemove 5 5; no_tooltip
menu_choose "Window" "Tooltips"
sleep 0.5
for sig in OCrt ODel; do
  rest_on "$sig"
  sleep 2.5
  [ -z "$(tips)" ] || fail "$sig shows a help tag with the tooltips switched off: $(tips)"
done
echo "vornik: the object manager's controls show their help tags, and none once the tooltips are off"

#!/usr/bin/env bash
# Palettes restored at the next start, in the running program under a window manager: the object manager and the
# dimension palette, opened from their menus and dragged over the main window's menu bar (and one partly off the
# screen), come back at the next start inside the screen and clear of the menu bar and the docked toolbars.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
app_start bars
shown_bars() { grep "^test-hook now bar .* shown " "$home/log" | awk '{ print $4 }' | sort -u; }
before=$(shown_bars)
menu_choose "Window" "Object Manager"
sleep 1
menu_choose "Dimensions" "Dimension Palette"
sleep 1.5
new=$(comm -13 <(echo "$before") <(shown_bars))
[ "$(echo "$new" | grep -c .)" -ge 2 ] || fail "the two palettes were not shown (new bars: $new)"
manager=$(win_wait "^Object manager$")
xdotool windowmove "$manager" 300 0
palette=$(xdotool search --onlyvisible --class vornik 2>/dev/null | while read -r w; do
  [ "$w" = "$manager" ] || [ "$w" = "$main" ] && continue
  n=$(xdotool getwindowname "$w" 2>/dev/null); case "$n" in *imension*) echo "$w"; break ;; esac; done)
[ -n "$palette" ] && xdotool windowmove "$palette" 1500 10
sleep 1.5
app_quit

: >"$home/log"
app_start bars
sleep 2
waitlog "test-hook reported" 50 || fail "no report of the bars"
sleep 1
report=$(awk '/^test-hook now / { r = r $0 "\n" } /^test-hook reported/ { last = r; r = "" } END { printf "%s", last }' "$home/log")
read -r ml mt mr mb < <(grep "^test-hook main " "$home/log" | tail -1 | cut -d' ' -f3-)
# The lowest edge of the toolbars docked at the top, else the main window's client top.
clear_of=$(echo "$report" | awk -v t="$mt" '$3 == "toolbar" && $(NF - 0) != "" { for (i = 1; i <= NF; i++) if ($i == "ids") { if ($(i - 1) == "top" && $(i - 2) > t) t = $(i - 2) } } END { print t }')
echo "main $ml $mt $mr $mb; clear of $clear_of"
for id in $new; do
  line=$(echo "$report" | grep "^test-hook now bar $id shown " | tail -1)
  [ -n "$line" ] || fail "the palette $id was not shown again at the next start"
  read -r l t r b < <(echo "$line" | awk '{ print $6, $7, $8, $9 }')
  echo "bar $id at $l $t $r $b"
  [ "$t" -ge "$clear_of" ] || fail "the palette $id lies over the menu bar or the toolbars ($line)"
  [ "$l" -ge 0 ] && [ "$r" -le 1600 ] && [ "$b" -le 1200 ] || fail "the palette $id lies off the screen ($line)"
done
app_quit
echo PASS

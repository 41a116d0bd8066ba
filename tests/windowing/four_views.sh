#!/usr/bin/env bash
# View > Four views in the running program under a window manager: the four panes are parts of the drawing window
# (no window of their own, untitled, on the desktop), the tool windows (snap options, stamp, palettes) stay above
# the main window, each still on the screen where it was, and the panes show the views.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
app_start bars
sleep 2
bars() { grep "^test-hook now bar .* shown " "$home/log" | awk '{ p[$4] = $6 " " $7 " " ($8 - $6) " " ($9 - $7) } END { for (n in p) print n, p[n] }'; }
windows() { xdotool search --onlyvisible --class vornik 2>/dev/null | sort; }
before=$(windows)
shot "$home/before.png"
menu_choose "View" "Four views"
sleep 1
sleep 2
read -r ml mt mr mb < <(grep "^test-hook main " "$home/log" | tail -1 | cut -d' ' -f3-)
shot_until '[ "$(count_drawn "$home/four.png" "$ml" "$mt" $((mr - ml)) $((mb - mt)))" -gt 500 ]' "$home/four.png"
extra=$(comm -13 <(echo "$before") <(windows))
for w in $extra; do
  echo "new window $w: \"$(xdotool getwindowname "$w")\""
done
[ -z "$extra" ] || fail "the four panes are windows of their own"
n=0
while read -r id x y w h; do
  [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || continue
  d=$(region_diff "$home/before.png" "$home/four.png" "$x" "$y" "$w" "$h")
  echo "bar $id: $d of $((w * h)) pixels changed"
  [ $((d * 100)) -le $((w * h * 15)) ] || fail "the bar $id went behind the main window ($d of $((w * h)) pixels changed)"
  n=$((n + 1))
done < <(bars)
[ "$n" -ge 2 ] || fail "only $n bars were reported"
[ "$(count_drawn "$home/four.png" "$ml" "$mt" $((mr - ml)) $((mb - mt)))" -gt 500 ] || fail "the four views show nothing"
menu_choose "View" "Four views"
sleep 1
app_quit
echo PASS

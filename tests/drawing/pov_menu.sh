#!/usr/bin/env bash
# Under a virtual display: a document of the lattice with a saved point of view "Closer" (its top view zoomed in
# twice) is opened.
# xdotool right-clicks beside the lattice: a screenshot must show the view menu open, whose last item is the point
# of view; Up (from no item, the last one) and Return choose it, and the view must then be the point of view's (its scale logged, the picture
# changed on the screen).
. "$(dirname "$0")/hooked.sh" "$1" document documents/lattice-closer-view.vrxx
scale() { grep "test-hook view scale" "$home/log" | tail -1 | awk '{print $NF}'; }
for _ in $(seq 1 50); do [ -n "$(scale)" ] && break; sleep 0.1; done
s0=$(scale)
[ -n "$s0" ] || fail "no view scale logged"
read -r x y < <(pos "node 10")   # the corner node (3, 3): the view menu opens beside it, over nothing
mx=$((x + 60)); my=$((y + 20))
box="90x14+$((mx + 10))+$((my + 3))"
dark() { convert "$1" -crop "$box" +repage -colorspace Gray -threshold 50% -negate -format "%[fx:round(1000*mean)]" info:; }
xdotool mousemove "$mx" "$my"; sleep 0.5
import -window root "$home/before.png" || fail "no screenshot"
xdotool click 3; sleep 1
import -window root "$home/menu.png" || fail "no screenshot"
before=$(dark "$home/before.png"); menu=$(dark "$home/menu.png")
echo "dark pixels beside the pointer (per thousand): before $before, menu open $menu"
[ "$menu" -gt $((before + 30)) ] || fail "no menu on the screen after the right click"
xdotool key Up; sleep 0.3; xdotool key Return
for _ in $(seq 1 50); do [ "$(scale)" != "$s0" ] && break; sleep 0.1; done
s1=$(scale)
xdotool mousemove "$mx" "$my"; sleep 1
import -window root "$home/after.png" || fail "no screenshot"
kill -9 $pid; wait $pid 2>/dev/null
echo "view scale before $s0, after choosing the point of view $s1"
awk -v a="$s0" -v b="$s1" 'BEGIN { exit !(b > 1.9 * a && b < 2.1 * a) }' || fail "the view is not the point of view's"
changed=$(compare -metric AE "$home/before.png" "$home/after.png" null: 2>&1 | awk '{print int($1)}')
echo "pixels changed on the screen: $changed"
[ "$changed" -gt 500 ] || fail "the drawing did not change on the screen"

#!/usr/bin/env bash
# Under a virtual display: a document of a lattice holding the vectors 0-1 and 3-4 is opened and the top view
# chosen by its button; xdotool right-clicks the middle of 0-1, a screenshot must show the vector menu open there,
# and a left click chooses the item under the pointer ("Delete the Vector"): the layer must then hold 3-4 only.
. "$(dirname "$0")/hooked.sh" "$1" document lattice-vectors.txt
top_view
grep -q "test-hook layer: .*vectors 2 " "$home/log" || fail "the model has not its two vectors"
pos() { grep "test-hook node $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
read -r x0 y0 < <(pos 0)   # node (0, 0)
read -r x1 y1 < <(pos 1)   # node (1, 0)
mx=$(( (x0 + x1) / 2 )); my=$(( (y0 + y1) / 2 ))
# The menu opens to the right of the pointer with the item under it: its dark text lies in a box below the vector.
box="90x14+$((mx + 10))+$((my + 3))"
dark() { convert "$1" -crop "$box" +repage -colorspace Gray -threshold 50% -negate -format "%[fx:round(1000*mean)]" info:; }
xdotool mousemove "$mx" "$my"; sleep 0.5
import -window root "$home/before.png" || fail "no screenshot"
xdotool click 3; sleep 1
import -window root "$home/menu.png" || fail "no screenshot"
before=$(dark "$home/before.png"); menu=$(dark "$home/menu.png")
echo "dark pixels beside the pointer (per thousand): before $before, menu open $menu"
[ "$menu" -gt $((before + 30)) ] || fail "no menu on the screen after the right click"
# The item under the pointer (its top edge there) is the vector's deletion: the pointer moves into it and clicks.
xdotool mousemove $((mx + 1)) $((my + 5)); sleep 0.3
xdotool click 1
for _ in $(seq 1 50); do grep -q "test-hook layer: .*vectors 1 " "$home/log" && break; sleep 0.1; done
line=$(grep "test-hook layer:" "$home/log" | tail -1)
kill -9 $pid; wait $pid 2>/dev/null
case "$line" in
  *"vectors 1 facets 0 (0,1)-(1,1)") echo "the vector menu deleted the vector under the pointer: $line" ;;
  *) fail "after the menu's deletion the layer is: $line" ;;
esac

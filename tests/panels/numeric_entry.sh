#!/usr/bin/env bash
# The numeric entry bar in the running program, under a virtual X display: a document of a lattice of nodes is
# opened (with the transform tools' toolbar in the user's arrangement) and the top view chosen by its button; the bar
# is shown from its item in the Display menu (a screenshot shows it), the vector tool is chosen by its button and
# node 0 is clicked; the bar follows the pointer over the drawing window while the tool waits for its second node; a click on its x field,
# "1.5", a click on its y field, "2*3" and Return give the tool the node (1.5, 6) at the pointer's depth: the layer
# then holds the vector from (0, 0) to (1.5, 6).
. "$(dirname "$0")/../drawing/hooked.sh" "$1" document lattice.txt tool-bars.env
top_view
wid=$(xdotool search --onlyvisible --name "^Vornik \\(" | head -1)
[ -n "$wid" ] || fail "no main window found"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.3
# The Display menu's second item is the numeric entry bar (the snap box comes first).
xdotool key alt+d; sleep 0.5
xdotool key Down; sleep 0.2
xdotool key Return
bar=""
for _ in $(seq 1 50); do
  bar=$(xdotool search --onlyvisible --name "^Numeric entry$" 2>/dev/null | head -1)
  [ -n "$bar" ] && break
  sleep 0.1
done
[ -n "$bar" ] || fail "the numeric entry bar did not open from its menu item"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$bar")"
bx=$X; by=$Y
import -window root -crop "${WIDTH}x${HEIGHT}+$bx+$by" +repage "$home/bar.png" || fail "no screenshot"
# The bar is drawn: its fields are white boxes on the window's grey.
white=$(convert "$home/bar.png" -fill black +opaque white -format "%[fx:round(w*h*mean)]" info:)
[ "${white:-0}" -gt 2000 ] || fail "the bar's fields are not on the screen ($white white pixels)"
choose 395 "test-hook state: tool 1 command 395 " "vector tool"
read -r x0 y0 < <(pos "node 0")
xdotool mousemove "$x0" "$y0"; sleep 0.3; xdotool click 1
for _ in $(seq 1 50); do grep -q "test-hook state: tool 1 command 395 picked 1 " "$home/log" && break; sleep 0.1; done
grep -q "test-hook state: tool 1 command 395 picked 1 " "$home/log" || fail "the vector tool did not take node 0"
# The pointer over node 4 of the lattice (1, 1): the bar follows it.
read -r nx ny < <(grep "test-hook node 4 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}')
xdotool mousemove "$nx" "$ny"; sleep 0.2
xdotool mousemove $((nx + 1)) "$ny"; sleep 0.3
# x field at (8, 24) of the bar, y field at (92, 24).
xdotool mousemove $((bx + 30)) $((by + 34)); sleep 0.2
xdotool click 1; sleep 0.3
xdotool type --delay 50 "1.5"; sleep 0.2
xdotool mousemove $((bx + 114)) $((by + 34)); sleep 0.2
xdotool click 1; sleep 0.3
xdotool type --delay 50 "2*3"; sleep 0.2
xdotool key Return
for _ in $(seq 1 50); do grep -q "test-hook layer: .*vectors 1 " "$home/log" && break; sleep 0.1; done
line=$(grep "test-hook layer: " "$home/log" | tail -1)
case "$line" in
  *"vectors 1 "*"(0,0)-(1.5,6)"*) ;;
  *) fail "the tool did not get the node (1.5, 6, 0): ${line#test-hook }" ;;
esac
kill -9 $pid; wait $pid 2>/dev/null
pid=""
echo "vornik: the numeric entry bar gave the waiting tool its typed node"

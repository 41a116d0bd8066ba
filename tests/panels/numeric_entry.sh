#!/usr/bin/env bash
# The numeric entry bar in the running program, under a virtual X display: shown from its item in the Display menu
# (a screenshot shows it), it follows the pointer over the drawing window while a tool waits for a node (the test
# hook's); a click on its x field, "1.5", a click on its y field, "2*3" and Return give the tool the node (1.5, 6)
# at the pointer's depth, logged by the hook.
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
export VORNIK_TEST_HOOK=numeric-entry
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; exit 1; }
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps.sh installs it)"
"$exe" 2>"$home/log" &
pid=$!
for _ in $(seq 1 300); do grep -q "test-hook waiting for a node" "$home/log" && break; sleep 0.1; done
grep -q "test-hook waiting for a node" "$home/log" || fail "the test hook did not run"
wid=$(xdotool search --onlyvisible --name "vornik" | head -1)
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
for _ in $(seq 1 50); do grep -q "test-hook picked" "$home/log" && break; sleep 0.1; done
line=$(grep "test-hook picked" "$home/log" | tail -1)
[ "$line" = "test-hook picked 1.5000 6.0000 0.0000" ] || fail "the tool got '${line#test-hook picked }', not 1.5 6 0"
kill -TERM $pid; wait $pid 2>/dev/null
pid=""
echo "vornik: the numeric entry bar gave the waiting tool its typed node"

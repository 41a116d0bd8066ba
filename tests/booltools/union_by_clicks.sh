#!/usr/bin/env bash
# Under a virtual display: a document of two overlapping cube objects, seen in the top view chosen by its button;
# Construct > Union chosen from the keyboard, a click on a
# corner of each cube and Return in the options dialog must leave a new layer holding one object "BOOL" with the
# twenty corners of the union, and the two cubes as they were. $1 is the program.
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
export VORNIK_TEST_HOOK=document
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/install-deps.sh installs it)"; exit 1; }
cp "$(dirname "$0")/../data/documents/two-boxes.vrxx" "$home/two-boxes.vrxx"
"$exe" "$home/two-boxes.vrxx" 2>"$home/log" &
pid=$!
for _ in $(seq 1 300); do
  grep -q "test-hook ready" "$home/log" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q "test-hook ready" "$home/log" || fail "the test hook did not run"
layers() { grep "test-hook layers:" "$home/log" | tail -1; }
for _ in $(seq 1 100); do layers | grep -q "/A$" && break; sleep 0.1; done
# The top view by its button; then where node 0, (0,0,0) of A, and node 15, (3,3,3) of B, are.
read -r tx ty < <(grep -o "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
[ -n "${tx:-}" ] || fail "no top view button on screen"
xdotool mousemove "$tx" "$ty"; sleep 0.3; xdotool click 1
for _ in $(seq 1 100); do grep -q "test-hook nodes placed in view 1$" "$home/log" && break; sleep 0.1; done
grep -q "test-hook nodes placed in view 1$" "$home/log" || fail "the top view button did not show the top view"
corner() { grep "test-hook node $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
read -r xa ya < <(corner 0)
read -r xb yb < <(corner 15)
before=$(layers)
echo "before: $before"
echo "$before" | grep -q " 1:18/12/2/A" || fail "the two cubes were not built: $before"
click_at() {
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousemove $(($1 + 1)) "$2"; sleep 0.1
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool click 1; sleep 0.5
}
wid=$(xdotool search --onlyvisible --name "vornik" | head -1)
[ -n "$wid" ] || fail "no main window"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.3
xdotool key alt+c; sleep 0.5
xdotool key u; sleep 0.5
click_at "$xa" "$ya"
click_at "$xb" "$yb"
dlg=""
for _ in $(seq 1 50); do
  dlg=$(xdotool search --onlyvisible --name "Boolean Operation" | head -1)
  [ -n "$dlg" ] && break
  sleep 0.1
done
[ -n "$dlg" ] || fail "the options dialog did not open after the two clicks"
xdotool windowfocus --sync "$dlg" 2>/dev/null || xdotool windowfocus "$dlg"
sleep 0.3
xdotool key Return
for _ in $(seq 1 50); do
  layers | grep -q "/BOOL" && break
  sleep 0.1
done
after=$(layers)
echo "after: $after"
echo "$after" | grep -q "/BOOL" || fail "no result object BOOL: $after"
echo "$after" | grep -q " 1:18/12/2/A" || fail "the operands changed: $after"
echo "$after" | grep -Eq " [0-9]+:20/[0-9]+/1/BOOL" || fail "the result does not hold the union's twenty corners: $after"
kill -9 $pid; wait $pid 2>/dev/null; pid=""
echo "Construct > Union by two clicks made the union of the two cubes in a new layer"

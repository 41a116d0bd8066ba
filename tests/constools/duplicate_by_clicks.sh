#!/usr/bin/env bash
# Under a virtual display: vornik builds a 3 x 3 lattice of nodes through its test hook, xdotool selects the four
# nodes of the lower-left square with a zone, chooses the first item of the Draw menu (duplicate and move) from the
# keyboard and clicks node 8; the copies must be the selection afterwards, a unit square with the base node on
# node 8's place, and the originals stay.
set -u
exe=$1
home=$(mktemp -d)
trap 'kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
export VORNIK_TEST_HOOK=mouse-zone
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/install-deps.sh installs it)"; exit 1; }
"$exe" 2>"$home/log" &
pid=$!
for _ in $(seq 1 300); do
  grep -q "test-hook ready" "$home/log" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q "test-hook ready" "$home/log" || fail "the test hook did not run"
pos() { grep "test-hook node $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
read -r x0 y0 < <(pos 0)
read -r x4 y4 < <(pos 4)
read -r x8 y8 < <(pos 8)
d=$(( (x4 - x0) / 3 ))
ax=$((x0 - d)); ay=$((y0 + d)); bx=$((x4 + d)); by=$((y4 - d))
xdotool mousemove "$ax" "$ay"; sleep 0.3
xdotool mousedown 1; sleep 0.2
for k in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((ax + (bx - ax) * k / 8)) $((ay + (by - ay) * k / 8)); sleep 0.05
done
sleep 0.2
xdotool mouseup 1
for _ in $(seq 1 50); do grep -q "test-hook selected: " "$home/log" && break; sleep 0.1; done
sel=$(grep "test-hook selected:" "$home/log" | tail -1)
[ "$(echo "${sel#*selected:}" | tr ' ' '\n' | grep -v '^$' | sort -n | tr '\n' ' ')" = "0 1 3 4 " ] ||
  fail "the zone did not select the square: $sel"
before=$(grep -c "test-hook selected:" "$home/log")

# Draw > Duplicate and move, from the keyboard, then the destination click on node 8.
wid=$(xdotool search --onlyvisible --name "vornik" | head -1)
[ -n "$wid" ] || fail "no main window"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.3
xdotool key alt+r; sleep 0.5
xdotool key Return; sleep 0.5
xdotool mousemove "$x8" "$y8"; sleep 0.3
xdotool mousemove $((x8 + 1)) "$y8"; sleep 0.1
xdotool mousemove "$x8" "$y8"; sleep 0.3
xdotool click 1
sleep 0.5
# The hook logs the selection as the button comes up, before the tool has run on that click (the tool runs once:
# one-shot is the default); a shift-click on empty space, which keeps the selection, logs what the tool made.
xdotool mousemove $(( (x4 + x8) / 2 )) $(( (y4 + y0) / 2 )); sleep 0.3
xdotool keydown shift; sleep 0.1
xdotool click 1; sleep 0.1
xdotool keyup shift
for _ in $(seq 1 50); do
  [ "$(grep -c "test-hook selected:" "$home/log")" -gt $((before + 1)) ] && break
  sleep 0.1
done
sel=$(grep "test-hook selected:" "$home/log" | tail -1)
got=$(echo "${sel#*selected:}" | tr ' ' '\n' | grep -v '^$' | sort -n | tr '\n' ' ')
[ "$got" = "11 12 13 14 " ] || fail "after the click the selection is '$got', expected the copies '11 12 13 14 '"
# The copies' places: a unit square, one corner on node 8 (2, 2), none on the originals' square.
places=$(grep "test-hook at " "$home/log" | tail -4 | awk '{printf "%d,%d\n", $4 + 0.5, $5 + 0.5}' | sort | tr '\n' ' ')
echo "copies at: $places"
echo "$places" | grep -q "2,2" || fail "no copy on node 8's place"
case "$places" in
  "2,2 2,3 3,2 3,3 "|"1,1 1,2 2,1 2,2 "|"1,2 1,3 2,2 2,3 "|"2,1 2,2 3,1 3,2 ") ;;
  *) fail "the copies are not the square moved so that its base node lies on node 8: $places" ;;
esac
kill -9 $pid; wait $pid 2>/dev/null  # the document is modified: a quit would ask to save
echo "Draw > Duplicate and move copied the selected square onto node 8 with one click"

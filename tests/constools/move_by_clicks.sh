#!/usr/bin/env bash
# Under a virtual display: vornik builds a 3 x 3 lattice of nodes through its test hook, xdotool selects the four
# nodes of the lower-left square with a zone, clicks one of them (the selection cursor starts the direct move of
# the selection there) and then clicks node 8's place; the square must have moved so that the clicked node lies on
# node 8's place, with nothing copied; the same with Option held moves a copy and leaves the square.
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

# A click on the selected node 4 starts the move from there; the next click, on node 8, ends it.
xdotool mousemove "$x4" "$y4"; sleep 0.3
xdotool click 1; sleep 0.5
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
[ "$got" = "0 1 3 4 " ] || fail "after the move the selection is '$got', expected the moved square '0 1 3 4 '"
# The moved square: node 4 (1, 1) now on node 8's place (2, 2).
places=$(grep "test-hook at " "$home/log" | tail -4 | awk '{printf "%d,%d\n", $4 + 0.5, $5 + 0.5}' | sort | tr '\n' ' ')
echo "moved to: $places"
[ "$places" = "1,1 1,2 2,1 2,2 " ] || fail "the square is not where the two clicks moved it: $places"

# With Option (Alt) held on the first click the selection is copied and the copy moved: node 4, now at (2, 2), is
# clicked with Alt, then (3, 3)'s place one lattice step up and right.
read -r x5 y5 < <(pos 5)
before=$(grep -c "test-hook selected:" "$home/log")
xdotool mousemove "$x8" "$y8"; sleep 0.3
xdotool keydown alt; sleep 0.1
xdotool click 1; sleep 0.1
xdotool keyup alt; sleep 0.5
tx=$((x8 + x8 - x4)); ty=$((y8 + y8 - y4))
xdotool mousemove "$tx" "$ty"; sleep 0.3
xdotool mousemove $((tx + 1)) "$ty"; sleep 0.1
xdotool mousemove "$tx" "$ty"; sleep 0.3
xdotool click 1; sleep 0.5
xdotool mousemove $(( (x4 + x8) / 2 )) $(( (y4 + y0) / 2 )); sleep 0.3
xdotool keydown shift; sleep 0.1
xdotool click 1; sleep 0.1
xdotool keyup shift
for _ in $(seq 1 50); do
  [ "$(grep -c "test-hook selected:" "$home/log")" -gt $((before + 2)) ] && break
  sleep 0.1
done
sel=$(grep "test-hook selected:" "$home/log" | tail -1)
got=$(echo "${sel#*selected:}" | tr ' ' '\n' | grep -v '^$' | sort -n | tr '\n' ' ')
[ "$got" = "11 12 13 14 " ] || fail "after the Option move the selection is '$got', expected the copies '11 12 13 14 '"
places=$(grep "test-hook at " "$home/log" | tail -4 | awk '{printf "%d,%d\n", $4 + 0.5, $5 + 0.5}' | sort | tr '\n' ' ')
echo "copies at: $places"
[ "$places" = "2,2 2,3 3,2 3,3 " ] || fail "the copies are not the square moved by the clicks: $places"
kill -9 $pid; wait $pid 2>/dev/null  # the document is modified: a quit would ask to save
echo "a click on a selected node and one more moved the selection; with Option held they moved a copy"

# Sourced by the tool scripts run under a virtual display: starts vornik with the test hook's 3 x 3 lattice of nodes
# (0 to 8, row by row from (0, 0); positions logged), selects the lower-left square (nodes 0, 1, 3, 4) with a zone,
# and reads back what a tool made. $1 is the program.
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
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
logs() { grep -c "test-hook selected:" "$home/log"; }

# The selection logged last, sorted.
selected() {
  local line
  line=$(grep "test-hook selected:" "$home/log" | tail -1)
  echo "${line#*selected:}" | tr ' ' '\n' | grep -v '^$' | sort -n | tr '\n' ' '
}

# Where the four nodes logged last are, rounded to the lattice: "x,y" pairs, sorted.
places() {
  grep "test-hook at " "$home/log" | tail -4 | awk '{printf "%d,%d\n", $4 + 0.5, $5 + 0.5}' | sort | tr '\n' ' '
}

# A zone from beyond node 0 to beyond node 4 selects the square.
select_square() {
  local d=$(( (x4 - x0) / 3 )) ax ay bx by k
  ax=$((x0 - d)); ay=$((y0 + d)); bx=$((x4 + d)); by=$((y4 - d))
  xdotool mousemove "$ax" "$ay"; sleep 0.3
  xdotool mousedown 1; sleep 0.2
  for k in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((ax + (bx - ax) * k / 8)) $((ay + (by - ay) * k / 8)); sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  for _ in $(seq 1 50); do grep -q "test-hook selected: " "$home/log" && break; sleep 0.1; done
  [ "$(selected)" = "0 1 3 4 " ] || fail "the zone did not select the square: $(selected)"
}

# A click at a screen point, the pointer first wiggled there so that the snap is evaluated on it.
click_at() {
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousemove $(($1 + 1)) "$2"; sleep 0.1
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool click 1; sleep 0.5
}

# The hook logs the selection as the button comes up, before the tool has run on that click (tools run once: one-shot
# is the default): a shift-click on empty space, which keeps the selection, logs what the tool made. $1: the count
# of logs before the tool's clicks, $2: how many clicks the tool took.
log_result() {
  xdotool mousemove $(( (x4 + x8) / 2 )) $(( (y4 + y0) / 2 )); sleep 0.3
  xdotool keydown shift; sleep 0.1
  xdotool click 1; sleep 0.1
  xdotool keyup shift
  for _ in $(seq 1 50); do
    [ "$(logs)" -gt $(($1 + $2)) ] && break
    sleep 0.1
  done
}

# The document is modified: a quit would ask to save.
stop() { kill -9 $pid; wait $pid 2>/dev/null; pid=""; }

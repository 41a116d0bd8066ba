# Sourced by the tool scripts run under a virtual display: starts vornik on a document of a 3 x 3 lattice of nodes
# (0 to 8, row by row from (0, 0)), chooses the top view by its button, selects the lower-left square (nodes 0, 1,
# 3, 4) with a zone, and reads back what a tool made. $1 is the program.
. "$(dirname "${BASH_SOURCE[0]}")/../drawing/hooked.sh" "$1" document lattice.txt
top_view
pos() { grep "test-hook node $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
read -r x0 y0 < <(pos 0)
read -r x4 y4 < <(pos 4)
read -r x8 y8 < <(pos 8)
# How many lines the log has: a mark before a tool's clicks.
logs() { wc -l <"$home/log"; }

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
  for _ in $(seq 1 50); do [ "$(selected)" = "0 1 3 4 " ] && break; sleep 0.1; done
  [ "$(selected)" = "0 1 3 4 " ] || fail "the zone did not select the square: $(selected)"
}

# A click at a screen point, the pointer first wiggled there so that the snap is evaluated on it.
click_at() {
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousemove $(($1 + 1)) "$2"; sleep 0.1
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool click 1; sleep 0.5
}

# The hook logs the selection whenever it changes, before the running tool's state: once a tool has run after the
# mark $1 (a state line of a running tool, then one of none), the lines logged last are what it made. $2, how many
# clicks the tool took, is for the reader.
log_result() {
  local k
  for _ in $(seq 1 100); do
    k=$(tail -n +"$(($1 + 1))" "$home/log" | grep -n "^test-hook state: tool 1 " | head -1 | cut -d: -f1)
    [ -n "$k" ] && tail -n +"$(($1 + k))" "$home/log" | grep -q "^test-hook state: tool 0 " && return 0
    sleep 0.1
  done
  fail "no tool ran to its end after $2 clicks"
}

# The document is modified: a quit would ask to save.
stop() { kill -9 $pid; wait $pid 2>/dev/null; pid=""; }

#!/usr/bin/env bash
# The document commands as a user runs them, under a virtual X display: Save As by its key and panel, a change
# (copy and paste), Revert from the Window menu bringing back the saved document, New with its start window, and
# Quit by its key with status 0. The model's counts come from the test hook's log.
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; exit 1; }
waitfor() {  # pattern, tries of 0.1 s
  for _ in $(seq 1 "$2"); do grep -q "$1" "$home/log" && return 0; sleep 0.1; done
  return 1
}
lastcount() { grep -o "test-hook layer: nodes [0-9]*" "$home/log" | tail -1 | grep -o "[0-9]*$"; }
focusmain() {
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  sleep 0.3
}

VORNIK_TEST_HOOK=tool-run "$exe" 2>"$home/log" &
pid=$!
waitfor "test-hook ready" 200 || fail "the program did not start"
waitfor "test-hook layer: nodes" 50 || fail "no model"
first=$(lastcount)
main=$(xdotool search --onlyvisible --name "vornik" | head -1)
[ -n "$main" ] || fail "no main window"
focusmain

# Save As: the panel proposes a name; a path typed in its name field is where the document goes.
xdotool key ctrl+shift+s
panel=""
for _ in $(seq 1 50); do
  panel=$(xdotool search --onlyvisible --name "Save" 2>/dev/null | grep -vx "$main" | head -1)
  [ -n "$panel" ] && break
  sleep 0.1
done
[ -n "$panel" ] || fail "the Save As panel did not open"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$home/plan.vrxx"
xdotool key Return
for _ in $(seq 1 50); do [ -s "$home/plan.vrxx" ] && break; sleep 0.1; done
[ -s "$home/plan.vrxx" ] || fail "Save As wrote no document"

# A change: everything selected, copied and pasted doubles the nodes.
focusmain
xdotool key ctrl+a; sleep 0.3
xdotool key ctrl+c; sleep 0.3
xdotool key ctrl+v
for _ in $(seq 1 50); do [ "$(lastcount)" != "$first" ] && break; sleep 0.1; done
changed=$(lastcount)
[ "$changed" -gt "$first" ] || fail "copy and paste changed nothing ($first nodes)"

# Revert, the Window menu's first enabled item: the saved document comes back.
focusmain
xdotool key alt+w; sleep 0.5
xdotool key Return; sleep 0.5
# A question, if one is asked, is answered with its default button.
for _ in $(seq 1 10); do
  [ "$(lastcount)" = "$first" ] && break
  xdotool key Return 2>/dev/null; sleep 0.3
done
[ "$(lastcount)" = "$first" ] || fail "Revert did not bring back the saved document ($(lastcount) nodes, saved $first)"

# New shows the start window; its default button starts with the new document.
focusmain
xdotool key ctrl+n
start=""
for _ in $(seq 1 50); do
  start=$(xdotool search --onlyvisible --name "^Projects$" 2>/dev/null | head -1)
  [ -n "$start" ] && break
  sleep 0.1
done
[ -n "$start" ] || fail "New did not show the start window"
xdotool windowfocus "$start" 2>/dev/null; sleep 0.3
xdotool key Return
for _ in $(seq 1 50); do xdotool search --onlyvisible --name "^Projects$" >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name "^Projects$" >/dev/null 2>&1 && fail "the start window did not close"

# Quit by its key: nothing is left to save, the program ends with 0.
focusmain
xdotool key ctrl+q
status=0
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the program did not quit"
wait $pid || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "Save As, Revert, New and Quit behaved as a user expects"

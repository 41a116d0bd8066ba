#!/usr/bin/env bash
# The document commands as a user runs them, under a virtual X display: Save As by its key and panel, a change
# (copy and paste), Revert from the File menu bringing back the saved document, New with its start window, and
# Quit by its key with status 0. The model's counts come from the test hook's log.
. "$(dirname "$0")/session.sh"
lastcount() { grep -o "test-hook layer: nodes [0-9]*" "$home/log" | tail -1 | grep -o "[0-9]*$"; }

start document "$home/lattice.txt"
waitfor "test-hook layer: nodes 11 " 100 || fail "the lattice was not opened"
first=$(lastcount)

# Save As: the panel proposes a name; a path typed in its name field is where the document goes.
xdotool key ctrl+shift+s
panel "Save" "$home/plan.vrxx"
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

# Revert, from the File menu by its mnemonic: the saved document comes back.
focusmain
xdotool key alt+f; sleep 0.5
xdotool key r; sleep 0.5
# A question, if one is asked, is answered with its default button.
for _ in $(seq 1 10); do
  [ "$(lastcount)" = "$first" ] && break
  xdotool key Return 2>/dev/null; sleep 0.3
done
[ "$(lastcount)" = "$first" ] || fail "Revert did not bring back the saved document ($(lastcount) nodes, saved $first)"

# New shows the start window; its default button starts with the new document.
focusmain
xdotool key ctrl+n
startwin=""
for _ in $(seq 1 50); do
  startwin=$(xdotool search --onlyvisible --name "^New$" 2>/dev/null | head -1)
  [ -n "$startwin" ] && break
  sleep 0.1
done
[ -n "$startwin" ] || fail "New did not show the start window"
xdotool windowfocus "$startwin" 2>/dev/null; sleep 0.3
xdotool key Return
for _ in $(seq 1 50); do xdotool search --onlyvisible --name "^New$" >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name "^New$" >/dev/null 2>&1 && fail "the start window did not close"

# Quit by its key: nothing is left to save, the program ends with 0.
quit
echo "Save As, Revert, New and Quit behaved as a user expects"

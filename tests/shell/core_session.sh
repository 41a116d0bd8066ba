#!/usr/bin/env bash
# The core commands as a user runs them, under a virtual X display. A first run opens a small model (nine nodes on
# a lattice and two more) and saves it with Save As and quits. The second run starts in the standard perspective, opens the
# document with Open and its panel, and then: the top view by its button, select all, copy and paste (the nodes
# double), undo (back to the document), redo (doubled again), zoom in by its key on the keypad (the scale grows),
# pan with the pan button and a drag (the view moves), fit by its key (the whole model framed again), save, and quit
# with status 0.
# The model's counts and the view's state come from the test hook's log.
. "$(dirname "$0")/session.sh"
# The last logged value of a field: "model" or "view" line, field name.
last() { grep -o "test-hook $1: .*" "$home/log" | tail -1 | grep -o " $2 [-0-9.e+]*" | head -1 | cut -d' ' -f3; }
lastpan() { grep -o "test-hook view: .*" "$home/log" | tail -1 | grep -o "pan [-0-9.e+]* [-0-9.e+]*" | cut -d' ' -f2-; }
until_changes() {  # model|view, field, old value: waits until the field differs
  for _ in $(seq 1 50); do [ "$(last "$1" "$2")" != "$3" ] && return 0; sleep 0.1; done
  return 1
}
button() { grep -o "test-hook button $1 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-; }
gt() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# First run: the lattice is opened and saved.
start document "$home/lattice.txt"
waitfor "test-hook layer: nodes 11 " 100 || fail "the lattice was not opened"
xdotool key ctrl+shift+s
panel "Save" "$home/plan.vrxx"
for _ in $(seq 1 50); do [ -s "$home/plan.vrxx" ] && break; sleep 0.1; done
[ -s "$home/plan.vrxx" ] || fail "Save As wrote no document"
quit

# Second run: it starts in the standard perspective, with nothing in the model.
start view-log
waitfor "test-hook view: kind 4 " 50 || fail "the program did not start in the perspective view"
[ "$(last model nodes)" = 0 ] || fail "the new document is not empty"

# Open with its panel: the saved model comes back.
xdotool key ctrl+o
panel "Open" "$home/plan.vrxx"
waitfor "^Opened " 50 || fail "Open opened nothing"
until_changes model nodes 0 || fail "the opened document shows no nodes"
first=$(last model nodes)
[ "$first" = 11 ] || fail "the opened document holds $first nodes, not the 11 saved"

# The top view by its button.
focusmain
at=$(button 327)
[ -n "$at" ] || fail "no top view button"
xdotool mousemove $at click 1
waitfor "test-hook view: kind 1 " 50 || fail "the top view button did not show the top view"

# Select all, copy, paste: every node selected, then twice as many nodes.
focusmain
xdotool key ctrl+a
until_changes model selected 0 || fail "select all selected nothing"
[ "$(last model selected)" = "$first" ] || fail "select all selected $(last model selected) of $first nodes"
xdotool key ctrl+c; sleep 0.3
xdotool key ctrl+v
until_changes model nodes "$first" || fail "paste changed nothing"
doubled=$(last model nodes)
[ "$doubled" = $((2 * first)) ] || fail "paste made $doubled nodes of $first"

# Undo takes the paste back, redo makes it again.
xdotool key ctrl+z
until_changes model nodes "$doubled" || fail "undo changed nothing"
[ "$(last model nodes)" = "$first" ] || fail "undo left $(last model nodes) nodes, not $first"
xdotool key ctrl+shift+z
until_changes model nodes "$first" || fail "redo changed nothing"
[ "$(last model nodes)" = "$doubled" ] || fail "redo left $(last model nodes) nodes, not $doubled"

# Zoom in by its key: the scale grows.
fitted=$(last view scale)
xdotool key ctrl+KP_Add
until_changes view scale "$fitted" || fail "zoom in changed nothing"
zoomed=$(last view scale)
gt "$zoomed" "$fitted" || fail "zoom in made the scale $zoomed from $fitted"

# Pan: the pan button, then a drag across the drawing window moves the view.
read -r dl dt dr db < <(grep -o "test-hook drawing [0-9 ]*" "$home/log" | head -1 | cut -d' ' -f3-)
at=$(button 319)
[ -n "$at" ] || fail "no pan button"
xdotool mousemove $at click 1; sleep 0.3
before=$(lastpan)
cx=$(( (dl + dr) / 2 )); cy=$(( (dt + db) / 2 ))
xdotool mousemove $cx $cy mousedown 1
for step in 1 2 3 4 5; do xdotool mousemove $((cx + 20 * step)) $((cy + 10 * step)); sleep 0.05; done
xdotool mouseup 1
for _ in $(seq 1 50); do [ "$(lastpan)" != "$before" ] && break; sleep 0.1; done
[ "$(lastpan)" != "$before" ] || fail "the drag did not pan the view (pan $before)"
xdotool mousemove $at click 1; sleep 0.3  # the pan mode off again

# Fit by its key: the whole model framed again, at the scale that fits it.
focusmain
panned=$(lastpan)
xdotool key ctrl+f
for _ in $(seq 1 50); do [ "$(lastpan)" != "$panned" ] && break; sleep 0.1; done
[ "$(lastpan)" != "$panned" ] || fail "fit did not move the view back (pan $panned)"
gt "$zoomed" "$(last view scale)" || fail "fit kept the zoomed scale $zoomed"

# Save, then quit by its key: nothing is left to save, the program ends with 0.
xdotool key ctrl+s; sleep 1
quit
echo "open, select all, copy, paste, undo, redo, zoom, pan, fit and quit behaved as a user expects"

#!/usr/bin/env bash
# The undo and redo journals as lists, from the Edit menu of the running program under a window manager: three
# pastes, the third row of the undo list chosen by the keyboard takes all three back; Cancel and Escape on the redo
# list change nothing and leave the menus usable; the second row chosen with a click on OK redoes two pastes; the
# question before the journals are emptied, answered by Cancel and by OK.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start

lastcount() { grep -o "test-hook layer: nodes [0-9]*" "$home/log" | tail -1 | grep -o "[0-9]*$"; }
until_count() {
  for _ in $(seq 1 50); do [ "$(lastcount)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}

cp "$(dirname "$0")/../data/lattice.txt" "$home/lattice.txt"
app_start document "$home/lattice.txt"
waitlog "test-hook layer: nodes 11 " 100 || fail "the lattice was not opened"
first=$(lastcount)
xdotool key ctrl+a; sleep 0.3
xdotool key ctrl+c; sleep 0.3
counts=()
for n in 1 2 3; do
  before=$(lastcount)
  win_focus "$main"
  xdotool key ctrl+v
  for _ in $(seq 1 50); do [ "$(lastcount)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(lastcount)" -gt "$before" ] || fail "paste $n changed nothing"
  counts+=("$(lastcount)")
done

# Undo List: newest first, the newest row chosen to begin with; two rows down and Return take three steps back.
menu_choose "Edit" "Undo List…"
modal_wait "Undo"
win_focus "$modal"
xdotool key Down Down Return
modal_closed "Undo"
until_count "$first" || fail "the undo list's third row left $(lastcount) nodes, not $first"

# Redo List: Cancel and Escape redo nothing, and the menus answer afterwards.
menu_choose "Edit" "Redo List…"
modal_wait "Redo"
modal_click "Redo" "Cancel"
modal_closed "Redo"
menu_choose "Edit" "Redo List…"
modal_wait "Redo"
win_focus "$modal"
xdotool key Escape
modal_closed "Redo"
sleep 0.5
[ "$(lastcount)" = "$first" ] || fail "cancelling the redo list changed the model ($(lastcount) nodes)"
menu_item_enabled "Edit" "Redo List…" || fail "after Escape the Edit menu is not usable"

# The second row and a click on OK: two pastes come back.
menu_choose "Edit" "Redo List…"
modal_wait "Redo"
win_focus "$modal"
xdotool key Down
modal_click "Redo" "OK"
modal_closed "Redo"
until_count "${counts[1]}" || fail "the redo list's second row left $(lastcount) nodes, not ${counts[1]}"

# With the redo journal holding one step, the undo list shows three rows: Return on the first undoes one paste.
menu_choose "Edit" "Undo List…"
modal_wait "Undo"
win_focus "$modal"
xdotool key Return
modal_closed "Undo"
until_count "${counts[0]}" || fail "the undo list's first row left $(lastcount) nodes, not ${counts[0]}"

# Empty the Undo Journals asks first: a click on Cancel keeps both journals, a click on OK empties them (the item
# and the undo list are then no longer offered); the model stays as it is either way.
empty_question() {  # the button clicked
  menu_choose "Edit" "=purg"
  modal_wait "vornik"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: .*Empty the undo and redo journals?.*\[answered: $1\]" 30 || fail "the question was not answered by $1"
}
empty_question "Cancel"
menu_item_enabled "Edit" "Undo List…" || fail "Cancel emptied the undo journal"
empty_question "OK"
menu_item_enabled "Edit" "=purg" && fail "OK left steps in the journals"
menu_item_enabled "Edit" "Undo List…" && fail "OK left steps in the undo journal"
[ "$(lastcount)" = "${counts[0]}" ] || fail "emptying the journals changed the model ($(lastcount) nodes)"

win_focus "$main"
keys ctrl+q
modal_after_save_question "never shown"
app_wait_exit
echo "the undo and redo lists take the chosen number of steps; Cancel and Escape take none"

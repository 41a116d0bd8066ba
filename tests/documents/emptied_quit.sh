#!/usr/bin/env bash
# Quitting after every node of a named document was deleted, as a user meets it under a window manager: the
# document opened, Edit > Select All and Edit > Delete from the menus, then Quit by its key asks to save the change;
# its Save button writes the emptied document, which opens again without a node.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
data=$2
wm_start
cp "$data/documents/lattice-two-vectors.vrxx" "$home/plan.vrxx"
# The current layer's node count last logged since this run of the program started (the log holds earlier runs).
mark=0
since() { tail -n +$((mark + 1)) "$home/log"; }
nodes() { since | grep -o "^test-hook layer: nodes [0-9]*" | tail -1 | grep -o "[0-9]*$"; }
opened() {
  for _ in $(seq 1 100); do since | grep -q "^Opened $home/plan.vrxx" && return 0; sleep 0.1; done
  return 1
}
until_nodes() {  # TEST VALUE
  for _ in $(seq 1 100); do [ -n "$(nodes)" ] && [ "$(nodes)" "$1" "$2" ] && return 0; sleep 0.1; done
  return 1
}

app_start document "$home/plan.vrxx"
opened || fail "the document did not open"
until_nodes -gt 0 || fail "the document's layer holds no node"
menu_choose "Edit" "=sall"
menu_choose "Edit" "Delete"
until_nodes -eq 0 || fail "Select All and Delete left $(nodes) nodes"

win_focus "$main"
keys ctrl+q
modal_wait "vornik" 100   # the save question (it fails the test when none comes)
app_running || fail "the program quit without asking"
modal_click "vornik" "Save"
app_wait_exit

mark=$(wc -l <"$home/log")
app_start document "$home/plan.vrxx"
opened || fail "the saved document did not open"
until_nodes -eq 0 || fail "the deletion was not saved: the document opens with $(nodes) nodes"
app_quit

echo "vornik: quitting a document emptied of its nodes asks to save it, and Save keeps the deletion"

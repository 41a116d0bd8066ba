#!/usr/bin/env bash
# The Delete and Backspace keys delete the selection, as a user presses them under a virtual display with a window
# manager: the model (two boxes) selected whole by Ctrl+A goes by Delete and comes back by Ctrl+Z, and again by
# Backspace. The keyboard dialog (Display > Keyboard, Voice and Gestures…) shows Delete as the key of Edit > Delete;
# the user takes it away there (the key typed into the dialog selects the command, its Delete button removes the
# key, OK), and then neither key deletes anything; that setting stays after a quit and a new start, which saves and
# reads the user's arrangement.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../drawtools/house_lib.sh"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps.sh installs it)"
boxes_opened
nodes() { layers | grep -oP "\[1 '[^']*' \K[0-9]+"; }
full=$(nodes)
echo "the model's nodes: $full"

delete_by() {  # key
  win_focus "$main"
  keys ctrl+a
  sleep 0.5
  keys "$1"
  await layers "\[1 '[^']*' 0/" 50 || fail "$1 did not delete the selection: $(layers)"
  keys ctrl+z
  await layers "\[1 '[^']*' $full/" 50 || fail "Ctrl+Z did not bring back what $1 deleted: $(layers)"
}
delete_by Delete
delete_by BackSpace

# The keyboard dialog: Delete is Edit > Delete's key; the user takes it away.
menu_choose Display "Keyboard, Voice and Gestures…"
modal_wait "Keyboard, Voice and Gestures"
sleep 0.5
xdotool windowfocus --sync "$modal" 2>/dev/null || xdotool windowfocus "$modal"
sleep 0.3
keys Delete
sleep 0.5
shot "$home/keys.png" "$modal"
# The dialog has three Delete buttons (key, gesture, phrase): the key's comes first.
kdel=$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Keyboard, Voice and Gestures" && $3 == "Delete" { print $5; exit }' "$home/log")
[ -n "$kdel" ] || fail "the dialog shows no Delete button for the key"
# shellcheck disable=SC2086
click_at $kdel
sleep 0.3
modal_click "Keyboard, Voice and Gestures" "OK"
modal_closed "Keyboard, Voice and Gestures"

no_delete() {
  win_focus "$main"
  keys ctrl+a
  sleep 0.5
  for k in Delete BackSpace; do
    keys "$k"
    sleep 1
    [ "$(nodes)" = "$full" ] || fail "$k deleted the selection after the user took the key away: $(layers)"
  done
}
no_delete
app_quit_discarding
app_start job "$home/boxes.vrxx"
await layers "\[1 '[^']*' $full/" 100 || fail "the boxes did not come back: $(layers)"
no_delete
app_quit
echo "delete keys session passed"

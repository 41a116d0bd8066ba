#!/usr/bin/env bash
# Return in a dialog of the running program under a window manager: Return accepts the Preferences, and no other
# window opens from the button that had the keyboard.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
data=$(cd "$(dirname "$0")/../data/documents" && pwd)
wm_start
# A document with a change not saved yet, as after some work.
cp "$data/plain.vrxx" "$home/plain.vrxx"
app_start menus "$home/plain.vrxx"
# The document's tag dictionary is smaller than the fresh one of this home: its question is answered first.
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_closed "vornik"
menu_choose "Edit" "Select All"
sleep 0.3
menu_choose "Edit" "Delete"
waitlog "Command" 30

menu_choose "Display" "Preferences…"
modal_wait "Preferences"
win_focus "$modal"
sleep 0.5
# A button of the dialog clicked first keeps the keyboard: Return still accepts the dialog, not that button.
modal_click "Preferences" "Help"
sleep 0.5
[ "$(grep -c "^test-hook modalclosed	Preferences" "$home/log")" -eq 0 ] || fail "a click on a button closed the Preferences"
keys Return
modal_closed "Preferences"
sleep 0.5
[ "$(modal_count "Autosave")" -eq 0 ] || fail "Return in the Preferences opened the autosave panel"
[ "$(modal_count "Preferences")" -eq 1 ] || fail "the Preferences came back"

app_quit
echo PASS

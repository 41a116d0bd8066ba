#!/usr/bin/env bash
# Keys in dialogs of the running program under a window manager: the print dialog is titled "Print" and Escape
# closes it; Return accepts the Preferences after a click on one of its buttons, and that button is not pressed
# again; with nothing to redo or paste, the redo journal's items and Paste in All Layers are disabled.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
data=$(cd "$(dirname "$0")/../data/documents" && pwd)
wm_start
cp "$data/plain.vrxx" "$home/plain.vrxx"
app_start menus "$home/plain.vrxx"
# The document's tag dictionary is smaller than the fresh one of this home: its question is answered first, and
# Replace puts the document's one entry (40 bytes) in place of this home's.
modal_wait "vornik"
waitlog "^Alert shown: Replace your tag dictionary with the document's?" 30 || fail "the tag dictionary question was not asked"
modal_click "vornik" "Replace"
modal_closed "vornik"
for _ in $(seq 1 30); do [ "$(stat -c %s "$home/data/vornik/FaceTypes.tags")" = 40 ] && break; sleep 0.1; done
[ "$(stat -c %s "$home/data/vornik/FaceTypes.tags")" = 40 ] || fail "Replace did not take the document's tag dictionary"
# The print dialog has a title of its own, and Escape closes it.
win_focus "$main"
keys ctrl+p
modal_wait "Print"
sleep 0.5
keys Escape
modal_closed "Print"

# Nothing to redo or paste yet: the items of the redo journal and Paste in All Layers are disabled.
for item in "Redo Steps…" "Redo List…" "Paste in All Layers"; do
  menu_item_enabled "Edit" "$item" && fail "$item is enabled with nothing to redo or paste"
  sleep 0.3
done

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
[ "$(modal_count "Autosave.*")" -eq 0 ] || fail "Return in the Preferences opened the autosave panel"
[ "$(modal_count "Preferences")" -eq 1 ] || fail "the Preferences came back"

app_quit_discarding  # everything was deleted: the question is asked, and answered
echo PASS

#!/usr/bin/env bash
# The face properties of the selected facets in the running program under a window manager: Construct > Face
# Properties is offered only in facet selection mode.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

cat >"$home/box.obj" <<'OBJ'
v 0 0 0
v 4 0 0
v 4 3 0
v 0 3 0
v 0 0 2
v 4 0 2
v 4 3 2
v 0 3 2
f 1 4 3 2
f 5 6 7 8
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 4 1 5 8
OBJ

wm_start
app_start view-log "$home/box.obj"
modal_wait "vornik"
modal_click "vornik" "Cancel"
waitlog "^Opened $home/box.obj" 100 || fail "the box was not opened"
notebook=$(win_find "^Notebook$")
[ -n "$notebook" ] && win_close "$notebook"
# In node selection mode the item is there and disabled: the dialog edits selected facets.
if menu_item_enabled "Construct" "Face Properties.*"; then fail "Face Properties is enabled in node selection mode"; fi
menu_item_enabled "File" "Quit" || fail "the program is not free"
app_running || fail "the program ended"

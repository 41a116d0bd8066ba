#!/usr/bin/env bash
# The face properties of the selected facets in the running program under a window manager: Construct > Face
# Properties is offered only in facet selection mode.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

box_obj "$home/box.obj" 0 0 0 4 3 2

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

#!/usr/bin/env bash
# Quitting a new document that holds a layout and no model, as a user meets it under a window manager: a layout made
# from the Layouts menu (its page set-up and its name), then Quit by its key asks to save the document; its Save
# button and the Save panel write it, and the document opens again with its layout.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
app_start paper
waitlog "test-hook paper	0	0	" || fail "no paper-space log"
menu_choose Layouts "New Layout…"
modal_wait "Page Setup"
modal_click "Page Setup" "OK"
modal_wait "New Layout.*"
keys ctrl+a
xdotool type --delay 30 "Title sheet"
modal_click "New Layout.*" "OK"
modal_closed "New Layout.*"
waitlog "test-hook paper	1	0	0	-1	Title sheet" || fail "paper space did not open on the new layout"

win_focus "$main"
keys ctrl+q
modal_wait "vornik" 100   # the save question (it fails the test when none comes)
app_running || fail "the program quit without asking"
modal_click "vornik" "Save"
panel "Save" "$home/sheet.vrxx"
app_wait_exit
[ "$(head -c 4 "$home/sheet.vrxx" 2>/dev/null)" = VRKY ] || fail "Save wrote no document"

app_start paper "$home/sheet.vrxx"
waitlog "^Opened $home/sheet.vrxx" || fail "the saved document did not open"
waitlog "^test-hook paperlayouts	Title sheet$" || fail "the layout did not come back: $(grep -a "test-hook paperlayouts" "$home/log" | tail -1)"
app_quit

echo "vornik: quitting a new document of a layout asks to save it, and Save keeps the layout"

#!/usr/bin/env bash
# The main window's close box quits as Quit does, in the running program under a window manager: with unsaved
# changes the question comes first, Cancel leaves the program running with its work, and Don't Save then ends it
# with status 0.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
. "$(dirname "$0")/work.sh"

wm_start
app_start document "$fixtures/lattice.txt"
waitlog "test-hook layer: nodes 11 " || fail "the lattice was not opened"
change 22
win_close "$main"
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_closed "vornik"
sleep 1
app_running || fail "Cancel did not keep the program running"
[ "$(lastcount)" = 22 ] || fail "the work changed after Cancel: $(lastcount) nodes"
win_close "$main"
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
grep -aq "Main window closed" "$home/log" || fail "the close box did not reach the main window"
echo "the main window's close box asked about the unsaved work, then quit"

#!/usr/bin/env bash
# A document whose work-session table holds a start no calendar can write (1e300 s), opened from the command line:
# File > Work Time to the Notebook reports its session (75 s of Anne's), its start marked as not known rather than
# dated 1 January 2001, and the program goes on answering; Ctrl+Q then quits.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
doc="$home/Far off.vrxx"
cp "$(dirname "$0")/../data/documents/faroff.vrxx" "$doc"
# The document carries one face type; the same one in the local dictionary leaves nothing to reconcile.
mkdir -p "$XDG_DATA_HOME/vornik"
printf 'tttttttttttttttttttttttttttttttttttttttt' >"$XDG_DATA_HOME/vornik/FaceTypes.tags"

wm_start
app_start menus "$doc"
waitlog "Opened $doc" 150 || fail "the document was not opened"
win_focus "$main"
menu_choose "File" "Work Time to the Notebook"
waitlog "Work time report: " 60 || fail "the report was not made"
waitlog "0h 01mn 15s.*(Anne)" 30 || fail "the report did not list Anne's session"
app_running || fail "the program went away on the report"
grep "0h 01mn 15s.*(Anne)" "$home/log" | grep -q "start not known" ||
  fail "the start that is no time is not marked as not known: $(grep "(Anne)" "$home/log")"
grep "0h 01mn 15s.*(Anne)" "$home/log" | grep -Eq " (2000|2001) " &&
  fail "the start that is no time is given a date: $(grep "(Anne)" "$home/log")"
win_focus "$main"
keys ctrl+q
app_wait_exit
echo "vornik: a work session starting 1e300 s after 2001 reported with its start not known, the program still answering"

#!/usr/bin/env bash
# The ends of a run that are not a quit, in the running program under a window manager: a logout or a kill
# (SIGTERM), Ctrl+C in the terminal (SIGINT), the terminal closed (SIGHUP), the desktop session's end told by its
# session manager (the test's own, tests/tools/sessionmanager.cpp) and the display server stopped, each with unsaved
# changes in a named document. Each leaves a recovery copy and no lock of its own; the next start offers the copy,
# one click on Open brings the work back under the document's name, and the document's file is the one saved
# before.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
session_manager=$3
. "$(dirname "$0")/work.sh"
docs=$home/docs cube=$home/docs/cube.vrxx lock=$home/docs/.~lock.cube.vrxx#
copy=$XDG_DATA_HOME/vornik/Recovery/cube.vrzz
title=vornik
mkdir -p "$docs"
cp "$fixtures/lattice.txt" "$docs/lattice.txt"

wm_start
app_start document "$docs/lattice.txt"
waitlog "test-hook layer: nodes 11 " || fail "the lattice was not opened"
save_as "$cube"
app_quit
original=$(md5sum <"$cube")

# The lock after an end: gone, or left by a process that is gone (taken over at the next start).
lock_released() {  # ENDED-PID
  [ -e "$lock" ] || return 0
  [ "$(sed -n 's/^pid=//p' "$lock")" = "$1" ] && ! kill -0 "$1" 2>/dev/null && return 0
  fail "the lock of another process stayed: $(cat "$lock")"
}
# The next start offers the copy; Open brings the 22 nodes back under the document's name, and the program holds
# the document's lock.
offer_taken() {  # WHAT
  app_restart
  waitlog "Recovery offered: cube.vrxx from $copy" || fail "after $1 the next start offered nothing"
  modal_wait "$title"
  modal_click "$title" "Open"
  modal_closed "$title"
  for _ in $(seq 1 100); do [ "$(lastcount)" = 22 ] && break; sleep 0.1; done
  [ "$(lastcount)" = 22 ] || fail "after $1 Open did not bring the work back ($(lastcount) nodes)"
  main=$(win_wait "$main_title")
  [[ "$(xdotool getwindowname "$main")" == *"cube.vrxx"*"*"* ]] ||
    fail "after $1 the work is not back under its name, marked changed: $(xdotool getwindowname "$main")"
  [ "$(md5sum <"$cube")" = "$original" ] || fail "after $1 the document's file changed"
  [ "$(sed -n 's/^pid=//p' "$lock")" = "$pid" ] || fail "after $1 the document's lock was not taken: $(cat "$lock" 2>&1)"
  app_quit_discarding
  [ -e "$lock" ] && fail "after $1 the quit left the lock"
  return 0
}

for signal in TERM INT HUP; do
  app_restart "$cube"
  waitlog "test-hook layer: nodes 11 " || fail "cube.vrxx was not opened"
  change 22
  ended=$pid
  from=$(wc -l <"$home/log")
  kill -"$signal" "$pid"
  app_wait_exit 150
  tail -n +"$from" "$home/log" | grep -aq "^Recovery copy written: $copy" || fail "SIG$signal wrote no recovery copy"
  lock_released "$ended"
  offer_taken "SIG$signal"
done

# The desktop session ends: its manager asks the program to save itself for the end, then tells it to die.
"$session_manager" "$home/sm.address" >"$home/sm.log" 2>&1 &
manager_pid=$!
wait_until '[ -s "$home/sm.address" ]' 50 || fail "the session manager did not start: $(cat "$home/sm.log")"
export SESSION_MANAGER=$(cat "$home/sm.address")
app_restart "$cube"
waitlog "test-hook layer: nodes 11 " || fail "cube.vrxx was not opened in the session"
wait_until 'grep -q "^registered" "$home/sm.log"' 50 || fail "the program did not join the session: $(cat "$home/sm.log")"
change 22
ended=$pid
from=$(wc -l <"$home/log")
kill -USR1 "$manager_pid"
app_wait_exit 150
grep -q "^save yourself done" "$home/sm.log" || fail "the program did not answer the session's end: $(cat "$home/sm.log")"
tail -n +"$from" "$home/log" | grep -aq "^The desktop session is ending" || fail "the session's end was not told"
tail -n +"$from" "$home/log" | grep -aq "^Recovery copy written: $copy" || fail "the session's end wrote no recovery copy"
kill "$manager_pid" 2>/dev/null
wait "$manager_pid" 2>/dev/null
unset SESSION_MANAGER
lock_released "$ended"
offer_taken "the session's end"

# The display server stopped under the program: a server of this test's own, with its window manager.
display=$DISPLAY server=$xserver manager=$wm
xserver=""
own_display
wm_start
app_restart "$cube"
waitlog "test-hook layer: nodes 11 " || fail "cube.vrxx was not opened on the second display"
change 22
ended=$pid
from=$(wc -l <"$home/log")
kill "$xserver"
wait "$xserver" 2>/dev/null
for _ in $(seq 1 300); do app_running || break; sleep 0.1; done
app_running && fail "the program outlived its display"
wait "$pid" 2>/dev/null
pid=""
tail -n +"$from" "$home/log" | grep -aq "^Recovery copy written: $copy" || fail "the display's end wrote no recovery copy"
lock_released "$ended"
DISPLAY=$display xserver=$server wm=$manager
offer_taken "the display's end"
echo "SIGTERM, SIGINT, SIGHUP, the session's end and the display's end keep the work for the next start"

#!/usr/bin/env bash
# Two programs on one document, in the running program under a window manager: two copies of vornik (two sessions,
# each with its own settings, on one display) open the same file. The second is told at open who has it, and opens
# it read-only (Save asks for another place; Save As onto the file asks first, in the program's own words only,
# naming who has it; onto another file that exists, naming it) or as a copy; a
# save over the file by the copy, past the same question, stays read-only there and is noticed by the first
# at its Save, whose question is answered by each of its buttons; a lock left by a program that was killed is taken
# over without a word. Each file is checked on disk and by opening it again.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
. "$(dirname "$0")/work.sh"
docs=$home/docs plan=$home/docs/plan.vrxx lock=$home/docs/.~lock.plan.vrxx#
mkdir -p "$docs"
cp "$fixtures/lattice.txt" "$docs/lattice.txt"
title=vornik
nodes_after() {  # FROM-LINE NODES: the last node count logged after the log's line FROM-LINE is NODES
  for _ in $(seq 1 100); do
    [ "$(tail -n +"$1" "$home/log" | grep -ao "test-hook layer: nodes [0-9]*" | tail -1 | grep -o "[0-9]*$")" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
said() { waitlog "^Alert shown: $1" 50 || fail "not said: $1"; }
answer() {  # QUESTION BUTTON: the program's question is shown, says QUESTION, and is answered by BUTTON
  modal_wait "$title"
  said "$1"
  modal_click "$title" "$2"
  modal_closed "$title"
}
rewritten() {  # FILE MD5 WHY: fails with WHY unless FILE is written, no longer of the MD5 it had
  for _ in $(seq 1 50); do [ "$(md5sum <"$1")" != "$2" ] && break; sleep 0.1; done
  [ "$(md5sum <"$1")" != "$2" ] || fail "$3"
}

wm_start
app_start document "$docs/lattice.txt"
waitlog "test-hook layer: nodes 11 " || fail "the lattice was not opened"
save_as "$plan"
first=$pid first_main=$main
# The lock names who holds the document.
[ "$(sed -n 's/^user=//p' "$lock" 2>/dev/null)" = "$(id -un)" ] &&
  [ "$(sed -n 's/^host=//p' "$lock")" = "$(hostname)" ] && [ "$(sed -n 's/^pid=//p' "$lock")" = "$first" ] &&
  grep -q "^since=[0-9]*$" "$lock" || fail "the lock does not say who holds the document: $(cat "$lock" 2>&1)"

# The second program: another session, with its own settings and its own running instance.
XDG_CONFIG_HOME=$home/b/config XDG_DATA_HOME=$home/b/data XDG_STATE_HOME=$home/b/state
export XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
app_start document
second=$pid second_main=""
# Its own main window: the one of that title that is not the first's.
for _ in $(seq 1 50); do
  for w in $(xdotool search --onlyvisible --name "$main_title" 2>/dev/null); do [ "$w" != "$first_main" ] && second_main=$w; done
  [ -n "$second_main" ] && break
  sleep 0.1
done
main=$second_main
win_focus "$main"
[ "$first" != "$second" ] || fail "the second program handed over to the first"
[ "$second_main" != "$first_main" ] || fail "the second program's window is the first's"

# It opens the document: told who has it, it opens it read-only; Save then asks for another place.
win_focus "$second_main"
keys ctrl+o
panel "Open.*" "$plan"
modal_wait "$title"
said "“plan.vrxx” is open in another copy of Vornik\."
shot "$home/open-elsewhere.png"
modal_click "$title" "Open Read-Only"
modal_closed "$title"
waitlog "^Alert: “plan.vrxx” is open in another copy of Vornik\. — It was opened by $(id -un) on $(hostname) since .*\[answered: Open Read-Only\]" 50 ||
  fail "the question did not say who has the document"
waitlog "^Opened $plan\$" 100 || fail "the read-only document did not open"
[[ "$(xdotool getwindowname "$second_main")" == *"(plan.vrxx)"*"Read-Only"* ]] ||
  fail "the title does not say read-only: $(xdotool getwindowname "$second_main")"
[ "$(sed -n 's/^pid=//p' "$lock")" = "$first" ] || fail "the read-only copy took the lock"
before=$(md5sum <"$plan")
change 22
# Save As onto the document's own name: the panel asks nothing, the program's own question is the first and says
# who has the file, and Cancel writes nothing; the copy stays read-only.
win_focus "$second_main"
keys ctrl+shift+s
panel "Save.*" "$plan"
modal_wait "$title"
said "“plan.vrxx” is open in another copy of Vornik\."
waitlog "^Alert: “plan.vrxx” is open in another copy of Vornik\. — It was opened by $(id -un) on $(hostname) since " 50 ||
  fail "the question at Save As did not say who has the document"
shot "$home/save-as-held.png"
modal_click "$title" "Cancel"
modal_closed "$title"
sleep 1
[ "$(md5sum <"$plan")" = "$before" ] || fail "Cancel at Save As replaced the document another copy holds"
[ "$(sed -n 's/^pid=//p' "$lock")" = "$first" ] || fail "Cancel at Save As took the lock"
[[ "$(xdotool getwindowname "$second_main")" == *"(plan.vrxx)"*"Read-Only"* ]] ||
  fail "after Cancel at Save As the copy is no longer read-only: $(xdotool getwindowname "$second_main")"
keys ctrl+s
panel "Save.*" "$docs/plan-b.vrxx"
for _ in $(seq 1 50); do [ -s "$docs/plan-b.vrxx" ] && break; sleep 0.1; done
[ -s "$docs/plan-b.vrxx" ] || fail "Save of the read-only document wrote nothing elsewhere"
[ "$(md5sum <"$plan")" = "$before" ] || fail "Save of the read-only document replaced the document"

# It opens the document again, as a copy this time: untitled, marked changed; saved over the document's file.
from=$(wc -l <"$home/log")
win_focus "$second_main"
keys ctrl+o
modal_after_save_question "Open.*"
panel "Open.*" "$plan"
modal_wait "$title"
said "“plan.vrxx” is open in another copy of Vornik\."
modal_click "$title" "Open a Copy"
modal_closed "$title"
nodes_after "$from" 11 || fail "the copy did not open"
[[ "$(xdotool getwindowname "$second_main")" == *"(Untitled)"* ]] || fail "the copy is not untitled: $(xdotool getwindowname "$second_main")"
change 22
change 44
change 88
win_focus "$second_main"
# Save As onto a file that exists and no copy has: the program's own question names it and its folder, and Cancel
# writes nothing.
b_before=$(md5sum <"$docs/plan-b.vrxx")
win_focus "$second_main"
keys ctrl+shift+s
panel "Save.*" "$docs/plan-b.vrxx"
answer "“plan-b.vrxx” already exists in “docs”\." "Cancel"
sleep 1
[ "$(md5sum <"$docs/plan-b.vrxx")" = "$b_before" ] || fail "Cancel at Save As replaced plan-b.vrxx"
[[ "$(xdotool getwindowname "$second_main")" == *"(Untitled)"* ]] ||
  fail "Cancel at Save As named the copy: $(xdotool getwindowname "$second_main")"
win_focus "$second_main"
keys ctrl+s
panel "Save.*" "$plan"
# The program's question about the copy that has the file, the only one, answered by Replace. The copy then holds
# the file's name read-only: the lock is the first's.
answer "“plan.vrxx” is open in another copy of Vornik\." "Replace"
rewritten "$plan" "$before" "the copy was not saved over the document's file"
theirs=$(md5sum <"$plan")
[[ "$(xdotool getwindowname "$second_main")" == *"(plan.vrxx)"*"Read-Only"* ]] ||
  fail "the copy saved over a held file is not read-only: $(xdotool getwindowname "$second_main")"
[ "$(sed -n 's/^pid=//p' "$lock")" = "$first" ] || fail "the copy took the first program's lock"

# The first program saves: the file is no longer the one it wrote. Cancel writes nothing; Save As… writes elsewhere;
# Replace writes the file.
main=$first_main
change 22
ask_at_save() {  # BUTTON
  win_focus "$first_main"
  keys ctrl+s
  modal_wait "$title"
  said "“plan.vrxx” was changed on disk since Vornik opened or saved it here\."
  modal_click "$title" "$1"
  modal_closed "$title"
}
ask_at_save "Cancel"
sleep 1
[ "$(md5sum <"$plan")" = "$theirs" ] || fail "Cancel replaced the file"
[[ "$(xdotool getwindowname "$first_main")" == *"*"* ]] || fail "after Cancel the document is no longer marked changed"
shot "$home/changed-on-disk.png"
ask_at_save "Save As…"
panel "Save.*" "$docs/plan-a.vrxx"
for _ in $(seq 1 50); do [ -s "$docs/plan-a.vrxx" ] && break; sleep 0.1; done
[ -s "$docs/plan-a.vrxx" ] || fail "Save As… from the question wrote nothing"
[ "$(md5sum <"$plan")" = "$theirs" ] || fail "Save As… replaced the file"
[ -e "$lock" ] && fail "the lock of the document left stayed: $(cat "$lock")"
[ "$(sed -n 's/^pid=//p' "$docs/.~lock.plan-a.vrxx#")" = "$first" ] || fail "the document saved elsewhere is not locked"
# Another program writes plan-a.vrxx (here, a copy of the file in its place): Replace writes the work over it.
cp "$plan" "$docs/plan-a.vrxx.new" && mv "$docs/plan-a.vrxx.new" "$docs/plan-a.vrxx"
change 44
win_focus "$first_main"
keys ctrl+s
answer "“plan-a.vrxx” was changed on disk since Vornik opened or saved it here\." "Replace"
rewritten "$docs/plan-a.vrxx" "$theirs" "Replace did not write the file"

# The first program is killed: its lock stays, stale. The second program opens the document without a question and
# holds the lock from then on.
kill -9 "$first"
wait "$first" 2>/dev/null
[ -e "$docs/.~lock.plan-a.vrxx#" ] || fail "the killed program's lock is not there to be taken over"
pid=$second main=$second_main
asked=$(modal_count "$title")
from=$(wc -l <"$home/log")
open_doc "$docs/plan-a.vrxx"
nodes_after "$from" 44 || fail "plan-a.vrxx does not hold what Replace saved in it"
sleep 1
[ "$(modal_count "$title")" = "$asked" ] || fail "a stale lock was asked about"
[ "$(sed -n 's/^pid=//p' "$docs/.~lock.plan-a.vrxx#")" = "$second" ] || fail "the stale lock was not taken over"
# What the copy saved over plan.vrxx is there when it is opened again.
from=$(wc -l <"$home/log")
open_doc "$plan"
nodes_after "$from" 88 || fail "plan.vrxx does not hold what the copy saved in it"
# Saved as plan-b.vrxx, which exists and no copy has: Replace at the program's question writes it.
win_focus "$main"
keys ctrl+shift+s
panel "Save.*" "$docs/plan-b.vrxx"
answer "“plan-b.vrxx” already exists in “docs”\." "Replace"
rewritten "$docs/plan-b.vrxx" "$b_before" "Replace at Save As did not write plan-b.vrxx"
[[ "$(xdotool getwindowname "$main")" == *"(plan-b.vrxx)"* ]] ||
  fail "Replace at Save As did not name the document plan-b.vrxx: $(xdotool getwindowname "$main")"
open_doc "$docs/plan-a.vrxx"
from=$(wc -l <"$home/log")
open_doc "$docs/plan-b.vrxx"
nodes_after "$from" 88 || fail "plan-b.vrxx does not hold what Replace saved in it"
app_quit
[ -e "$lock" ] && fail "the lock stayed after the quit"
echo "two programs: told at open, read-only and copy, asked at Save, a stale lock taken over"

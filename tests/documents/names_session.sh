#!/usr/bin/env bash
# File and folder names beyond Western European letters, in the running program under a window manager: a
# document named on the command line in a folder "日本" opens under its own name and Ctrl+S writes it in its place
# (no second file beside it); Save As "Дом.vrxx" and then "Сад.vrxx", typed in the panel, write two documents under
# those names, and "Дом" typed without its extension asks before it replaces "Дом.vrxx"; a later launch hands over
# a name with a line break and a Latin-1 name byte for byte, and the running program opens those files, not others;
# the recent list shows the last name as written and opens it, and the Open panel opens the Latin-1 name typed as it
# reads; the work-time report names the document as written. Each file is checked on disk and by opening it again.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
. "$(dirname "$0")/work.sh"
docs=$home/docs
mkdir -p "$docs/日本"
cp "$fixtures/lattice.txt" "$docs/lattice.txt"
title=vornik
nodes_after() {  # FROM-LINE NODES: the node count this run logged last, after the log's line FROM-LINE
  for _ in $(seq 1 100); do
    [ "$(tail -n +"$1" "$home/log" | grep -ao "test-hook layer: nodes [0-9]*" | tail -1 | grep -o "[0-9]*$")" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
# The panel with a name typed in it (the letters beyond the keyboard's map get keys of their own first: see panel).
typed_in_save_panel() {  # PATH
  win_focus "$main"
  keys ctrl+shift+s
  panel "Save" "$1"
}
vrxx_in() { find "$1" -maxdepth 1 -name "*.vrxx" ! -name ".*" | wc -l; }

wm_start
app_start document "$docs/lattice.txt"
waitlog "test-hook layer: nodes 11 " || fail "the lattice was not opened"
save_as "$docs/plain.vrxx"
app_quit
[ -e "$docs/.~lock.plain.vrxx#" ] && fail "the lock stayed after the quit"

# A document named on the command line, in a folder "日本": its own name in the title, no word of a folder gone, and
# Ctrl+S writes the file itself.
doc="$docs/日本/Maison ÉTÉ ñ 日本 Ω.vrxx"
cp "$docs/plain.vrxx" "$doc"
from=$(wc -l <"$home/log")
app_restart "$doc"
waitlog "^Opened $doc\$" 100 || fail "the document named on the command line was not opened"
nodes_after "$from" 11 || fail "the document opened with another model"
[[ "$(xdotool getwindowname "$main")" == *"(Maison ÉTÉ ñ 日本 Ω.vrxx)"* ]] ||
  fail "the title does not show the name as written: $(xdotool getwindowname "$main")"
sleep 1
grep -aq "cannot be saved in its place\|Opened read-only" "$home/log" && fail "the document's folder was said to be unusable"
[ -e "$docs/日本/.~lock.Maison ÉTÉ ñ 日本 Ω.vrxx#" ] || fail "no lock beside the open document: $(ls -a "$docs/日本")"
before=$(md5sum <"$doc")
change 22
win_focus "$main"
keys ctrl+s
for _ in $(seq 1 50); do [ "$(md5sum <"$doc")" != "$before" ] && break; sleep 0.1; done
[ "$(md5sum <"$doc")" != "$before" ] || fail "Ctrl+S did not write the document in its place"
[ "$(vrxx_in "$docs/日本")" = 1 ] || fail "Ctrl+S wrote another file beside the document: $(ls "$docs/日本")"

# Save As typed in the panel, twice: two documents, each under its own name, neither replacing the other.
save_as "$docs/Дом.vrxx"
[[ "$(xdotool getwindowname "$main")" == *"(Дом.vrxx)"* ]] || fail "the title after Save As: $(xdotool getwindowname "$main")"
house=$(md5sum <"$docs/Дом.vrxx")
save_as "$docs/Сад.vrxx"
[ "$(md5sum <"$docs/Дом.vrxx" 2>/dev/null)" = "$house" ] || fail "Save As “Сад.vrxx” replaced “Дом.vrxx”"
ls "$docs" | grep -q '?' && fail "a name was written with question marks: $(ls "$docs")"
# A name typed without its extension gets it: the file of that name, which the panel did not ask about, is replaced
# only when the user says so.
typed_in_save_panel "$docs/Дом"
modal_wait "$title"
waitlog "^Alert shown: “Дом.vrxx” already exists in “docs”\.$" 50 || fail "Save As “Дом” did not ask before replacing “Дом.vrxx”"
modal_click "$title" "Cancel"
modal_closed "$title"
sleep 1
[ "$(md5sum <"$docs/Дом.vrxx")" = "$house" ] || fail "Cancel replaced “Дом.vrxx”"
[ -e "$docs/Дом" ] && fail "Cancel wrote the name as typed"
[[ "$(xdotool getwindowname "$main")" == *"(Сад.vrxx)"* ]] || fail "Cancel changed the document's name: $(xdotool getwindowname "$main")"
typed_in_save_panel "$docs/Дом"
modal_wait "$title"
modal_click "$title" "Replace"
modal_closed "$title"
for _ in $(seq 1 50); do [[ "$(xdotool getwindowname "$main")" == *"(Дом.vrxx)"* ]] && break; sleep 0.1; done
[[ "$(xdotool getwindowname "$main")" == *"(Дом.vrxx)"* ]] || fail "Replace did not save as “Дом.vrxx”: $(xdotool getwindowname "$main")"
[ "$(vrxx_in "$docs")" = 3 ] || fail "Save As left other documents: $(ls "$docs")"
# The work-time report names the document as written, in the text file chosen in its panel and on the clipboard.
menu_choose "File" "Work Time Report.*"
panel "Save the work sessions as:" "$docs/Дом times.txt"
for _ in $(seq 1 50); do [ -s "$docs/Дом times.txt" ] && break; sleep 0.1; done
[ -s "$docs/Дом times.txt" ] || fail "the work-time report was not written"
grep -qx "Дом.vrxx" "$docs/Дом times.txt" || fail "the work-time report does not name the document as written: $(cat "$docs/Дом times.txt")"
grep -a -A1 "^Work time report: " "$home/log" | tail -1 | grep -qx "Дом.vrxx" ||
  fail "the report put on the clipboard does not name the document as written: $(grep -a -A1 "^Work time report: " "$home/log")"
app_quit

# Each file opened again shows what was saved in it (22 nodes; the first document as the lattice was, 11).
for f in "$doc" "$docs/Дом.vrxx" "$docs/Сад.vrxx"; do
  from=$(wc -l <"$home/log")
  app_restart "$f"
  waitlog "^Opened $f\$" 100 || fail "$f was not opened again"
  nodes_after "$from" 22 || fail "$f does not hold what was saved in it"
  app_quit
done

# A later launch hands names over as they are: "two⏎lines.vrxx" (beside a "two lines.vrxx" that holds something
# else) and "café.vrxx" written in Latin-1. The running program, untitled, opens each.
two="$docs/two"$'\n'"lines.vrxx" blank="$docs/two lines.vrxx" cafe="$docs/caf"$'\xe9'".vrxx"
cp "$docs/Сад.vrxx" "$two"
cp "$docs/plain.vrxx" "$blank"
cp "$docs/Сад.vrxx" "$cafe"
for f in "$two" "$cafe"; do
  from=$(wc -l <"$home/log")
  app_restart
  "$exe" "$f" 2>"$home/second.log" || fail "the second launch ended with $?"
  grep -q "the request went to it" "$home/second.log" || fail "the second launch did not hand over: $(cat "$home/second.log")"
  nodes_after "$from" 22 || fail "the handed-over name opened another file, or none"
  tail -n +"$from" "$home/log" | grep -aq "cannot be found" && fail "the handed-over name was not found"
  app_quit
done
[[ "$(tail -n +"$from" "$home/log" | grep -a "^Opened ")" == "Opened $cafe" ]] || fail "the Latin-1 name was not opened as it is"

# The recent list, kept in the preferences through the quit: the start window shows its first entry, the Latin-1
# name, as written, and Open opens that very file.
from=$(wc -l <"$home/log")
app_restart
win_focus "$main"
keys ctrl+n
modal_wait "New"
waitlog "^test-hook modaltext	New	café\.vrxx	" 50 || fail "the start window does not show the recent name as written"
modal_click "New" "Open"
modal_closed "New"
nodes_after "$from" 22 || fail "Open in the start window opened another file, or none"
[[ "$(tail -n +"$from" "$home/log" | grep -a "^Opened " | tail -1)" == "Opened $cafe" ]] ||
  fail "the recent entry did not open the file by its own name"
app_quit

# The toolkit's panel has no form for the Latin-1 name's bytes: typed as it reads, "café.vrxx", in the Open panel,
# it opens that very file.
from=$(wc -l <"$home/log")
app_restart
win_focus "$main"
keys ctrl+o
modal_after_save_question "Open.*"
panel "Open.*" "$docs/café.vrxx"
nodes_after "$from" 22 || fail "the Latin-1 name typed in the Open panel opened another file, or none"
[[ "$(tail -n +"$from" "$home/log" | grep -a "^Opened " | tail -1)" == "Opened $cafe" ]] ||
  fail "the name typed as it reads did not open the Latin-1 file: $(tail -n +"$from" "$home/log" | grep -a "^Opened " | tail -1)"
app_quit
echo "names: command line, Save, Save As, reopening, the hand-over, the recent list and the Open panel keep every name as written"

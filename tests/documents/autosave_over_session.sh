#!/usr/bin/env bash
# The autosave never writes over the open document, and asks nothing, in the running program under a window
# manager. With one autosave copy kept, an autosave copy of the program's folder, "1 - Autosave of cube.vrzz", is
# opened to go on with the work there and changed: the autosave leaves its file as it was, opens no window, and
# keeps the work in a copy named after it, which opens with the work.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
. "$(dirname "$0")/work.sh"
docs=$home/docs
mkdir -p "$docs"
cp "$fixtures/lattice.txt" "$docs/lattice.txt"
# The user's settings: an autosave every minute, and one copy kept (the ring of one file).
mkdir -p "$XDG_CONFIG_HOME/vornik"
printf '[General]\nIntervalle%%20enregistrement%%20automatique%%20%%28s%%29=@ByteArray(\\0\\0\\0\\x1)\nNombre%%20de%%20fichiers%%20tournants=@ByteArray(\\0\\0\\0\\x1)\n' \
  >"$XDG_CONFIG_HOME/vornik/vornik.conf"
ring=$XDG_DATA_HOME/vornik/Autosave
mkdir -p "$ring"
doc="$ring/1 - Autosave of cube.vrzz"
copy="$ring/1 - Autosave of 1 - Autosave of cube.vrzz"

wm_start
app_start document "$docs/lattice.txt"
waitlog "test-hook layer: nodes 11 " || fail "the lattice was not opened"
# A compressed copy of the lattice under the ring's first name, opened to go on with the work there.
save_as "$doc"
win_focus "$main"
keys ctrl+o
modal_after_save_question "Open.*"
panel "Open.*" "$doc"
waitlog "^Opened $doc" 100 || fail "the compressed copy was not opened"
saved=$(md5sum <"$doc")
modals=$(grep -ac "^test-hook modal	" "$home/log")
change 22
for _ in $(seq 1 900); do [ -s "$copy" ] && break; sleep 0.1; done
[ -s "$copy" ] || fail "the autosave kept no copy: $(ls "$ring" "$XDG_DATA_HOME/vornik/Recovery")"
[ "$(md5sum <"$doc")" = "$saved" ] || fail "the autosave wrote over the open document"
[ "$(grep -ac "^test-hook modal	" "$home/log")" -eq "$modals" ] ||
  fail "the autosave opened a window: $(grep -a "^test-hook modal	" "$home/log" | tail -1)"
# The copy holds the work: it opens with its 22 nodes.
open_doc "$copy"
for _ in $(seq 1 100); do [ "$(lastcount)" = 22 ] && break; sleep 0.1; done
[ "$(lastcount)" = 22 ] || fail "the autosave's copy does not hold the work ($(lastcount) nodes)"
app_quit
echo "the autosave kept the work in a copy of its own beside the open document, without a question"

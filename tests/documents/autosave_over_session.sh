#!/usr/bin/env bash
# The autosave that would write over the open document, in the running program under a window manager. With one
# autosave copy kept, a document saved as "1 - Autosave of cube.vrzz" and opened stands where the autosave's copy of
# the root "Autosave of cube.vrzz" goes. The document is changed; the autosave's panel comes by itself and the root is
# chosen beside the document: the program asks before it writes over the document, naming it. Cancel leaves the
# file as it was, and the next autosave asks for a place again; the same root chosen, Write Over writes the work
# into the document's file, which then opens with the work.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
. "$(dirname "$0")/work.sh"
docs=$home/docs
mkdir -p "$docs"
cp "$fixtures/lattice.txt" "$docs/lattice.txt"
# The user's settings: an autosave every second, and one copy kept (the ring of one file).
mkdir -p "$XDG_CONFIG_HOME/vornik"
printf '[General]\nIntervalle%%20enregistrement%%20automatique%%20%%28s%%29=@ByteArray(\\0\\0\\0\\x1)\nNombre%%20de%%20fichiers%%20tournants=@ByteArray(\\0\\0\\0\\x1)\n' \
  >"$XDG_CONFIG_HOME/vornik/vornik.conf"
doc="$docs/1 - Autosave of cube.vrzz"
title=vornik  # alerts are titled for what they say, ending in the program's name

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
change 22

# The autosave's panel, the root beside the document typed in it; the question, answered by BUTTON.
asked() {  # BUTTON
  local p
  p=$(win_wait "^Autosave: choose where to keep the copies of .*1 - Autosave of cube\.vrzz.*$" 900)
  win_focus "$p"
  panel "^Autosave: .*" "$docs/Autosave of cube.vrzz"
  modal_wait "$title"
  waitlog "^Alert shown: The autosave would write over “1 - Autosave of cube\.vrzz”, the open document\.$" 50 ||
    fail "the autosave did not ask before writing over the document"
  modal_click "$title" "$1"
  modal_closed "$title"
  waitlog "^Alert: The autosave would write over “1 - Autosave of cube\.vrzz”, the open document\. — .*answered: $1" 50 ||
    fail "the autosave's question was not answered by $1"
}
asked Cancel
sleep 2
[ "$(md5sum <"$doc")" = "$saved" ] || fail "Cancel let the autosave write over the document"
[ "$(ls "$docs" | grep -cv "^lattice.txt$\|^1 - Autosave of cube.vrzz$")" = 0 ] || fail "Cancel wrote a copy elsewhere: $(ls "$docs")"
# Cancel forgot the place: the next autosave asks for one again.
asked "Write Over"
for _ in $(seq 1 100); do [ "$(md5sum <"$doc")" != "$saved" ] && break; sleep 0.1; done
[ "$(md5sum <"$doc")" != "$saved" ] || fail "Write Over did not write the autosave over the document"
# Quit, the unsaved changes let go (Don't Save clicked until the question has gone: on a loaded desktop the first
# click may come before the question is on the screen).
win_focus "$main"
keys ctrl+q
modal_wait "$title"
for _ in 1 2 3; do
  closed=$(modal_closed_count "$title")
  modal_click "$title" "Don't Save"
  for _ in $(seq 1 30); do [ "$(modal_closed_count "$title")" -gt "$closed" ] && break 2; sleep 0.1; done
done
app_wait_exit
# The document's file holds the work: it opens with its 22 nodes.
app_restart "$doc"
waitlog "Opened $doc" || fail "the document written over was not opened"
for _ in $(seq 1 100); do [ "$(lastcount)" = 22 ] && break; sleep 0.1; done
[ "$(lastcount)" = 22 ] || fail "the document written over does not hold the work ($(lastcount) nodes)"
app_quit
echo "the autosave asked before writing over the open document, and each answer did what it said"

#!/usr/bin/env bash
# A document comes back whole through each way a user keeps it, in the running program under a window manager: saved
# with Save As, opened again; saved compressed (*.vrzz) and opened again; kept by Save a Version and brought back by
# Open Version from the start window; kept by the autosave and brought back after a crash. Each time the document
# saved afterwards holds, chunk by chunk, what was saved before (the layers with their objects, the view, the
# points of view, scenes, palettes, styles, layouts and the rest).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
. "$(dirname "$0")/work.sh"
docs=$home/docs
mkdir -p "$docs"
cp "$fixtures/chair-and-table.vrxx" "$docs/in.vrxx"
wm_start

# The first save, of the document as the program holds it.
app_restart
open_doc "$docs/in.vrxx"
save_as "$docs/first.vrxx"
app_quit

# Opened again in a new run of the program and saved under another name: the same document. First the plain one,
# then the one it saves compressed.
reopen() {  # PATH SAVED-AS WHY
  app_restart
  open_doc "$1"
  save_as "$2"
  alike "$docs/first.vrxx" "$2" "$3"
}
reopen "$docs/first.vrxx" "$docs/again.vrxx" "the document opened again is not the one saved"
save_as "$docs/packed.vrzz"
[ "$(dd if="$docs/packed.vrzz" bs=1 skip=4 count=4 2>/dev/null)" = VRYZ ] || fail "Save As .vrzz wrote no compressed document"
app_quit
reopen "$docs/packed.vrzz" "$docs/unpacked.vrxx" "the compressed document did not bring back what was saved"

# Save a Version keeps the file as it was in the versions folder; the program quit, Open Version from the start
# window brings it back into the document's place and opens it.
win_focus "$main"
menu_choose "File" "=savV"
for _ in $(seq 1 50); do ls "$docs/Versions" 2>/dev/null | grep -q "^unpacked (.*)\.vrxv$" && break; sleep 0.1; done
version=$(ls "$docs/Versions" 2>/dev/null | grep "^unpacked (.*)\.vrxv$" | head -1)
[ -n "$version" ] || fail "Save a Version kept nothing: $(ls -a "$docs" "$docs/Versions" 2>&1)"
app_quit
rm "$docs/unpacked.vrxx"  # the version alone holds the document now
app_restart
win_focus "$main"
keys ctrl+n
modal_wait "New"
read -r sx sy _ <<<"$(win_geometry "$modal")"
sleep 0.5
click_at $((sx + 80)) $((sy + 324))  # the first row of the saved versions
sleep 0.5
modal_click "New" "Open Version"
modal_closed "New"
waitlog "^Opened $docs/unpacked" || fail "Open Version opened nothing"
save_as "$docs/versioned.vrxx"
alike "$docs/first.vrxx" "$docs/versioned.vrxx" "the version did not bring back what was saved"
app_quit

# Work kept through a crash: the document opened, changed (everything copied, pasted, and the copy deleted) and
# saved under another name; opened again and changed alike, its autosave copy is written and the program killed
# (kill -9). The next start offers the copy, Open brings it back, and saved it is the document saved after the same
# change.
conf=$XDG_CONFIG_HOME/vornik/vornik.conf
sed -i 's/^\(Intervalle%20enregistrement%20automatique%20%28s%29=@ByteArray(\\0\\0\\0\)\\x[0-9a-f]*)/\1\\x1)/' "$conf"
grep -q 'automatique%20%28s%29=@ByteArray(\\0\\0\\0\\x1)' "$conf" || fail "the autosave interval was not set: $(grep -a Intervalle "$conf")"
change_and_back() {
  for _ in $(seq 1 50); do [ "$(lastcount)" -gt 0 ] 2>/dev/null && break; sleep 0.1; done
  local nodes
  nodes=$(lastcount)
  [ "$nodes" -gt 0 ] 2>/dev/null || fail "the document opened shows no nodes"
  change $((nodes * 2))
  menu_choose "Edit" "Delete"
  for _ in $(seq 1 50); do [ "$(lastcount)" = "$nodes" ] && break; sleep 0.1; done
  [ "$(lastcount)" = "$nodes" ] || fail "Delete left $(lastcount) nodes, not $nodes"
}
app_restart
open_doc "$docs/first.vrxx"
change_and_back
save_as "$docs/changed.vrxx"
open_doc "$docs/first.vrxx"
change_and_back
# The autosave writes into the program's own folder without asking.
copy="$XDG_DATA_HOME/vornik/Autosave/1 - Autosave of first.vrzz"
for _ in $(seq 1 900); do [ -s "$copy" ] && break; sleep 0.1; done
[ -s "$copy" ] || fail "no autosave copy was written: $(ls "$docs")"
sleep 1
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=""
app_restart
waitlog "Recovery offered: first.vrxx from $copy" || fail "the next start offered nothing"
modal_wait "vornik"
modal_click "vornik" "Open"
waitlog "Recovered: first.vrxx" || fail "the copy was not opened"
save_as "$docs/recovered.vrxx"
alike "$docs/changed.vrxx" "$docs/recovered.vrxx" "the autosave copy did not bring back the work"
app_quit
echo "vornik: a document came back whole through Save As, a compressed save, a version and a crash's autosave copy"

#!/usr/bin/env bash
# A document comes back whole through each way a user keeps it, in the running program under a window manager: saved
# with Save As, opened again; saved compressed (*.vrzz) and opened again; kept by Save a Version and brought back by
# Open Version from the start window. Each time the document saved afterwards holds, chunk by chunk, what the first
# save held (the layers, points of view, scenes, palettes, styles, layouts and the rest).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
. "$(dirname "$0")/work.sh"
alike() { python3 "$(dirname "$0")/chunks_alike.py" "$1" "$2"; }
docs=$home/docs
mkdir -p "$docs"
cp "$fixtures/lattice-two-views.vrxx" "$docs/in.vrxx"
wm_start

# The first save, of the document as the program holds it.
app_restart "$docs/in.vrxx"
waitlog "^Opened $docs/in.vrxx" || fail "the document did not open"
save_as "$docs/first.vrxx"
app_quit

# Opened again and saved under another name: the same document.
app_restart "$docs/first.vrxx"
waitlog "^Opened $docs/first.vrxx" || fail "the saved document did not open"
save_as "$docs/again.vrxx"
diff=$(alike "$docs/first.vrxx" "$docs/again.vrxx")
[ -z "$diff" ] || fail "the document opened again is not the one saved: $diff"

# Saved compressed, the program quit, the compressed document opened and saved plain: the same document.
save_as "$docs/packed.vrzz"
[ "$(dd if="$docs/packed.vrzz" bs=1 skip=4 count=4 2>/dev/null)" = VRYZ ] || fail "Save As .vrzz wrote no compressed document"
app_quit
app_restart "$docs/packed.vrzz"
waitlog "^Opened $docs/packed.vrzz" || fail "the compressed document did not open"
save_as "$docs/unpacked.vrxx"
diff=$(alike "$docs/first.vrxx" "$docs/unpacked.vrxx")
[ -z "$diff" ] || fail "the compressed document did not bring back what was saved: $diff"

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
modal_wait "Projects"
read -r sx sy _ <<<"$(win_geometry "$modal")"
sleep 0.5
click_at $((sx + 80)) $((sy + 324))  # the first row of the saved versions
sleep 0.5
modal_click "Projects" "Open Version"
modal_closed "Projects"
waitlog "^Opened $docs/unpacked" || fail "Open Version opened nothing"
save_as "$docs/versioned.vrxx"
diff=$(alike "$docs/first.vrxx" "$docs/versioned.vrxx")
[ -z "$diff" ] || fail "the version did not bring back what was saved: $diff"
app_quit
echo "vornik: a document came back whole through Save As, a compressed save and a version"

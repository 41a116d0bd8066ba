#!/usr/bin/env bash
# Saves that cannot be made, in the running program under a window manager, on real small file systems (mounted
# here, so the test runs as root; it is skipped otherwise): a full disk says so in words with a Save As button that
# saves elsewhere; a read-only file and a read-only disk are never replaced, and a document opened from a read-only
# disk says so when it opens; a name longer than a folder takes is told in those words; the autosave's folder is shown
# and changed in the preferences, and an autosave into a full disk tells it by an alert that takes a click, over the
# autosave's own box; a file system without extended attributes keeps the document's type beside the document,
# never beside the save's temporary file; a name whose extension is no format's is asked about, and each answer
# does what its button says.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: the small file systems of this test are mounted, which needs root"
  exit 77
fi
. "$(dirname "$0")/work.sh"
said() { waitlog "Not written: $1" 100 || fail "not said: $1"; }
docs=$home/docs full=$home/full ro=$home/ro plain=$home/plain
mkdir -p "$docs" "$full" "$ro" "$plain"
mount -t tmpfs -o size=256k tmpfs "$full" || { echo "SKIP: no tmpfs can be mounted here"; exit 77; }
mount -t tmpfs -o size=4m tmpfs "$ro"
mount -t ramfs ramfs "$plain"
trap 'umount "$full" "$ro" "$plain" "$docs/Versions" 2>/dev/null; desktop_cleanup' EXIT
cp "$fixtures/lattice.txt" "$docs/lattice.txt"
# The user's setting: an autosave every minute.
mkdir -p "$XDG_CONFIG_HOME/vornik"
printf '[General]\nIntervalle%%20enregistrement%%20automatique%%20%%28s%%29=@ByteArray(\\0\\0\\0\\x1)\n' \
  >"$XDG_CONFIG_HOME/vornik/vornik.conf"
title=vornik  # alerts have no title of their own: the hook names them after the program

wm_start
app_start document "$docs/lattice.txt"
waitlog "test-hook layer: nodes 11 " || fail "the lattice was not opened"

# No extended attributes: the type goes beside the document, under its own name.
save_as "$plain/cube.vrxx" "Save As wrote nothing on the file system without extended attributes"
sleep 0.5
ls -a "$plain" | grep -q "saving" && fail "a save left files of its own: $(ls -a "$plain")"
[ "$(cat "$plain/.cube.vrxx.vkinfo" 2>/dev/null)" = YMDLMzlt ] || fail "the document's type is not kept beside it: $(ls -a "$plain")"

# Save As under a name whose extension is no format's: the question's three buttons, each taken by a click. Add
# writes the document under the name with the extension added, Keep the Name writes it under the name as typed,
# Cancel writes nothing.
ask_extension() {  # NAME BUTTON
  win_focus "$main"
  keys ctrl+shift+s
  panel "Save" "$docs/$1"
  modal_wait "$title"
  waitlog "^Alert shown: The name ends in “\.xyz”, which is not the extension of the chosen format" 50 ||
    fail "Save As under $1 did not ask about its extension"
  modal_click "$title" "$2"
  modal_closed "$title"
  waitlog "^Alert: The name ends in “\.xyz”.*answered: $2" 50 || fail "the question about $1 was not answered by $2"
}
ask_extension "added.xyz" "Add \.vrxx"
for _ in $(seq 1 50); do [ -s "$docs/added.xyz.vrxx" ] && break; sleep 0.1; done
[ "$(head -c 4 "$docs/added.xyz.vrxx" 2>/dev/null)" = VRKY ] || fail "Add .vrxx wrote no document: $(ls "$docs")"
[ -e "$docs/added.xyz" ] && fail "Add .vrxx also wrote under the name as typed"
ask_extension "kept.xyz" "Keep the Name"
for _ in $(seq 1 50); do [ -s "$docs/kept.xyz" ] && break; sleep 0.1; done
[ "$(head -c 4 "$docs/kept.xyz" 2>/dev/null)" = VRKY ] || fail "Keep the Name wrote no document: $(ls "$docs")"
[ -e "$docs/kept.xyz.vrxx" ] && fail "Keep the Name added the extension"
ask_extension "dropped.xyz" "Cancel"
sleep 1
ls "$docs" | grep -q dropped && fail "Cancel wrote the document: $(ls "$docs")"
[[ "$(xdotool getwindowname "$main")" == *"kept.xyz"* ]] || fail "Cancel changed the document's name: $(xdotool getwindowname "$main")"

# A full disk: said in words; Save As saves elsewhere.
dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
win_focus "$main"
keys ctrl+shift+s
panel "Save" "$full/big.vrxx"
modal_wait "$title"
said "“big.vrxx” could not be saved: the disk is full."
shot "$home/full.png"
modal_click "$title" "Save As.*"
panel "Save" "$docs/rescued.vrxx"
for _ in $(seq 1 50); do [ -s "$docs/rescued.vrxx" ] && break; sleep 0.1; done
[ -s "$docs/rescued.vrxx" ] || fail "Save As from the alert saved nothing"
ls -a "$full" | grep -q "saving" && fail "the failed save left its temporary file: $(ls -a "$full")"

# A read-only file is not replaced: Save says so and the file stays as it was.
change 22
chmod 0444 "$docs/rescued.vrxx"
before=$(md5sum <"$docs/rescued.vrxx")
keys ctrl+s
modal_wait "$title"
said "“rescued.vrxx” could not be saved: the file is read-only."
modal_click "$title" "Cancel"
modal_closed "$title"
[ "$(md5sum <"$docs/rescued.vrxx")" = "$before" ] || fail "the read-only file was replaced"
[ "$(stat -c %a "$docs/rescued.vrxx")" = 444 ] || fail "the read-only file's mode changed"

# A name longer than a folder takes: said in those words, with Save As offered; nothing is written.
long=$(printf 'n%.0s' $(seq 1 255)).vrxx
win_focus "$main"
keys ctrl+shift+s
panel "Save" "$docs/$long"
modal_wait "$title"
said "“$long” could not be saved: the name is too long for the folder."
waitlog "test-hook modalbutton	[^	]*Vornik	Save As…	" 10 || fail "the name too long is told without Save As"
modal_click "$title" "Cancel"
modal_closed "$title"
ls "$docs" | grep -q "^nnnn" && fail "the name too long wrote something: $(ls "$docs")"

# The autosave's folder, shown in the preferences (the program's own) and changed there: Choose…, the full disk
# chosen in the folder panel, OK; shown again when they open next. An autosave into the full disk: its alert comes
# once the autosave's box has gone, and takes a click.
prefs_folder() { grep -a "^test-hook modaltext	Preferences	" "$home/log" | cut -f3 | grep -c "$1"; }
menu_choose "Display" "Preferences…"
modal_wait "Preferences"
[ "$(prefs_folder "vornik/Autosave$")" -ge 1 ] ||
  fail "the preferences do not show the autosave folder: $(grep -a "^test-hook modaltext	Preferences	" "$home/log" | cut -f3 | tr '\n' '|')"
modal_click "Preferences" "Choose…"
panel "Choose the folder of the autosave copies" "$full"
modal_click "Preferences" "OK"
modal_closed "Preferences"
menu_choose "Display" "Preferences…"
modal_wait "Preferences"
[ "$(prefs_folder "/full$")" -ge 1 ] || fail "the preferences do not show the autosave folder chosen"
modal_click "Preferences" "Cancel"
modal_closed "Preferences"
modal_wait "$title" 900
said "The autosave of “rescued.vrxx” could not be written: the disk is full."
shot "$home/autosave-full.png"
modal_click "$title" "Cancel"
modal_closed "$title"

# A versions folder that cannot take the previous file (another disk, read-only): Save a Version says so, and saves
# nothing.
versions=$docs/Versions
mkdir -p "$versions"
mount -t tmpfs -o size=64k,ro tmpfs "$versions"
before=$(md5sum <"$docs/rescued.vrxx")
win_focus "$main"
menu_choose "File" "=savV"
modal_wait "$title"
modal_click "$title" "OK"
modal_closed "$title"
waitlog "^Alert: Versions — The previous file could not be moved into the versions folder\..*answered: OK" 50 ||
  fail "Save a Version into a read-only versions folder was not told"
[ "$(md5sum <"$docs/rescued.vrxx")" = "$before" ] || fail "Save a Version saved all the same"
[ -z "$(ls -A "$versions")" ] || fail "Save a Version left something in the versions folder: $(ls -A "$versions")"
[[ "$(xdotool getwindowname "$main")" == *"*"* ]] || fail "the document is no longer marked changed"

# Versions of a document: Save a Version twice keeps two; the start window (New) lists them for the recent
# document, and Delete Version (once unlocked) asks first: Cancel keeps the version, OK moves it to the Trash.
cp "$plain/cube.vrxx" "$ro/onro.vrxx"
win_focus "$main"
keys ctrl+o
modal_after_save_question "Open.*"
panel "Open.*" "$ro/onro.vrxx"
waitlog "^Opened $ro/onro.vrxx" 50 || fail "onro.vrxx was not opened"
kept() { ls "$ro/Versions" 2>/dev/null | grep -c "^onro (.*)\.vrxv$"; }
for n in 1 2; do
  win_focus "$main"
  menu_choose "File" "=savV"
  for _ in $(seq 1 50); do [ "$(kept)" = "$n" ] && break; sleep 0.1; done
  [ "$(kept)" = "$n" ] || fail "Save a Version kept $(kept) versions, not $n: $(ls -a "$ro" "$ro/Versions")"
done
[ -s "$ro/onro.vrxx" ] || fail "Save a Version left no document in its place"
start_window() {
  win_focus "$main"
  keys ctrl+n
  modal_after_save_question "New"
  modal_wait "New"
  read -r sx sy _ <<<"$(win_geometry "$modal")"
  sleep 0.5
  click_at $((sx + 80)) $((sy + 324))  # the first row of the saved versions
  sleep 0.5
}
start_window
modal_click "New" "Unlock"
sleep 0.3
delete_version() {  # BUTTON
  modal_click "New" "Delete Version"
  modal_wait "$title"
  waitlog "^Alert shown: Versions" 30 || fail "Delete Version did not ask"
  modal_click "$title" "$1"
  modal_closed "$title"
  waitlog "^Alert: Versions — Move this version to the Trash?.*answered: $1" 50 || fail "the question was not answered by $1"
  sleep 0.5
}
first=$(ls "$ro/Versions" | head -1)
delete_version "Cancel"
[ "$(kept)" = 2 ] || fail "Cancel deleted a version: $(ls "$ro/Versions")"
delete_version "OK"
[ "$(kept)" = 1 ] || fail "OK did not delete the version: $(ls "$ro/Versions")"
[ -e "$ro/Versions/$first" ] && fail "OK deleted another version than the chosen one: $(ls "$ro/Versions")"
find "$ro" "$XDG_DATA_HOME" -path "*Trash*/files/$first" | grep -q . || fail "the deleted version is in no Trash"
modal_click "New" "New Document"
modal_closed "New"

# On the disk made read-only, the version cannot be put back in the document's place: said, and nothing moves.
mount -o remount,ro "$ro"
before=$(md5sum <"$ro/onro.vrxx")
start_window
modal_click "New" "Open Version"
modal_wait "$title"
modal_click "$title" "OK"
modal_closed "$title"
waitlog "^Alert: Versions — The version cannot be moved into the document's folder\..*answered: OK" 50 ||
  fail "Open Version on a read-only disk was not told"
[ "$(kept)" = 1 ] || fail "the version moved: $(ls "$ro/Versions")"
[ "$(md5sum <"$ro/onro.vrxx")" = "$before" ] || fail "the document changed"
# A new project on that disk cannot be made: said why, in words.
click_at $((sx + 580)) $((sy + 287))  # the project's name
keys ctrl+a
xdotool type --delay 20 "Site"
modal_click "New" "New Project"
panel "^Choose the folder of the new project" "$ro"
modal_wait "$title"
modal_click "$title" "OK"
modal_closed "$title"
waitlog "^Alert: New Project — The project “Site” could not be made in “ro”: the disk is read-only\..*answered: OK" 50 ||
  fail "a new project on a read-only disk was not told why: $(grep -a "^Alert: " "$home/log" | tail -1)"
modal_click "New" "New Document"
modal_closed "New"

# A document on a read-only disk says so when it opens, and Save does not replace it.
win_focus "$main"
keys ctrl+o
modal_after_save_question "Open.*"
panel "Open.*" "$ro/onro.vrxx"
modal_wait "$title"
waitlog "Opened read-only: $ro/onro.vrxx" || fail "the read-only disk was not told at the opening"
shot "$home/opened-ro.png"
modal_click "$title" "OK"
modal_closed "$title"
change 22
keys ctrl+s
modal_wait "$title"
said "“onro.vrxx” could not be saved: the disk is read-only."
modal_click "$title" "Cancel"
modal_closed "$title"
keys ctrl+q
modal_after_save_question "nothing-after"
app_wait_exit
echo "saves that cannot be made are told and keep the files as they were"

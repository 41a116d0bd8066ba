#!/usr/bin/env bash
# Unsaved work through a crash and a logout, in the running program under a window manager. A document named by a
# relative path opens and is changed; the autosave writes its copy without a question, named after the document with
# the compressed extension, in the program's own folder. The program is killed (kill -9): the next start offers the
# copy by the document's name and one click on Open brings the work back under the document's own name, marked
# changed. Save then writes the document in its place and a normal quit leaves nothing to offer. The program killed
# in the middle of a Save As under a new name: the next start clears what the save left. A SIGTERM with unsaved
# changes ends the program with status 0 within seconds, and the next start offers its copy; that copy cut short
# opens untitled, and Save then asks where to save rather than writing over the document. Another logout's copy,
# discarded, goes with what was kept beside it. A document named on the command line that does not exist is told on
# screen. A temporary file left by an interrupted save of a known document goes at the next start.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
exe=$(readlink -f "$exe")  # started from the documents folder below
. "$(dirname "$0")/work.sh"
records() { ls "$XDG_DATA_HOME/vornik/Recovery/"*.record 2>/dev/null | wc -l; }
offered() { grep -ac "Recovery offered" "$home/log"; }
docs=$home/docs
mkdir -p "$docs"
cp "$fixtures/lattice.txt" "$docs/lattice.txt"

wm_start
# The document: the lattice saved as a native document with Save As.
app_start document "$docs/lattice.txt"
waitlog "test-hook layer: nodes 11 " || fail "the lattice was not opened"
save_as "$docs/cube.vrxx"
app_quit
# The user's setting: an autosave every minute.
conf=$XDG_CONFIG_HOME/vornik/vornik.conf
sed -i 's/^\(Intervalle%20enregistrement%20automatique%20%28s%29=@ByteArray(\\0\\0\\0\)\\x[0-9a-f]*)/\1\\x1)/' "$conf"
grep -q 'automatique%20%28s%29=@ByteArray(\\0\\0\\0\\x1)' "$conf" || fail "the autosave interval was not set: $(grep -a Intervalle "$conf")"
original=$(md5sum <"$docs/cube.vrxx")

# Opened by a relative path, as from a terminal in its folder; changed (everything copied and pasted).
cd "$docs" || fail "no documents folder"
app_restart cube.vrxx
cd "$home" || fail "no home"
waitlog "Opened $docs/cube.vrxx" || fail "the relative path was not made whole"
waitlog "test-hook layer: nodes 11 " || fail "cube.vrxx was not opened"
modals=$(grep -ac "^test-hook modal	" "$home/log")
change 22
# The first autosave writes its copy without a question, in the program's own folder.
copy="$XDG_DATA_HOME/vornik/Autosave/1 - Autosave of cube.vrzz"
for _ in $(seq 1 900); do [ -s "$copy" ] && break; sleep 0.1; done
[ -s "$copy" ] || fail "the autosave copy is not named after the document: $(ls "$XDG_DATA_HOME/vornik/Autosave" "$docs")"
[ "$(grep -ac "^test-hook modal	" "$home/log")" -eq "$modals" ] ||
  fail "the autosave opened a window: $(grep -a "^test-hook modal	" "$home/log" | tail -1)"
[ "$(dd if="$copy" bs=1 skip=4 count=4 2>/dev/null)" = VRYZ ] || fail "the copy is not a compressed document"
# The desktop types the copy by its content, from the program's own type file, also without its extension.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
  mkdir -p "$home/types/mime/packages"
  cp "$fixtures/../../resources/desktop/vornik-mime.xml" "$home/types/mime/packages/vornik.xml"
  update-mime-database "$home/types/mime" >/dev/null 2>&1
  cp "$copy" "$home/copy-without-extension"
  type=$(XDG_DATA_DIRS="$home/types:/usr/share" gio info -a standard::content-type "$home/copy-without-extension" |
         sed -n 's/.*standard::content-type: //p')
  [ "$type" = application/x-vornik-compressed-document ] || fail "a compressed document is typed $type"
fi
[ "$(records)" -eq 1 ] || fail "no record of the running session"
# The record names the copy once the copy is whole, a moment after its file is there.
for _ in $(seq 1 100); do grep -aq "1 - Autosave of cube.vrzz" "$XDG_DATA_HOME"/vornik/Recovery/*.record && break; sleep 0.1; done
grep -aq "1 - Autosave of cube.vrzz" "$XDG_DATA_HOME"/vornik/Recovery/*.record || fail "the record does not name the copy"

# A crash.
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=""
[ "$(md5sum <"$docs/cube.vrxx")" = "$original" ] || fail "the crash changed the document's file"

# A save the crash interrupted left its temporary file: the next start removes it, as the document is a known one.
echo "partial" >"$docs/.cube.vrxx.saving-abcdEFGH"
# The next start offers the copy; one click on Open brings the work back.
app_restart
[ -e "$docs/.cube.vrxx.saving-abcdEFGH" ] && fail "the start left the temporary file of an interrupted save"
waitlog "Recovery offered: cube.vrxx from $copy" || fail "the next start offered nothing"
title=vornik  # an alert is titled for what it says, ending in the program's name
modal_wait "$title"
waitlog "test-hook modalbutton	[^	]*Vornik	Open	" || fail "the offer has no Open button"
shot "$home/offer.png"
waitlog "test-hook modalbutton	[^	]*Vornik	Discard	" || fail "the offer has no Discard button"
[ -s "$copy" ] || fail "the copy went before the user chose"
modal_click "$title" "Open"
for _ in $(seq 1 100); do [ "$(lastcount)" = 22 ] && break; sleep 0.1; done
[ "$(lastcount)" = 22 ] || fail "Open did not bring the work back ($(lastcount) nodes)"
waitlog "Recovered: cube.vrxx" || fail "the copy was not opened"
main=$(win_wait "$main_title")
name=$(xdotool getwindowname "$main")
case "$name" in *"cube.vrxx"*) ;; *) fail "the work did not come back under its own name: $name" ;; esac
case "$name" in *"*"*|*"•"*|*"modified"*) ;; *) fail "the work brought back is not marked changed: $name" ;; esac
[ "$(md5sum <"$docs/cube.vrxx")" = "$original" ] || fail "opening the copy changed the document's file"
# Save writes it in its place; a normal quit then leaves nothing to offer.
win_focus "$main"
keys ctrl+s
for _ in $(seq 1 100); do [ "$(md5sum <"$docs/cube.vrxx")" != "$original" ] && break; sleep 0.1; done
[ "$(md5sum <"$docs/cube.vrxx")" != "$original" ] || fail "Save did not write the work brought back into cube.vrxx"
app_quit
[ "$(records)" -eq 0 ] || fail "a normal quit left its record"
before=$(offered)
app_restart
sleep 2
[ "$(offered)" -eq "$before" ] || fail "work already recovered was offered again"

# Killed in the middle of a Save As under a new name (once the document is written, as the save makes it sure on the
# disk before putting it in place), before the document is in the recent list: the save's temporary file is left
# beside it, and the next start clears it. The first sync of the save is the session's record naming the file it
# writes; the second, the document's.
killed_in_save_as fsync 2 "$docs/big.vrxx" "the save was not interrupted"
ls -a "$docs" | grep -q "^\.big\.vrxx\.saving-" || fail "the interrupted save left nothing to clear: $(ls -a "$docs")"
[ -e "$docs/big.vrxx" ] && fail "the interrupted save put a file in place"
app_restart
waitlog "^Interrupted save cleared: $docs/big.vrxx" 100 || fail "the next start did not clear the interrupted save"
ls -a "$docs" | grep -q "saving" && fail "the next start left the interrupted save's file: $(ls -a "$docs")"

# A logout: SIGTERM with unsaved changes.
keys ctrl+o
panel "Open.*" "$docs/cube.vrxx"
for _ in $(seq 1 100); do [ "$(lastcount)" = 22 ] && break; sleep 0.1; done
change 44
asked=$SECONDS
kill -TERM "$pid"
app_wait_exit 150
[ $((SECONDS - asked)) -le 12 ] || fail "SIGTERM took $((SECONDS - asked)) s to end the program"
echo "SIGTERM ended the program after $((SECONDS - asked)) s$(grep -a "Quit forced" "$home/log")"
waitlog "Recovery copy written: $XDG_DATA_HOME/vornik/Recovery/cube.vrzz" || fail "SIGTERM wrote no recovery copy"
[ "$(records)" -eq 1 ] || fail "SIGTERM left no record of the unsaved work"
# The copy cut short (a disk that failed under it): Open gives what could be read, untitled, and Save asks where to
# save it; the document's file stays whole.
logout=$XDG_DATA_HOME/vornik/Recovery/cube.vrzz
# The autosave's copy of the same work (chunk by chunk) cut inside its last chunk takes the logout copy's place.
python3 - "$copy" "$logout" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
p, last = 4, 4  # after the compressed document's total length, its chunks
while p + 8 <= len(d):
    last, p = p, p + 8 + struct.unpack(">I", d[p + 4:p + 8])[0]
open(sys.argv[2], "wb").write(d[:last + 8 + (p - last - 8) // 2])
PY
original=$(md5sum <"$docs/cube.vrxx")
app_restart
waitlog "Recovery offered: cube.vrxx from $logout" || fail "the copy of the logout was not offered"
modal_wait "$title"
alerts=$(grep -ac "^Alert shown: " "$home/log")
modal_click "$title" "Open"
for _ in $(seq 1 100); do [ "$(grep -ac "^Alert shown: " "$home/log")" -gt "$alerts" ] && break; sleep 0.1; done
[ "$(grep -ac "^Alert shown: " "$home/log")" -gt "$alerts" ] || fail "the copy cut short was not told"
modal_wait "$title"
modal_click "$title" "OK"
modal_closed "$title"
main=$(win_wait "$main_title")
name=$(xdotool getwindowname "$main")
case "$name" in *"cube.vrxx"*) fail "the copy cut short took the document's name: $name" ;; esac
win_focus "$main"
keys ctrl+s
modal_wait "Save.*"
keys Escape
modal_closed "Save.*"
[ "$(md5sum <"$docs/cube.vrxx")" = "$original" ] || fail "Save wrote the copy cut short over the document"
# The quit asks about what could be read of it, if anything was.
win_focus "$main"
keys ctrl+q
answer_if_asked "vornik" "Don't Save" false
app_wait_exit

# Another logout whose copy is discarded: the copy goes with what was kept beside it (its preview, which a disk
# without extended attributes keeps in a file of its own).
if [ "$(id -u)" = 0 ] && mount -t ramfs ramfs "$XDG_DATA_HOME/vornik/Recovery" 2>/dev/null; then
  trap 'umount "$XDG_DATA_HOME/vornik/Recovery" 2>/dev/null; desktop_cleanup' EXIT
fi
app_restart
keys ctrl+o
panel "Open.*" "$docs/cube.vrxx"
for _ in $(seq 1 100); do [ "$(lastcount)" = 22 ] && break; sleep 0.1; done
change 44
kill -TERM "$pid"
app_wait_exit 150
waitlog "Recovery copy written: $logout" || fail "SIGTERM wrote no recovery copy"
app_restart
waitlog "Recovery offered: cube.vrxx from $logout" || fail "the copy of the logout was not offered"
modal_wait "$title"
modal_click "$title" "Discard"
waitlog "Recovery discarded: cube.vrxx" || fail "Discard was not taken"
sleep 1
# The running session keeps no record until it has work to name.
[ "$(records)" -eq 0 ] || fail "the discarded record was kept (records: $(records))"
[ -e "$logout" ] && fail "the discarded copy was kept"
ls -a "$XDG_DATA_HOME/vornik/Recovery" | grep -q "cube\.vrzz" && fail "the discarded copy left files: $(ls -a "$XDG_DATA_HOME/vornik/Recovery")"
app_quit

# A document named on the command line that does not exist.
app_restart "$docs/nowhere.vrxx"
modal_wait "$title"
grep -aq "test-hook modalbutton.*OK" "$home/log" || fail "the missing document is not told"
shot "$home/missing.png"
modal_click "$title" "OK"
app_quit
echo "recovery after a crash and a logout behaved as a user expects"

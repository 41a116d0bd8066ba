#!/usr/bin/env bash
# Damaged records of unsaved work, records naming files the program did not make, and a support folder whose
# Recovery cannot hold records, met at start-up by the real program under a window manager, each answered by a
# click. The copies are compressed documents, as the program writes them.
#   - a record that names the same copy 203 times, with a time no clock gave (year 219250468): one question for the
#     copy, saying that when it was saved is not known; Discard lets it go;
#   - a record saved "at" second 0 (31 December 1969): the time is not known either;
#   - a record naming another document of the user's, a document as its own copy, and a copy that is not a
#     compressed document: nothing offered, every file left where it is, the log says why;
#   - a record empty, cut in its first line, cut inside the copy's path, or naming the copy past its first MiB: the
#     copy is offered as one found without a record, Open brings it back, and it is still there after the session
#     ends; the next start offers it again, killed (kill -9) as the session was replacing its record, which is whole;
#   - a damaged record of a session whose lock file tells when it began: the ring's copy written while it ran is
#     offered, an older copy of the ring is not, and neither is removed unasked;
#   - Recovery a plain file, then a folder the user may not write in: one message at start, naming the folder, that
#     unsaved work is not kept through a crash; the log says so too.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
. "$(dirname "$0")/work.sh"
folder=$XDG_DATA_HOME/vornik/Recovery
ring=$XDG_DATA_HOME/vornik/Autosave
docs=$home/docs
mkdir -p "$folder" "$ring" "$docs"
offered() { grep -ac "^Recovery offered" "$home/log"; }
told() { grep -a '^Alert: ' "$home/log" | tail -1; }
record() {  # COPY SECONDS TIMES
  {
    printf 'vornik recovery 1\n'
    for _ in $(seq 1 "$3"); do printf 'document\t%s\t%s\t%s\n' "$docs/House.vrxx" "$1" "$2"; done
  } >"$folder/session-1-000000000000.record"
}
fresh_log() { : >"$home/log"; declare -gA modal_seen=(); }
offer_discarded() {  # WHAT
  modal_wait "vornik" 150
  modal_click "vornik" "Discard"
  waitlog "Recovery discarded: House.vrxx" 50 || fail "$1: Discard was not taken"
  sleep 2
  [ "$(offered)" -eq 1 ] || fail "$1: $(offered) questions for one copy"
  [[ "$(told)" == *"Vornik kept a copy of them; when it was saved is not known. Open it to go on with your work, or discard it."* ]] ||
    fail "$1: the question does not say the time is unknown: $(told)"
}

wm_start
copy="$ring/1 - Autosave of House.vrzz"
cp "$fixtures/chunks.vrzz" "$copy"
record "$copy" 6918750000000000 203
app_start menus
offer_discarded "the record naming one copy 203 times"
[ -e "$copy" ] && fail "the discarded copy was kept"
app_quit

fresh_log
cp "$fixtures/chunks.vrzz" "$copy"
record "$copy" 0 1
app_start menus
offer_discarded "the record of second 0"
app_quit

# A record naming files that are not the program's copies: another document of the user's, a document that is its
# own copy (a ring file opened and worked on), a file of the copies' name that is no compressed document.
fresh_log
cp "$fixtures/plain.vrxx" "$docs/plan.vrxx"
itself="$ring/2 - Autosave of Plan.vrzz"
cp "$fixtures/chunks.vrzz" "$itself"
printf 'work' >"$folder/House.vrzz"
{
  printf 'vornik recovery 1\n'
  printf 'document\t%s\t%s\t%s\n' "$docs/House.vrxx" "$docs/plan.vrxx" "$(date +%s)"
  printf 'document\t%s\t%s\t%s\n' "$itself" "$itself" "$(date +%s)"
  printf 'document\t%s\t%s\t%s\n' "$docs/House.vrxx" "$folder/House.vrzz" "$(date +%s)"
} >"$folder/session-1-000000000000.record"
sums=$(md5sum "$docs/plan.vrxx" "$itself" "$folder/House.vrzz")
app_start menus
sleep 4
[ "$(offered)" -eq 0 ] || fail "a file that is not the program's copy was offered: $(grep -a '^Recovery offered' "$home/log")"
[ "$(grep -ac "^Recovery record names a file that is not its copy, left where it is: " "$home/log")" -eq 3 ] ||
  fail "the log does not say why the files were left: $(grep -a '^Recovery' "$home/log")"
grep -aq "left where it is: $itself: it is the document itself" "$home/log" || fail "the document itself was not told"
app_quit
[ "$(md5sum "$docs/plan.vrxx" "$itself" "$folder/House.vrzz")" = "$sums" ] || fail "a file not the program's copy was changed"
rm -f "$folder/House.vrzz" "$itself"

# Damaged records: the copy is offered on its own, with the words of a copy found, and is never deleted unasked.
copy=$folder/House.vrzz
big=$home/big.record
python3 - "$big" "$docs/House.vrxx" "$copy" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("vornik recovery 1\n")
    for i in range(20000):
        f.write("document\t/nowhere/%05d.vrxx\t/nowhere/%05d.vrzz\t1767000000\n" % (i, i))
    f.write("document\t%s\t%s\t1767000000\n" % (sys.argv[2], sys.argv[3]))
PY
[ "$(stat -c %s "$big")" -gt 1048576 ] || fail "the long record is not past 1 MiB"
n=0
for damage in empty first-line copy-path past-1MiB; do
  n=$((n + 1))
  fresh_log
  cp "$fixtures/chunks.vrzz" "$copy"
  touch -d "2026-12-30 14:05" "$copy"
  # The first copy tells whose work it keeps, as the autosave marks its copies (here in the file beside it that a
  # disk without extended attributes has).
  name=House.vrzz words="The name of its document is not known"
  if [ "$damage" = empty ]; then
    python3 - "$folder/.House.vrzz.vkrsrc" "$docs/House.vrxx" <<'PY'
import struct, sys
value = struct.pack(">h", 128) + bytes([4]) + b"Docu" + sys.argv[2].encode()
open(sys.argv[1], "wb").write(b"DOCN" + struct.pack(">I", len(value)) + value)
PY
    name=House.vrxx words="It holds changes to “House.vrxx”"
  fi
  rec="$folder/session-1-00000000000$n.record"
  case $damage in
    empty) : >"$rec" ;;
    first-line) printf 'vornik reco' >"$rec" ;;
    copy-path) printf 'vornik recovery 1\ndocument\t%s\t%s' "$docs/House.vrxx" "${copy:0:$((${#copy} - 6))}" >"$rec" ;;
    past-1MiB) cp "$big" "$rec" ;;
  esac
  app_start menus
  modal_wait "vornik" 150
  waitlog "^Record of unsaved work damaged: $rec: " 50 || fail "$damage: the damaged record was not logged"
  modal_click "vornik" "Open"
  # The first time, the copy's tag dictionary is not the user's: taken with it.
  answer_if_asked "vornik" "Replace" grep -aq "^Recovered: " "$home/log"
  waitlog "^Recovered: $name" 50 || fail "$damage: Open did not bring the copy back"
  found=$(grep -a '^Alert: A copy of unsaved work' "$home/log" | tail -1)
  [[ "$found" == *"A copy of unsaved work from an earlier session was found. — $words, and it was saved on Wednesday 30 December 2026 at 14:05. Open it to go on with your work, or discard it. [answered: Open"* ]] ||
    fail "$damage: the copy found is not offered in its words: $found"
  [ "$(offered)" -eq 1 ] || fail "$damage: $(offered) questions for one copy"
  cmp -s "$fixtures/chunks.vrzz" "$copy" || fail "$damage: the copy went or changed after the start"
  for _ in $(seq 1 30); do [ -e "$rec" ] || break; sleep 0.1; done
  [ -e "$rec" ] && fail "$damage: the damaged record was kept after the answer"
  if [ "$damage" = past-1MiB ]; then
    # Killed as it replaces its record (a save begins, which names the file it writes): the record stays whole.
    own=$(ls "$folder"/session-*.record)
    killed_in_save_as rename,renameat,renameat2 1 "$docs/House.vrxx" "the session was not killed as it replaced its record"
    ls -a "$folder" | grep -q '^\.session-.*\.record\.saving-' || fail "the kill did not come as the record was replaced"
    [ "$(head -1 "$own")" = "vornik recovery 1" ] && [ "$(tail -c 1 "$own" | od -An -c | tr -d ' ')" = '\n' ] &&
      grep -aq "	$copy	" "$own" || fail "the killed session left a record that is not whole: $(od -c "$own" | head)"
  else
    # The session ends without saving the work: the copy stays, named by the session's record.
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    pid=""
  fi
  cmp -s "$fixtures/chunks.vrzz" "$copy" || fail "$damage: the copy went when the session ended"
  # The next start offers it by the record; Discard lets it go.
  fresh_log
  app_start menus
  modal_wait "vornik" 150
  modal_click "vornik" "Discard"
  waitlog "^Recovery discarded: " 50 || fail "$damage: the copy was not offered again"
  [ -e "$copy" ] && fail "$damage: the discarded copy was kept"
  ls -a "$folder" | grep -q 'House' && fail "$damage: the discarded copy left files: $(ls -a "$folder")"
  ls -a "$folder" | grep -q 'saving-' && fail "$damage: the unfinished record was left: $(ls -a "$folder")"
  app_quit
done

# A damaged record of a session whose start its lock file tells: the ring's copy written while it ran is offered,
# an older one of the ring is not, and neither goes unasked.
fresh_log
cp "$fixtures/chunks.vrzz" "$ring/3 - Autosave of Shed.vrzz"
cp "$fixtures/chunks.vrzz" "$ring/1 - Autosave of Old.vrzz"
touch -d "2026-12-30 09:00" "$ring/1 - Autosave of Old.vrzz"
touch -d "2026-12-30 10:00" "$folder/session-2-000000000000.lock"
touch -d "2026-12-30 10:20" "$ring/3 - Autosave of Shed.vrzz"
printf 'vornik recovery 1\ndocument\t' >"$folder/session-2-000000000000.record"
touch -d "2026-12-30 10:21" "$folder/session-2-000000000000.record"
app_start menus
modal_wait "vornik" 150
modal_click "vornik" "Discard"
waitlog "^Recovery discarded: 3 - Autosave of Shed.vrzz" 50 || fail "the ring's copy of the damaged record's session was not offered"
sleep 2
[ "$(offered)" -eq 1 ] || fail "$(offered) questions for one copy of the ring: $(grep -a '^Recovery offered' "$home/log")"
[ -e "$ring/3 - Autosave of Shed.vrzz" ] && fail "the discarded copy of the ring was kept"
cmp -s "$fixtures/chunks.vrzz" "$ring/1 - Autosave of Old.vrzz" || fail "an older copy of the ring went"
ls "$folder" | grep -q 'session-2-' && fail "the damaged record was kept after the answer: $(ls "$folder")"
app_quit
cmp -s "$fixtures/chunks.vrzz" "$ring/1 - Autosave of Old.vrzz" || fail "the quit removed an older copy of the ring"

# Recovery a plain file: said once at start, with the folder.
rm -rf "$folder"
printf 'not a folder' >"$folder"
fresh_log
app_start menus
modal_wait "vornik" 150
modal_click "vornik" "OK"
waitlog "^Alert: .*Unsaved work will not be kept through a crash in this session\. — The folder “$folder” cannot hold the record of it: it is not a folder\. \[answered: OK" 50 ||
  fail "the plain file in the folder's place was not told: $(told)"
grep -aq "^Crash recovery is off: $folder: it is not a folder" "$home/log" || fail "the log does not say crash recovery is off"
sleep 1
[ "$(grep -ac '^Alert: ' "$home/log")" -eq 1 ] || fail "more than one message: $(grep -a '^Alert: ' "$home/log")"
app_quit

# A folder the user may not write in. Root writes anywhere: run as root, the program is started without that right.
rm -f "$folder"
mkdir "$folder"
chmod 500 "$folder"
if [ "$(id -u)" = 0 ]; then
  real=$exe
  exe=$home/vornik-without-root-writes
  printf '#!/bin/sh\nexec setpriv --bounding-set -dac_override,-dac_read_search -- "%s" "$@"\n' "$real" >"$exe"
  chmod +x "$exe"
fi
fresh_log
app_start menus
modal_wait "vornik" 150
modal_click "vornik" "OK"
waitlog "^Alert: .*Unsaved work will not be kept through a crash in this session\. — The folder “$folder” cannot hold the record of it: permission denied\. \[answered: OK" 50 ||
  fail "the folder without the right to write was not told: $(told)"
app_quit
chmod 700 "$folder"
echo "damaged and foreign records: one question per copy, foreign files left, copies without a record offered and kept; a Recovery folder that cannot hold records said once"

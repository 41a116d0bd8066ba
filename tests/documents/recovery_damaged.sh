#!/usr/bin/env bash
# Damaged records of unsaved work and a support folder whose Recovery cannot hold them, met at start-up by the real
# program under a window manager, each answered by a click:
#   - a record that names the same copy 203 times, with a time no clock gave (year 219250468): one question for the
#     copy, saying that when it was saved is not known; Discard lets it go;
#   - a record saved "at" second 0 (31 December 1969): the time is not known either;
#   - Recovery a plain file, then a folder the user may not write in: one message at start, naming the folder, that
#     unsaved work is not kept through a crash; the log says so too.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
folder=$XDG_DATA_HOME/vornik/Recovery
mkdir -p "$folder" "$home/docs"
offered() { grep -ac "^Recovery offered" "$home/log"; }
told() { grep -a '^Alert: ' "$home/log" | tail -1; }
record() {  # COPY SECONDS TIMES
  {
    printf 'vornik recovery 1\n'
    for _ in $(seq 1 "$3"); do printf 'document\t%s\t%s\t%s\n' "$home/docs/House.vrxx" "$1" "$2"; done
  } >"$folder/session-1-000000000000.record"
}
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
copy=$home/docs/1\ -\ Autosave\ of\ House.vrzz
printf 'work' >"$copy"
record "$copy" 6918750000000000 203
app_start menus
offer_discarded "the record naming one copy 203 times"
app_quit

: >"$home/log"
declare -A modal_seen=()
printf 'work' >"$copy"
record "$copy" 0 1
app_start menus
offer_discarded "the record of second 0"
app_quit

# Recovery a plain file: said once at start, with the folder.
rm -rf "$folder"
printf 'not a folder' >"$folder"
: >"$home/log"
declare -A modal_seen=()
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
: >"$home/log"
declare -A modal_seen=()
app_start menus
modal_wait "vornik" 150
modal_click "vornik" "OK"
waitlog "^Alert: .*Unsaved work will not be kept through a crash in this session\. — The folder “$folder” cannot hold the record of it: permission denied\. \[answered: OK" 50 ||
  fail "the folder without the right to write was not told: $(told)"
app_quit
chmod 700 "$folder"
echo "damaged records: one question per copy, an unknown time said; a Recovery folder that cannot hold records said once"

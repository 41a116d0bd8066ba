#!/usr/bin/env bash
# Starts from a terminal, as a newcomer starts the program by hand (a shell that waits a moment and then exec's
# it, as scripts/run.sh does after its build), under a virtual display with a window manager: the terminal shows
# none of the program's working notes, which the program's log file keeps, and the first frame's time counts from
# the program's own start, not from the shell's. Then a session from the terminal with a document, an alert
# answered by a click, a help page, a save panel cancelled and a second launch handing a document over: still
# nothing on the terminal. Last, a start that cannot work (no bundle): the terminal says why, and only that.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
command -v script >/dev/null || { echo "script (util-linux) is not installed"; exit 1; }
log=$XDG_STATE_HOME/vornik/vornik.log
# A desktop session's runtime folder (without one the toolkit says so on its own).
export XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
terminal=""
mirror=""
trap 'kill "$terminal" "$mirror" 2>/dev/null; desktop_cleanup' EXIT
# The program run on a terminal of script's own, which keeps in $home/tty$1 what the program writes there; the
# rest of the arguments is the command.
on_terminal() {
  local tty=$home/tty$1
  shift
  script -qfec "$*" "$tty" >/dev/null 2>&1 &
  terminal=$!
}
# What the terminal $home/tty$1 shows besides script's own header and footer.
shown_on() { grep -av "^Script started on \|^Script done on " "$home/tty$1" | tr -d '\r'; }
terminal_ended() {
  for _ in $(seq 1 100); do kill -0 "$terminal" 2>/dev/null || return 0; sleep 0.1; done
  fail "the program did not quit"
}
# Each line of the table (a grep -E pattern | why it is there) is in the log file and not on the terminal $1.
notes_kept() {
  while IFS='|' read -r line why; do
    [ -z "$line" ] && continue
    grep -qE -- "$line" "$home/tty$1" && fail "the terminal shows \"$line\" ($why): $(shown_on "$1")"
    grep -qE -- "$line" "$log" || fail "the log file lacks \"$line\" ($why)"
  done
  [ -z "$(shown_on "$1")" ] || fail "the terminal shows: $(shown_on "$1")"
}

on_terminal 1 "bash -c 'sleep 4; date +%s.%N >\"$home/exec\"; exec \"$1\"'"
main=$(win_wait "$main_title" 400)
for _ in $(seq 1 100); do grep -q "Main window shown" "$log" 2>/dev/null && break; sleep 0.1; done
shown=$(date +%s.%N)
# The first frame's time is at most what passed from the exec to the window shown, not the shell's 4 s more.
own=$(sed -n 's/.*First frame painted after \([0-9.]*\) s.*/\1/p' "$log")
awk -v own="$own" -v from="$(cat "$home/exec")" -v to="$shown" 'BEGIN { exit !(own <= to - from + 0.5) }' ||
  fail "the first frame is counted from before the program's start: $own s, $(awk -v a="$(cat "$home/exec")" -v b="$shown" 'BEGIN { print b - a }') s after the exec"
win_focus "$main"
keys ctrl+q
terminal_ended
notes_kept 1 <<'TABLE'
Run Vornik|the start
WARNING: User's \.env file could not be located|a first start's arrangement of the bars
^Build [0-9]|the splash window's information
Nusko .* is cooking|the mesh library's version
First frame painted after|the start-up's time
Main window shown|the start's end
Quit Vornik|the quit
TABLE

# A session from the terminal, with the test hook: its lines and the program's, as the log file has them (without
# their time stamps), are what the steps of the desktop's helpers read.
tail -n 0 -F "$log" 2>/dev/null | sed -u 's/^[^ ]* //' >>"$home/log" &
mirror=$!
printf 'v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n' >"$home/square.obj"
cp "$(dirname "$0")/../data/documents/lattice-and-box.vrxx" "$home/lattice.vrxx"
on_terminal 2 "VORNIK_TEST_HOOK=menus '$1' '$home/lattice.vrxx'"
session=$terminal
waitlog "test-hook ready" 300 || fail "the program did not start"
main=$(win_wait "$main_title")
waitlog "^Opened $home/lattice.vrxx" 100 || fail "the document given was not opened"
# A second launch hands its document over to the running program, and says nothing on its terminal either.
on_terminal 3 "'$1' '$home/square.obj'"
second=$terminal
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
# A document handed to a running program is merged into the open one: the merge is cancelled here.
modal_wait "Merge a document"
modal_click "Merge a document" "Cancel"
modal_closed "Merge a document"
for _ in $(seq 1 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second launch did not end"
notes_kept 3 <<'TABLE'
vornik runs already|the hand-over
TABLE
terminal=$session
menu_choose "Help" "Help Index"
for _ in $(seq 1 50); do [ -s "$home/viewer.log" ] && break; sleep 0.1; done
grep -q "HelpCenter1.htm" "$home/viewer.log" || fail "the help index was not opened"
menu_choose "File" "Save As…"
modal_wait "Save the document as:"
keys Escape
modal_closed "Save the document as:"
win_focus "$main"
keys ctrl+q
terminal_ended
notes_kept 2 <<'TABLE'
Started with Document opening request|the document given at the start
Open request for .*lattice\.vrxx|the document given at the start
Document locked: |the document's lock
Alert shown: |an alert
\[answered: OK\]|its answer
Help page opened: |the help index
Save panel preview well: |the save panel's preview
test-hook |the test hook's lines
Quit Vornik|the quit
TABLE

# Without its bundle the program cannot start: the terminal says so (and the code it ends with), and nothing else.
on_terminal 4 "VORNIK_BUNDLE='$home/no-bundle' QT_QPA_PLATFORM=offscreen DISPLAY= '$1'"
terminal_ended
shown_on 4 >"$home/said"
grep -q "The application bundle is missing or incomplete" "$home/said" || fail "the terminal does not say why: $(cat "$home/said")"
grep -v "The application bundle is missing or incomplete\|^Error while launching Vornik: code [0-9]*$" "$home/said" |
  grep -q . && fail "the terminal shows more than why: $(cat "$home/said")"
echo "the terminal stayed quiet through a start, a session and a hand-over; the log file holds the notes; a start without its bundle says why on the terminal; the first frame after $own s"

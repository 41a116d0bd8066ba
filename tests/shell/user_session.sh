#!/usr/bin/env bash
# vornik as a user meets it, under a virtual X display: a second launch hands its document to the running program,
# which opens it, and ends with 0; the Help menu, opened from the keyboard, shows the about box; Ctrl+Q quits with status 0. Then a
# damaged command table stops start-up with code 13.
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; exit 1; }
waitfor() {  # pattern, tries of 0.1 s
  for _ in $(seq 1 "$2"); do grep -q "$1" "$home/log" && return 0; sleep 0.1; done
  return 1
}

"$exe" 2>"$home/log" &
pid=$!
waitfor "Main window shown" 200 || fail "no main window"

# A second launch with a document (a native one, so that nothing is left to save): it hands the document over and
# ends with 0, and the first instance opens it.
cp "$(dirname "$0")/../data/documents/plain.vrxx" "$home/house.vrxx"
# The document carries one face type; the same one in the local dictionary leaves nothing to reconcile.
mkdir -p "$XDG_DATA_HOME/vornik"
printf 'tttttttttttttttttttttttttttttttttttttttt' >"$XDG_DATA_HOME/vornik/FaceTypes.tags"
"$exe" "$home/house.vrxx" 2>"$home/second.log" || fail "the second launch ended with $?"
grep -q "the request went to it" "$home/second.log" || fail "the second launch did not hand over"
waitfor "Opened $home/house.vrxx" 50 || fail "the document was not opened"
"$exe" 2>>"$home/second.log" || fail "a second plain launch ended with $?"
kill -0 $pid || fail "the first instance went away"

# The Help menu from the keyboard: its last item is the about box (Up from the first item wraps to it).
wid=$(xdotool search --sync --onlyvisible --name "vornik" | head -1)
[ -n "$wid" ] || fail "no window found"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.3
xdotool key alt+h
sleep 0.5
xdotool key Up
sleep 0.2
xdotool key Return
about=""
for _ in $(seq 1 50); do
  about=$(xdotool search --onlyvisible --name "About Vornik" 2>/dev/null | head -1)
  [ -n "$about" ] && break
  sleep 0.1
done
[ -n "$about" ] || fail "the about box did not open"
# A click on its OK button closes it.
xdotool mousemove --window "$about" 322 142
sleep 0.2
xdotool click 1
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name "About Vornik" >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name "About Vornik" >/dev/null 2>&1 && fail "the about box did not close"

# Quit with the key of the Quit item.
xdotool windowfocus "$wid" 2>/dev/null
sleep 0.2
xdotool key ctrl+q
status=0
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "Ctrl+Q did not quit"
wait $pid || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status after Ctrl+Q"
grep -q "Quit Vornik" "$home/log" || fail "no clean shut-down"

# A command table one byte short: start-up fails with code 13 (the error dialog takes its default button when
# nobody can answer it).
bundle=$home/bundle
cp -r "$(dirname "$exe")/resources" "$bundle"
head -c 113799 "$(dirname "$exe")/resources/FuncList" >"$bundle/FuncList"
status=0
env -u DISPLAY VORNIK_BUNDLE=$bundle QT_QPA_PLATFORM=offscreen "$exe" 2>"$home/log" || status=$?
[ "$status" -eq 13 ] || fail "a short command table gave status $status, not 13"
grep -q "113799 bytes instead of 113800" "$home/log" || fail "no message about the short table"
grep -q "Alert: .*113799 bytes instead of 113800" "$home/log" || fail "the user was not told why"
echo "vornik: hand-over, menu, about box, quit and failure code all as expected"

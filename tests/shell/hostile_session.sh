#!/usr/bin/env bash
# Hostile files met by the real program under a virtual X display, each within a couple of seconds and with the
# program still answering: a pipe named like a pattern file in the support folder at start-up; a later launch
# naming a pipe called like a notebook; a request on the single-instance socket whose path holds a null byte; a
# later launch naming a sparse document of 64 GB, refused with a message answered by a key. A last hand-over of a
# real document is opened, the memory the program took stays below 600 MB, and Ctrl+Q quits it.
set -u
exe=$1
home=$(mktemp -d)
pid=""
wm=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; [ -n "$wm" ] && kill $wm 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; exit 1; }
waitfor() {  # pattern, tries of 0.1 s
  for _ in $(seq 1 "$2"); do grep -q -- "$1" "$home/log" && return 0; sleep 0.1; done
  return 1
}
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
fi

mkdir -p "$XDG_DATA_HOME/vornik"
mkfifo "$XDG_DATA_HOME/vornik/hang.pat"
"$exe" 2>"$home/log" &
pid=$!
waitfor "Main window shown" 200 || fail "start-up waited on a pipe among the pattern files"

# A later launch naming a pipe called like a notebook: handed over, refused, the program goes on.
mkfifo "$home/notes.nbook"
timeout 10 "$exe" "$home/notes.nbook" 2>"$home/second.log" || fail "the second launch ended with $?"
waitfor "Not a vornik document: $home/notes.nbook" 30 || fail "the pipe was not refused"

# A request with a null byte in its path is refused whole: no answer, nothing opened.
printf 'TEXTVRK1\rL0\t1\r1\t0\t0\t0\t*\t*\t*\t*\r\032' >"$home/house.txt"
answer=$(python3 - "$XDG_STATE_HOME/vornik/instance.sock" "$home/house.txt" <<'EOF'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.settimeout(3)
s.connect(sys.argv[1])
s.sendall(b"vornik-open\n" + sys.argv[2].encode() + b"\0.extra\n\n")
try:
    print(s.recv(16).decode(errors="replace").strip() or "closed")
except socket.timeout:
    print("timeout")
EOF
)
[ "$answer" = "ok" ] && fail "a path with a null byte was taken"
waitfor "named no plain path: refused" 30 || fail "the request with a null byte was not refused"
grep -q "Opened $home/house.txt" "$home/log" && fail "the path cut at its null byte was opened"

# A sparse document of 64 GB that begins like a document: refused with a message naming the limit, answered
# with Return.
printf 'VRKY' >"$home/huge.vrxx"
truncate -s 64G "$home/huge.vrxx"
timeout 10 "$exe" "$home/huge.vrxx" 2>>"$home/second.log" || fail "the launch with the large file ended with $?"
waitfor "Alert shown: Document too large" 50 || fail "no message about the large document"
sleep 0.5
xdotool key Return
waitfor "Alert: Document too large.*2 GB" 50 || fail "the message did not name the limit or was not answered"
kill -0 $pid || fail "the program went away"

# The program still answers: a real document handed over is opened.
timeout 10 "$exe" "$home/house.txt" 2>>"$home/second.log" || fail "the last launch ended with $?"
waitfor "Opened $home/house.txt" 50 || fail "the document was not opened after the hostile ones"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
[ "$peak" -lt 614400 ] || fail "the program took $peak kB"

wid=$(xdotool search --onlyvisible --name "vornik" | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.3
xdotool key ctrl+q
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "Ctrl+Q did not quit"
status=0
wait $pid || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status after Ctrl+Q"
echo "vornik: pipes, a null byte and a 64 GB file refused, the program still answering"

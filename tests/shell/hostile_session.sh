#!/usr/bin/env bash
# Hostile files met by the real program under a window manager, each within a couple of seconds and with the
# program still answering: a pipe named like a pattern file in the support folder at start-up; a later launch
# naming a pipe called like a notebook, refused with a message whose OK is clicked; a request on the
# single-instance socket whose path holds a null byte; a later launch naming a sparse document of 64 GB, and one
# naming a sparse notebook of 3 GB, each refused with a message naming the limit whose OK is clicked. A last
# hand-over of a real document is opened and the memory the program took stays below 600 MB. That document is
# saved deep in folders, opened again, changed and saved under its whole path; Ctrl+Q then quits.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

wm_start
mkdir -p "$XDG_DATA_HOME/vornik"
mkfifo "$XDG_DATA_HOME/vornik/hang.pat"
app_start menus

# A later launch naming a pipe called like a notebook: handed over, refused, the program goes on.
mkfifo "$home/notes.nbook"
timeout 10 "$exe" "$home/notes.nbook" 2>"$home/second.log" || fail "the second launch ended with $?"
waitlog "Not a vornik document: $home/notes.nbook" 30 || fail "the pipe was not refused"
modal_wait "vornik"
modal_click "vornik" "OK"
waitlog "Alert: .*\"notes.nbook\" is not a file of documents: it is a pipe.*answered: OK" 50 ||
  fail "the user was not told why the pipe was not opened"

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
waitlog "named no plain path: refused" 30 || fail "the request with a null byte was not refused"
grep -q "Opened $home/house.txt" "$home/log" && fail "the path cut at its null byte was opened"

# A sparse document of 64 GB that begins like a document: refused with a message naming the limit, whose OK is
# clicked.
printf 'VRKY' >"$home/huge.vrxx"
truncate -s 64G "$home/huge.vrxx"
timeout 10 "$exe" "$home/huge.vrxx" 2>>"$home/second.log" || fail "the launch with the large file ended with $?"
modal_wait "vornik"
modal_click "vornik" "OK"
waitlog "Alert: Document too large.*2 GB.*answered: OK" 150 || fail "the message did not name the limit or was not answered"
app_running || fail "the program went away"

# A sparse notebook of 3 GB handed over: refused with a message naming the limit, whose OK is clicked.
printf 'NOPA' >"$home/big.nbook"
truncate -s 3G "$home/big.nbook"
timeout 10 "$exe" "$home/big.nbook" 2>>"$home/second.log" || fail "the launch with the large notebook ended with $?"
modal_wait "vornik"
modal_click "vornik" "OK"
waitlog "Alert: .*This notebook was not read: It is larger than the 2 GB.*answered: OK" 150 ||
  fail "the large notebook's message did not name the limit or was not answered"
app_running || fail "the program went away"

# The program still answers: a real document handed over is opened.
timeout 10 "$exe" "$home/house.txt" 2>>"$home/second.log" || fail "the last launch ended with $?"
waitlog "Opened $home/house.txt" 150 || fail "the document was not opened after the hostile ones"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
[ "$peak" -lt 614400 ] || fail "the program took $peak kB"

# Deep in folders (a folder of a 236-byte name, the path well past 255 bytes): Save As writes the document under
# its whole path; Open opens it from there, and Save after a change (all pasted once
# more) writes that same file, never a file of a name cut short beside it.
long="$home/$(printf 'f%.0s' $(seq 1 236))"
mkdir "$long"
doc="$long/House plan.vrxx"
win_focus "$main"
keys ctrl+shift+s
panel "Save" "$doc"
# The path is typed key by key into the panel: on a loaded machine its last keys and the save take a while.
for _ in $(seq 1 300); do [ -s "$doc" ] && break; sleep 0.1; done
[ -s "$doc" ] || fail "Save As wrote nothing deep in folders"
win_focus "$main"
keys ctrl+o
panel "Open" "$doc"
waitlog "Opened $doc" 300 || fail "the document deep in folders was not opened"
cp "$doc" "$home/before.vrxx"
win_focus "$main"
keys ctrl+a ctrl+c
sleep 0.3
keys ctrl+v
sleep 0.5
keys ctrl+s
for _ in $(seq 1 300); do cmp -s "$doc" "$home/before.vrxx" || break; sleep 0.1; done
cmp -s "$doc" "$home/before.vrxx" && fail "Save did not write the document opened deep in folders"
# The document, its own companions (".House plan.vrxx.vk…") and its lock while it is open only.
others=$(ls -A "$long" | grep -v -x "House plan.vrxx" | grep -v "^\.House plan\.vrxx\.vk[a-z]*$" |
  grep -v -x "\.~lock\.House plan\.vrxx#")
[ -z "$others" ] || fail "Save left other files beside the document: $others"

# Quit: the document is saved, nothing is asked.
win_focus "$main"
keys ctrl+q
app_wait_exit
echo "vornik: pipes, a null byte, a 64 GB document and a 3 GB notebook refused, a document deep in folders saved whole, the program still answering"

#!/usr/bin/env bash
# Files dragged onto the drawing window from the desktop, as a user drags them out of a file manager (the tests'
# drag source, a window of another program, let go by a synthetic release): a document opens; a document cut short
# opens untitled with the message that says so; an OBJ file with a vertex out of range opens with the refusal in
# the notebook's report; a picture, an empty file, random bytes, a folder, a pipe and a loop of links, which the program
# does not open, are refused, the source is told so, and the user is told why in the words Open uses (each message
# answered by a click).
#   file_drop.sh PROGRAM DRAGSOURCE DOCUMENTS
. "$(dirname "$0")/../lib/desktop.sh" "$1"
source_program=$2
data=$3
cp "$data/lattice-and-cube.vrxx" "$home/cube.vrxx"
head -c 7000 "$data/chair-and-table.vrxx" >"$home/chair-cut.vrxx"
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0.5 inf 2\nf 1 2 3\nf 1 2 4\n' >"$home/far.obj"
printf '\x89PNG\r\n\x1a\n' >"$home/picture.png"
: >"$home/empty.vrxx"
head -c 3000 /dev/urandom >"$home/random.vrxx"
mkdir "$home/folder.vrxx"
mkfifo "$home/pipe.vrxx"
ln -s "$home/loop-b.vrxx" "$home/loop.vrxx"
ln -s "$home/loop.vrxx" "$home/loop-b.vrxx"

wm_start
app_start layer-window
read -r dl dt dr db < <(grep -a "^test-hook drawing " "$home/log" | tail -1 | cut -d' ' -f3-)
x=$(((dl + dr) / 3)) y=$(((dt + db) / 2))

drag_file "$home/cube.vrxx" "$x" "$y"
waitlog "^Opened $home/cube.vrxx" 100 || fail "the document dropped on the drawing window was not opened"
[ "$dropped" = "refused" ] && fail "the source was told the opened document was refused"

drag_file "$home/chair-cut.vrxx" "$x" "$y"
modal_wait "vornik" 150
modal_click "vornik" "OK"
waitlog "^Alert: Document cut short — This document is cut short: the file ends before the document does\. .*\[answered: OK" 50 ||
  fail "the document cut short was not told: $(grep -a '^Alert: ' "$home/log" | tail -1)"
waitlog "^Opened $home/chair-cut.vrxx" 100 || fail "the document cut short was not opened as what could be read"

# (Before the OBJ file: its report opens the notebook over the drawing window.)
opened=$(grep -ac "^Opened " "$home/log")
for name in "picture.png:\"picture.png\" is not a document: no reader of the program accepts it. It was not opened." \
            "empty.vrxx:\"empty.vrxx\" is empty: it holds no document. It was not opened." \
            "random.vrxx:\"random.vrxx\" is not a document: no reader of the program accepts it. It was not opened." \
            "folder.vrxx:\"folder.vrxx\" is not a file of documents: it is a folder. It was not opened." \
            "pipe.vrxx:\"pipe.vrxx\" is not a file of documents: it is a pipe. It was not opened." \
            "loop.vrxx:\"loop.vrxx\" is not a file of documents: it is a loop of links (each leads to the next and none to a file). It was not opened."; do
  file=${name%%:*} words=${name#*:}
  told=$(grep -ac "^Alert: " "$home/log")
  drag_file "$home/$file" "$x" "$y"
  [ "$dropped" = "refused" ] || fail "the source was told $file was taken: $dropped"
  modal_wait "vornik" 150 || fail "$file dropped: nothing was said"
  modal_click "vornik" "OK"
  waitlog "^Alert: .* — ${words//./\\.} \[answered: OK" 50 ||
    fail "$file dropped was not told why: $(grep -a '^Alert: ' "$home/log" | tail -1)"
  sleep 0.5
  [ "$(grep -ac "^Alert: " "$home/log")" = $((told + 1)) ] || fail "$file dropped: more than one message"
done
[ "$(grep -ac "^Opened " "$home/log")" = "$opened" ] || fail "a file that is no document was opened"
drag_file "$home/far.obj" "$x" "$y"
modal_wait "vornik" 150
modal_click "vornik" "Cancel"   # the axis question: keep the file's axes
waitlog "^Opened $home/far.obj" 100 || fail "the OBJ file dropped was not opened"
waitlog "test-hook shownpane .*Nodes  4 / 3[|]Faces   1 / 2[|]Vertices refused: 1; faces left out for them: 1[|]" 50 ||
  fail "the report does not count the refused vertex: $(grep -a 'test-hook shownpane' "$home/log" | tail -1)"

app_running || fail "the program went away"
app_quit_discarding
echo "files dropped on the drawing window: opened, cut short told, the OBJ's refusal reported, files that are no document refused and told"

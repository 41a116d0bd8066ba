#!/usr/bin/env bash
# Files dragged onto the drawing window from the desktop, as a user drags them out of a file manager (the tests'
# drag source, a window of another program, let go by a synthetic release): a document opens; a document cut short
# opens untitled with the message that says so; an OBJ file with a vertex out of range opens with the refusal in
# the notebook's report; a picture, which the program does not open, is refused and the source is told so.
#   file_drop.sh PROGRAM DRAGSOURCE DOCUMENTS
. "$(dirname "$0")/../lib/desktop.sh" "$1"
source_program=$2
data=$3
cp "$data/lattice-and-cube.vrxx" "$home/cube.vrxx"
head -c 7000 "$data/chair-and-table.vrxx" >"$home/chair-cut.vrxx"
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0.5 inf 2\nf 1 2 3\nf 1 2 4\n' >"$home/far.obj"
printf '\x89PNG\r\n\x1a\n' >"$home/picture.png"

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
waitlog "^Alert: Vornik — This document is cut short: the file ends before the document does\. .*\[answered: OK" 50 ||
  fail "the document cut short was not told: $(grep -a '^Alert: ' "$home/log" | tail -1)"
waitlog "^Opened $home/chair-cut.vrxx" 100 || fail "the document cut short was not opened as what could be read"

drag_file "$home/far.obj" "$x" "$y"
modal_wait "vornik" 150
modal_click "vornik" "Cancel"   # the axis question: keep the file's axes
waitlog "^Opened $home/far.obj" 100 || fail "the OBJ file dropped was not opened"
waitlog "test-hook shownpane .*Nodes  4 / 3[|]Faces   1 / 2[|]Vertices refused: 1; faces left out for them: 1[|]" 50 ||
  fail "the report does not count the refused vertex: $(grep -a 'test-hook shownpane' "$home/log" | tail -1)"

opened=$(grep -ac "^Opened " "$home/log")
drag_file "$home/picture.png" "$x" "$y"
[ "$dropped" = "refused" ] || fail "the source was told the picture was taken: $dropped"
sleep 1
[ "$(grep -ac "^Opened " "$home/log")" = "$opened" ] || fail "the picture was opened"
app_running || fail "the program went away"
app_quit_discarding
echo "files dropped on the drawing window: opened, cut short told, the OBJ's refusal reported, a picture refused"

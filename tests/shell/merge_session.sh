#!/usr/bin/env bash
# Merging and reorganising as a user does it, under a virtual X display: a document of two boxes is saved with Save
# As (its panel shows the preview the document keeps), then merged into itself from the File menu: the open panel,
# the merge dialog with its layer list, its preview, the first free layer number and its default button. New, then
# the start window's Reorganise moves that document's layers back under new numbers and offers Save As. The model
# (two cube objects "A" and "B" in layer 1, beside the empty layer 0 every opened document has) comes from a document
# opened on the command line; the test hook's log of every layer's counts shows it.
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
window() {  # title pattern, tries of 0.1 s: the first visible window of that title other than the main one
  for _ in $(seq 1 "$2"); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${main:-0}" | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
focusmain() {
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  sleep 0.3
}

cp "$(dirname "$0")/../data/documents/two-boxes.vrxx" "$home/two-boxes.vrxx"
VORNIK_TEST_HOOK=document "$exe" "$home/two-boxes.vrxx" 2>"$home/log" &
pid=$!
waitfor "test-hook ready" 200 || fail "the program did not start"
waitfor "test-hook layers: 0:0/0/0 1:18/12/2/A$" 50 || fail "the document's two boxes are not shown"
main=$(xdotool search --onlyvisible --name "vornik" | head -1)
[ -n "$main" ] || fail "no main window"
focusmain

# Save As: the panel's well shows the preview, fitted into its 164 pixels.
xdotool key ctrl+shift+s
panel=$(window "Save" 50) || fail "the Save As panel did not open"
waitfor "Save panel preview well: 164 x" 30 || fail "the preview well shows no picture"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$home/boxes.vrxx"
xdotool key Return
for _ in $(seq 1 50); do [ -s "$home/boxes.vrxx" ] && break; sleep 0.1; done
[ -s "$home/boxes.vrxx" ] || fail "Save As wrote no document"
sleep 0.5

# File > Merge: the open panel, then the merge dialog.
focusmain
# Merge by its mnemonic in the File menu.
xdotool key alt+f; sleep 0.5
xdotool key m
panel=$(window "Open a document" 50) || fail "File > Merge showed no open panel"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$home/boxes.vrxx"
xdotool key Return
dialog=$(window "^Merge a document$" 50) || fail "the merge dialog did not open"
sleep 0.5
# The first row of the layer list (in the Layers tab the list starts 104 pixels down, 16 across), the empty layer 0,
# then Down to layer 1 with the boxes, then the default button.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + 60)) $((Y + 114)) click 1
sleep 0.5
xdotool key Down
sleep 0.8
# The preview (332 across, 76 down, 300 by 270) draws the chosen layer's boxes.
import -window root "$home/dialog.png" || fail "no screenshot"
inked=$(convert "$home/dialog.png" -crop 296x266+$((X + 334))+$((Y + 78)) +repage -colorspace Gray -threshold 95% \
        -format "%[fx:1-mean]" info:)
awk -v f="$inked" 'BEGIN { exit !(f > 0.002) }' || fail "the merge preview shows nothing (dark part $inked)"
xdotool key Return
waitfor "test-hook layers: 0:0/0/0 1:18/12/2/A 2:18/12/2" 50 || fail "the merge did not bring the boxes in as layer 2"
sleep 0.5
window "^Merge a document$" 5 >/dev/null && fail "the merge dialog stayed open"

# New with the save question answered by saving, then the start window's Reorganise on the recent document: its
# layers move back from layer 7, and the result is saved under a new name.
focusmain
xdotool key ctrl+n
for _ in $(seq 1 20); do
  start=$(window "^New$" 2) && break
  xdotool key Return 2>/dev/null; sleep 0.3  # the save question's default button saves
done
[ -n "$start" ] || fail "New did not show the start window"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$start")"
xdotool mousemove $((X + 442)) $((Y + 434)) click 1
organiser=$(window "^Reorganise the layers$" 50) || fail "Reorganise showed no dialog"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$organiser")"
xdotool mousemove $((X + 200)) $((Y + 398)) click 1 click 1  # the first layer field
xdotool key ctrl+a; xdotool type "7"
# Every layer (the document's empty layer 0, then 1 and 2) by the popup's first item, then the default button.
xdotool mousemove $((X + 160)) $((Y + 364)) click 1; sleep 0.5
xdotool key Return; sleep 0.3
xdotool key Return
waitfor "test-hook layers: 0:0/0/0 7:0/0/0 8:18/12/2/A 9:18/12/2" 50 || fail "the reorganiser did not move the layers to 7, 8 and 9"
panel=$(window "Save" 50) || fail "the reorganised document was not offered to Save As"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$home/reorganised.vrxx"
xdotool key Return
for _ in $(seq 1 50); do [ -s "$home/reorganised.vrxx" ] && break; sleep 0.1; done
[ -s "$home/reorganised.vrxx" ] || fail "the reorganised document was not saved"
echo "Save As showed its preview well, File > Merge brought a layer in, Reorganise moved the layers and saved them"

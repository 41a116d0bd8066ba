#!/usr/bin/env bash
# Clipping files dropped on the layer window from the desktop, as a user drags them out of a file manager, under a
# virtual display with a window manager. The file manager is the tests' drag source (a window of another program
# that drags the files it was given, by a press and a move, through the display's drag and drop). The clipping
# "Door clipping" is what the Mac leaves of a library object dragged out of the desk: its resource fork (beside
# it as "._Door clipping", as copies of Mac files keep it) holds the object "Door", layer 1's lines.
# Dropped on layer 2's icon, the clipping's lines go into layer 2 (one undo step: Ctrl+Z takes them out); dropped
# on the empty desk it lies there as the library object "Door"; on a hidden layer's icon it is taken and changes
# nothing; a plain text file dropped on the desk is refused, the status bar saying it cannot be opened.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/layers.sh"
source_program=$3
layer_session "$2" python3

# The clipping: its data fork the clipping's text, its fork one 'PKOB' resource holding the object's blob.
python3 - "$(dirname "$0")/../documents" "$home" <<'EOF' || fail "the clipping file was not made"
import sys
sys.path.insert(0, sys.argv[1])
import macdocgen
home = sys.argv[2]
blob = open(home + "/door.pkob", "rb").read()
fork = macdocgen.resource_fork([("PKOB", 128, None, blob)])
open(home + "/Door clipping", "wb").write(b"This file contains a Vornik clipping.")
open(home + "/._Door clipping", "wb").write(macdocgen.apple_double(fork))
open(home + "/notes.txt", "w").write("Plain notes, no clipping here.\n")
EOF

icon() { grep "test-hook layer $1 " "$home/log" | tail -1 | sed 's/.* icon \([0-9]*\) \([0-9]*\).*/\1 \2/'; }
nodes_are() { waitlog "^test-hook layers: .*\b$1:$2/" 50; }
wm_start
app_start library-drags "$home/layers.vrx"
standard_perspective
show_layer_window
waitlog "^test-hook layers: 0:[1-9]" 50 || fail "the layers' counts are not logged"
read -r wl wt _ _ <<<"$(grep "test-hook layerwin" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
n1=$(nodes 1); n2=$(nodes 2)

# Onto layer 2's icon: the clipping's lines (layer 1's) go into layer 2.
drag_file "$home/Door clipping" $(icon 2)
nodes_are 2 $((n2 + n1)) || fail "the clipping did not go into layer 2: $(grep '^test-hook layers:' "$home/log" | tail -1)"
# One undo step takes it out again.
win_focus "$main"
keys ctrl+z
nodes_are 2 "$n2" || fail "Ctrl+Z did not take the clipping out of layer 2: $(grep '^test-hook layers:' "$home/log" | tail -1)"

# Onto the empty desk: a library object "Door" lies there.
d0=$(desk_count)
drag_file "$home/Door clipping" $((wl + 360)) $((wt + 40))
desk_count_is $((d0 + 1)) || fail "the clipping dropped on the desk is not there (desk of $(desk_count))"
grep "test-hook deskobject [0-9]* BIBO " "$home/log" | tail -1 | grep -q " name Door$" ||
  fail "the desk's new object is not the clipping's: $(grep 'test-hook deskobject [0-9]* BIBO ' "$home/log" | tail -1)"
shot "$home/desk.png"

# Layer 2 hidden by a shift-click on its icon: the clipping dropped on that icon is taken and changes nothing.
win_focus "$(win_wait "^Layers$")"
xdotool mousemove $(icon 2); sleep 0.3; xdotool keydown shift click 1 keyup shift
waitlog "test-hook layer 2 Roof .* hidden" 50 || fail "the shift-click did not hide layer 2"
drag_file "$home/Door clipping" $(icon 2)
sleep 1
[ "$(nodes 2)" = "$n2" ] || fail "the clipping dropped on the hidden layer 2 changed it: $(grep '^test-hook layers:' "$home/log" | tail -1)"
[ "$(desk_count)" = $((d0 + 1)) ] || fail "the clipping dropped on the hidden layer went onto the desk (desk of $(desk_count))"
grep "test-hook layer 2 " "$home/log" | tail -1 | grep -q " hidden" || fail "the clipping showed the hidden layer 2"

# A plain text file onto the desk: refused, the desk as it was.
drag_file "$home/notes.txt" $((wl + 440)) $((wt + 40))
waitlog "^test-hook status	[0-9]	Cannot open that file$" 30 || fail "the status bar does not say the plain file cannot be opened"
sleep 0.5
[ "$(desk_count)" = $((d0 + 1)) ] || fail "the plain file changed the desk (desk of $(desk_count))"

echo "clipping files: into layer 2 and out by undo, onto the desk, nothing on a hidden layer; a plain file refused"
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit

#!/usr/bin/env bash
# Under a virtual display with a window manager (the shared desktop library), on a fixture document of two unit
# squares side by side, each an object under a root object, all selected by Select All's key (the observing
# "assembly" test hook): the explosion dialog moves the left square by its full offset along x; the isolation of the objects and their sub-objects copies the eight shared
# nodes; the triangulation's question, answered by a click, covers the nodes with six triangles and vectors on
# their edges; the level-curve settings (a plane y = 0.5, no optimisation) and the level curves cut every
# triangle; the wrapping dialog, its start handle dragged in the preview to straight below the centre, puts the
# squares onto a cylinder of radius 2 over a quarter turn, and its face view shows the band in red (a band of no
# height typed first is refused by an alert answered by OK, the dialog left open; Whole mends it). Each step is
# checked through the hook's log; the explosion and the isolation are taken back by Ctrl+Z. Then, in a document
# whose working plane's points are aligned, the level curves along it are refused by an alert answered by OK.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool xwininfo openbox convert; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
wm_start
cp "$(dirname "$0")/../data/documents/two-squares-assembly.vrxx" "$home/assembly.vrxx"
app_start assembly "$home/assembly.vrxx"
waitlog "^Opened " || fail "the program did not open the document"
state() { grep "test-hook assembly:" "$home/log" | tail -1; }
logged() {
  for _ in $(seq 1 80); do case "$(state)" in *"$1"*) return 0 ;; esac; sleep 0.1; done
  fail "no $1: $(state)"
}
. "$(dirname "$0")/dialogs.sh"
undo() { win_focus "$main"; xdotool key ctrl+z; sleep 0.8; }
# Everything selected by Select All's key.
logged "nodes 8 vectors 8 facets 2 objects 3 "
win_focus "$main"
xdotool key ctrl+a
logged "nodes 8 vectors 8 facets 2 objects 3 selected 8"

choose "Construct" "Explode the Objects…"
dialog "Explode"
typein 180 71 "100"
typein 180 101 "0"
typein 180 131 "0"
press "OK"
logged "x0 -2.500 explode 100 0 0"
undo
logged "x0 -1.500"

choose "Construct" "Isolate the Objects and Their Sub-objects"
logged "nodes 16 vectors 16 facets 4 objects 3"
undo
logged "nodes 8 vectors 8 facets 2"
choose "Edit" "Select All"  # the isolation left nothing selected
logged "selected 8"

choose "Construct" "Triangulate the Nodes…"
modal_wait "vornik"
modal_click "vornik" "Facets and Vectors"
logged "nodes 8 vectors 13 facets 6"

choose "Construct" "Level Curve Settings…"
dialog "Level Curves"
typein 220 31 "0.5"
typein 220 61 "1"
typein 220 91 "1"
at 130 127         # planes of constant y
at 30 255          # no optimisation afterwards
press "OK"
choose "Construct" "Level Curves"
logged "nodes 20 vectors 19 facets 6"
logged "selected 8"
# The cuts and the model check after them are one step: one undo gives the triangulated model back, one redo the cut.
win_focus "$main"
keys ctrl+z
logged "nodes 8 vectors 13 facets 6"
keys ctrl+shift+z
logged "nodes 20 vectors 19 facets 6"

choose "Construct" "Wrapping…"
dialog "Wrapping"
at 195 32          # the shape: the cylinder, chosen from the pop-up by the keyboard
xdotool key Down; sleep 0.2; xdotool key Return; sleep 0.4
logged "shape 2"
typein 170 67 "2"
# The start handle of the angular range, dragged from the right of the ring to straight below the centre.
xdotool mousemove $((dx + 485)) $((dy + 110)); sleep 0.3
xdotool mousedown 1; sleep 0.2
for k in 1 2 3 4 5 6 7 8; do xdotool mousemove $((dx + 485 - 55 * k / 8)) $((dy + 110 + 50 * k / 8)); sleep 0.05; done
sleep 0.2
xdotool mouseup 1; sleep 0.5
at 470 31          # the face view: the band of the whole height in red
shot_until '[ "$(count_colour "$home/face.png" $((dx + 380)) $((dy + 60)) 100 100 240 112 112 30)" -gt 2000 ]' "$home/face.png"
red=$(count_colour "$home/face.png" $((dx + 380)) $((dy + 60)) 100 100 240 112 112 30)
[ "$red" -gt 2000 ] || fail "the face view shows no red band ($red pixels)"
# A band of no height typed: OK is refused by an alert, whose OK leaves the dialog open and the model as it was;
# Whole gives the band the whole height again.
before=$(state)
typein 160 285 "0"
press "OK"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "^Alert: Wrapping — The height band is empty: give its two limits different values. \[answered: OK\]" 30 ||
  fail "no alert that the band is empty: $(grep "^Alert:" "$home/log" | tail -1)"
sleep 0.5
grep "^Alert: Wrapping — The height band" "$home/log"
[ "$(modal_closed_count "Wrapping")" = 0 ] || fail "the refusal closed the wrapping dialog"
[ "$(state)" = "$before" ] || fail "the refused wrapping changed the model: $(state)"
at 241 285
press "OK"
# A quarter turn from -90 degrees: x from 0 to 2, y from -2 to 0 (either zero may print as -0.000), z from 0 to 1.
logged "0.000 -2.000 0.000 2.000 "
logged "0.000 1.000 x0"

# The same squares in a document whose working plane's three points are aligned (as an older document may hold
# it): the level curves along the working plane cannot be cut, the alert says why, and its OK leaves the model as
# it was, with no undo step, and the triangulation undone before them can still be redone.
python3 - "$(dirname "$0")/../data/documents/two-squares-assembly.vrxx" "$home/flat-plane.vrxx" <<'PY' || fail "no fixture"
import struct, sys
d = bytearray(open(sys.argv[1], "rb").read())
p = 0
while p + 8 <= len(d):
    n = struct.unpack(">I", d[p + 4:p + 8])[0]
    if d[p:p + 4] == b"PLAN":
        # The first plane's second axis end put on the line of its origin and first axis end.
        x, y, z = struct.unpack(">3f", d[p + 8 + 4 + 56:p + 8 + 4 + 68])
        d[p + 8 + 4 + 68:p + 8 + 4 + 80] = struct.pack(">3f", 2 * x, 2 * y, 2 * z)
    p += 8 + n
open(sys.argv[2], "wb").write(d)
PY
app_quit_discarding
: >"$home/log"
declare -A modal_seen=() modal_closed_seen=()
app_start assembly "$home/flat-plane.vrxx"
waitlog "^Opened " || fail "the program did not open the document of the flat working plane"
logged "nodes 8 vectors 8 facets 2 objects 3 "
win_focus "$main"
xdotool key ctrl+a
logged "selected 8"
# Something to redo: the triangulation undone.
choose "Construct" "Triangulate the Nodes…"
modal_wait "vornik"
modal_click "vornik" "Facets and Vectors"
logged "nodes 8 vectors 13 facets 6"
undo
logged "nodes 8 vectors 8 facets 2 objects 3 selected 8"
before=$(state)
choose "Construct" "Level Curve Settings…"
dialog "Level Curves"
press "Working plane"
press "OK"
modal_closed "Level Curves"
choose "Construct" "Level Curves"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "^Alert: .* — The working plane has no normal (its points are aligned): no level curve was cut. \[answered: OK\]" 30 ||
  fail "no alert that the working plane has no normal: $(grep "^Alert:" "$home/log" | tail -1)"
sleep 1
[ "$(grep -c "^Alert: .* — The working plane has no normal" "$home/log")" = 1 ] || fail "told more than once: $(grep "^Alert" "$home/log")"
[ "$(state)" = "$before" ] || fail "the level curves that could not be cut changed the model: $(state)"
menu_item_enabled Edit "Undo" && fail "the level curves that could not be cut left an undo step"
sleep 0.3
menu_item_enabled Edit "Redo" || fail "the level curves that could not be cut emptied what could be redone"
win_focus "$main"
keys ctrl+shift+z
logged "nodes 8 vectors 13 facets 6"
echo "the explosion, isolation, triangulation, level curves and wrapping ran from their menu items and clicks"

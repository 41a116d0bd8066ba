#!/usr/bin/env bash
# Under a virtual display: with the lower-left square of the test lattice selected, the first item of the Draw menu
# (duplicate and move), chosen from the keyboard, and a click on node 8 must leave the copies selected, a unit square
# with its base node on node 8's place, and the originals where they were.
source "$(dirname "$0")/lattice.sh"
select_square
before=$(logs)
wid=$(xdotool search --onlyvisible --name "vornik" | head -1)
[ -n "$wid" ] || fail "no main window"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.3
xdotool key alt+r; sleep 0.5
xdotool key Return; sleep 0.5
click_at "$x8" "$y8"
log_result "$before" 1
[ "$(selected)" = "11 12 13 14 " ] || fail "after the click the selection is '$(selected)', expected the copies"
p=$(places)
echo "copies at: $p"
# The base node is the square's node 0 at (0, 0): the copy of the square lies from (2, 2) to (3, 3).
[ "$p" = "2,2 2,3 3,2 3,3 " ] || fail "the copies are not the square moved so that its base node lies on node 8: $p"
stop
echo "Draw > Duplicate and move copied the selected square onto node 8 with one click"

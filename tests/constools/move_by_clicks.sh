#!/usr/bin/env bash
# Under a virtual display: with the lower-left square of the test lattice selected, a click on its node 4 (the
# selection cursor starts the direct move there) and a click on node 8's place must move the square so that node 4
# lies there, nothing copied; the same with Option held moves a copy and leaves the square.
source "$(dirname "$0")/lattice.sh"
select_square
before=$(logs)
click_at "$x4" "$y4"
click_at "$x8" "$y8"
log_result "$before" 2
[ "$(selected)" = "0 1 3 4 " ] || fail "after the move the selection is '$(selected)', expected the moved square"
p=$(places)
echo "moved to: $p"
[ "$p" = "1,1 1,2 2,1 2,2 " ] || fail "the square is not where the two clicks moved it: $p"

# Option (Alt) held on the click on node 4, now at (2, 2); then (3, 3)'s place, one lattice step up and right.
before=$(logs)
xdotool mousemove "$x8" "$y8"; sleep 0.3
xdotool keydown alt; sleep 0.1
xdotool click 1; sleep 0.1
xdotool keyup alt; sleep 0.5
click_at $((x8 + x8 - x4)) $((y8 + y8 - y4))
log_result "$before" 2
[ "$(selected)" = "11 12 13 14 " ] || fail "after the Option move the selection is '$(selected)', expected the copies"
p=$(places)
echo "copies at: $p"
[ "$p" = "2,2 2,3 3,2 3,3 " ] || fail "the copies are not the square moved by the clicks: $p"
stop
echo "a click on a selected node and one more moved the selection; with Option held they moved a copy"

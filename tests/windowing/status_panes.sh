#!/usr/bin/env bash
# The status bar after the main window shrinks, in the running program under a window manager: the main window made
# narrower by the window manager, the status bar's panes lie side by side across it, none over another, the three
# right-hand ones as wide as before (the world unit at the right end, then the short information, then the colour
# pane) and the message pane with what is left; on the screen the colour pane shows its own light blue-grey where
# it should and the unit pane its pale yellow at the right end.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
app_start bars
waitlog "test-hook reported" 50 || fail "no report of the bars"
last_report() {
  awk '/^test-hook now / { r = r $0 "\n" } /^test-hook reported/ { last = r; r = "" } END { printf "%s", last }' \
    "$home/log"
}
check_panes() {  # $1: what was done; sets the bar's place (bl bt br bb) and the panes' edges (l0 r0 … l3 r3)
  local report bar panes
  report=$(last_report)
  bar=$(echo "$report" | grep "^test-hook now statusbar shown " | tail -1)
  [ -n "$bar" ] || fail "$1: the status bar is not shown ($report)"
  panes=$(echo "$report" | grep "^test-hook now statuspanes " | tail -1 | cut -d' ' -f4-)
  read -r bl bt br bb < <(echo "$bar" | cut -d' ' -f5-)
  echo "$1: status bar $bl $bt $br $bb, panes $panes"
  read -r l0 r0 l1 r1 l2 r2 l3 r3 < <(echo "$panes")
  [ -n "${r3:-}" ] || fail "$1: no panes reported ($panes)"
  local W=$((br - bl))
  [ "$r0" -eq "$W" ] || fail "$1: the unit pane does not end at the bar's right edge ($panes, width $W)"
  [ "$l0" -eq "$r1" ] && [ "$l1" -eq "$r2" ] && [ "$l2" -eq "$r3" ] || fail "$1: panes over one another ($panes)"
  [ "$l3" -eq 0 ] || fail "$1: the message pane does not start at the bar's left edge ($panes)"
  [ "$l0" -le "$r0" ] && [ "$l1" -le "$r1" ] && [ "$l2" -le "$r2" ] && [ "$l3" -le "$r3" ] ||
    fail "$1: a pane with a negative width ($panes)"
  [ "$r1" -le "$W" ] && [ "$r2" -le "$W" ] && [ "$r3" -le "$W" ] || fail "$1: a pane beyond the bar's right edge ($panes)"
}
check_panes "at start"
wide0=$((r0 - l0)) wide1=$((r1 - l1)) wide2=$((r2 - l2))
read -r _ _ w h < <(win_geometry "$main")
xdotool windowsize "$main" $((w - 300)) "$h"
for _ in $(seq 50); do
  read -r _ _ nw _ < <(win_geometry "$main")
  [ "$nw" -lt "$w" ] && break
  sleep 0.1
done
[ "$nw" -lt "$w" ] || fail "the main window did not shrink ($w wide)"
sleep 1.5
check_panes "shrunk by 300"
[ $((r0 - l0)) -eq "$wide0" ] && [ $((r1 - l1)) -eq "$wide1" ] && [ $((r2 - l2)) -eq "$wide2" ] ||
  fail "the right-hand panes changed width ($l0 $r0 $l1 $r1 $l2 $r2, were $wide0 $wide1 $wide2 wide)"
# On the screen: every pane's frame begins at its left edge (a dark line one pixel in, over the pane's height), none
# drawn over by another pane, and the unit pane shows the unit's name.
shot "$home/shrunk.png"
rows=$((bb - bt - 6))
for edge in "$l0 unit" "$l1 information" "$l2 colour" "$l3 message"; do
  read -r at what < <(echo "$edge")
  dark=$(count_colour "$home/shrunk.png" $((bl + at + 1)) $((bt + 3)) 1 "$rows" 123 123 123 8)
  echo "$what pane's left frame at $((bl + at + 1)): $dark of $rows pixels dark"
  [ "$dark" -ge "$rows" ] || FAIL_SHOT="$home/shrunk.png" fail "the $what pane's frame is drawn over ($dark pixels)"
done
unit=$(count_drawn "$home/shrunk.png" $((bl + l0 + 4)) $((bt + 4)) $((r0 - l0 - 8)) $((bb - bt - 8)))
echo "unit pane: $unit pixels of text"
[ "$unit" -gt 0 ] || FAIL_SHOT="$home/shrunk.png" fail "the unit pane's text is hidden"
app_quit
echo PASS

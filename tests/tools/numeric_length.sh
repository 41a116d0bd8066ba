#!/usr/bin/env bash
# The vector of a typed length as a user meets it, under a virtual display with a window manager: the lattice with
# two vectors, the tool's toolbar button, the vector (0,0)-(2,0) picked by its two nodes. The length window shows
# the present length; its Information box opens the pane under the buttons, the window growing by 69 pixels and the
# pane's text drawn in the new strip; a second click closes it and the window shrinks back. Opened again, a length of
# 3 typed and OK clicked moves the second node to (3,0), the first staying.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
. "$(dirname "$0")/../lib/tools_hook.sh" tools documents/lattice-two-vectors.vrxx length-bar.env
nodes() { grep "test-hook nodes:" "$home/log" | tail -1; }

b=$(grep "test-hook button 621 " "$home/log" | tail -1 | cut -d' ' -f4-)
[ -n "$b" ] || fail "no button of the vector of a typed length on screen"
raise_bars
# shellcheck disable=SC2086
xdotool mousemove $b; sleep 0.3; xdotool click 1; sleep 0.5
point_at 0 0; xdotool click 1; sleep 0.5
point_at 2 0; xdotool click 1; sleep 0.5
modal_wait "Vector Length"
[ -n "$modal" ] || fail "the length window is not on screen"
read -r wx wy ww wh < <(win_geometry "$modal")
grep -qP "^test-hook modalbutton\tVector Length\tInformation\tenabled\t" "$home/log" ||
  fail "the length window has no Information box"

# Closed, the strip under the window is not the window's; opened, it holds the pane's text.
win_focus "$modal"
sleep 0.3
modal_click "Vector Length" "Information"
height() { win_geometry "$modal" | cut -d' ' -f4; }
wait_until '[ "$(height)" -eq $((wh + 69)) ]' 50
shot_until '[ "$(count_drawn "$home/open.png" $((wx + 20)) $((wy + wh + 2)) $((ww - 40)) 50)" -gt 300 ]' "$home/open.png"
read -r _ _ _ open_h < <(win_geometry "$modal")
[ "$open_h" -eq $((wh + 69)) ] || fail "the Information box made the window $open_h high, not $((wh + 69))"
text=$(count_drawn "$home/open.png" $((wx + 20)) $((wy + wh + 2)) $((ww - 40)) 50)
modal_click "Vector Length" "Information"
wait_until '[ "$(height)" -eq "$wh" ]' 50
read -r _ _ _ closed_h < <(win_geometry "$modal")
[ "$closed_h" -eq "$wh" ] || fail "closing the pane left the window $closed_h high, not $wh"
shot_until '[ "$(region_diff "$home/open.png" "$home/closed.png" $((wx + 20)) $((wy + wh + 2)) $((ww - 40)) 50)" -gt 300 ]' "$home/closed.png"
changed=$(region_diff "$home/open.png" "$home/closed.png" $((wx + 20)) $((wy + wh + 2)) $((ww - 40)) 50)
echo "information pane: $text pixels of text, $changed changed when it closed"
[ "$text" -gt 300 ] && [ "$changed" -gt 300 ] ||
  fail "the information pane shows no text ($text pixels drawn, $changed changed when it closed)"

# Opened again, the pane stays out of the way of the length and the buttons.
modal_click "Vector Length" "Information"
sleep 0.4
win_focus "$modal"
win_click "$modal" 230 63  # the new length
keys ctrl+a
xdotool type --delay 30 "3"; sleep 0.2
modal_click "Vector Length" "OK"
modal_closed "Vector Length" || fail "OK did not close the length window"
for _ in $(seq 1 30); do nodes | grep -qF "(3.000,0.000)" && break; sleep 0.1; done
nodes | grep -qF "(3.000,0.000)" || fail "the typed length did not move the second node to (3,0): $(nodes)"
nodes | grep -qF "(0.000,0.000)" || fail "the first node moved: $(nodes)"
keys Escape
echo "the length window's information pane opens and closes with its box, and the typed length is applied"

#!/usr/bin/env bash
# The sun study in the running program under a window manager: a date and an hour typed, then a city chosen (its
# name typed and Return), keep the typed date and hour: Apply puts the sun at that hour.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
field() {   # window x y text
  win_click "$1" "$2" "$3"
  keys ctrl+a
  xdotool type --delay 30 "$4"
  sleep 0.2
}
wm_start
app_start view-log
menu_choose "Window" "=tHel"
modal_wait "Sun study"
bar=$(win_wait "^Sun study$")
xdotool windowmove "$bar" 1210 300
sleep 0.5
field "$bar" 100 19 "2010-06-21"
field "$bar" 245 19 "09:00:00"
field "$bar" 150 104 "paris"
keys Return
sleep 0.5
win_click "$bar" 335 423   # Apply
waitlog "test-hook sun: .* hour 9:00 .* place 48\.[0-9]* 2\.[0-9]*" 50 ||
  fail "the city discarded the typed hour: $(grep "test-hook sun:" "$home/log" | tail -1)"
app_quit
echo PASS

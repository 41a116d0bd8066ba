#!/usr/bin/env bash
# The sun study in the running program under a window manager: a date and an hour typed, then a city chosen (its
# name typed and Return), keep the typed date and hour: Apply puts the sun at that hour. The program quit and
# started again, the sun study's City box shows the city that was kept.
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
mark=$(wc -l <"$home/log")
since() { tail -n +"$mark" "$home/log" | grep -a "test-hook sun:" | tail -1; }
app_start view-log
sleep 2
since | grep -q " city " || menu_choose "Window" "=tHel"
for _ in $(seq 1 50); do since | grep -q " city .* place 48\.[0-9]* 2\.[0-9]*" && break; sleep 0.1; done
sleep 1
echo "$(since)"
since | grep -q " place 48\.[0-9]* 2\.[0-9]*" || fail "the sun study did not keep its place"
since | grep -q " city Paris ; place " || fail "the City box does not show the kept city"
app_quit
echo PASS

#!/usr/bin/env bash
# The splash window as a user meets it, under a window manager: it comes up in the middle of the screen while the
# program starts, shows the splash picture with the version and build (the same three lines in the log), and is gone
# once the main window is ready. Holding Alt (Option) while the program starts leaves it out.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

wm_start
"$exe" 2>>"$home/log" &
pid=$!
waitlog "^Build [0-9]" 100 || fail "the splash's information was not written"
shot "$home/splash.png"
for line in "^Vornik 1\.0, modelling and drafting$" "^(1\.00)$" "^Build 1 - Standard$"; do
  grep -q "$line" "$home/log" || fail "the splash's text has no line $line"
done
# Nothing of another system's drawing ("QuartzGL OFF").
grep -q "Quartz" "$home/log" && fail "the splash's text speaks of Quartz: $(grep Quartz "$home/log")"
# The splash picture's dark blue letters in the middle of the screen (the window fades from there on).
read -r sw sh < <(xdotool getdisplaygeometry)
blue=$(count_colour "$home/splash.png" $((sw / 2 - 200)) $((sh / 2 - 180)) 400 240 29 53 87 80)
[ "$blue" -gt 300 ] || fail "the splash picture was not on the screen ($blue pixels of its letters)"
waitlog "Main window shown" 200 || fail "the program did not start"
main=$(win_wait "$main_title")
shot "$home/ready.png"
left=$(count_colour "$home/ready.png" $((sw / 2 - 200)) $((sh / 2 - 180)) 400 240 29 53 87 24)
[ "$left" -lt 50 ] || fail "the splash was still shown with the main window ready ($left pixels)"
app_quit

# Alt held: no splash.
: >"$home/log"
xdotool keydown alt
"$exe" 2>>"$home/log" &
pid=$!
waitlog "Main window shown" 200 || { xdotool keyup alt; fail "the program did not start with Alt held"; }
xdotool keyup alt
grep -q "^Build [0-9]" "$home/log" && fail "the splash came with Alt held"
main=$(win_wait "$main_title")
app_quit
echo "the splash came and went, and Alt left it out"

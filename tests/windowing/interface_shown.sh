#!/usr/bin/env bash
# The running program starts with its default arrangement: the toolbars docked, the dialog bars (snap options,
# stamp, quick dialogs) and the status bar shown, checked on a screenshot of the virtual display. Then the
# environment commands are chosen from the Window menu by clicks: save as the standard arrangement, the status bar
# off, and the standard arrangement back (with its status bar), each checked on the screen.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool import convert openbox; do command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"; done
unset QT_QPA_PLATFORM
wait_for() { waitlog "$1" 200; }
# The pixels of a rectangle (left top right bottom) that are neither white nor black: drawn content.
drawn() {
  convert "$1" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -fuzz 8% -fill black -opaque white \
    -colorspace Gray -threshold 1% -format "%[fx:round(w*h*mean)]" info:
}
# The pale yellow of the status bar's panes (0xFFFF, 0xFFFF, 0x8CCC) in a rectangle.
yellow() {
  convert "$1" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -fuzz 6% -fill black -opaque white \
    -fill white -opaque "#FFFF8C" -fill black +opaque white -colorspace Gray -format "%[fx:round(w*h*mean)]" info:
}
rect() { grep "test-hook $1" "$home/log" | tail -1 | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}'; }

wm_start
app_start interface
sleep 0.5
import -window root "$home/shot1.png" || fail "no screenshot"
for id in 1401 1201 1706; do
  line=$(grep "test-hook bar $id " "$home/log" | head -1)
  [ -n "$line" ] || fail "dialog bar $id was not made"
  echo "$line" | grep -q " shown " || fail "dialog bar $id is not shown"
  set -- $(rect "bar $id ")
  n=$(drawn "$home/shot1.png" "$1" "$2" "$3" "$4")
  echo "bar $id at $*: $n drawn pixels"
  [ "$n" -gt 100 ] || fail "dialog bar $id shows nothing on the screen ($n)"
done
grep -q "test-hook statusbar shown" "$home/log" || fail "no status bar"
set -- $(rect "statusbar shown")
status="$*"
y=$(yellow "$home/shot1.png" $status)
echo "status bar at $status: $y pale yellow pixels"
[ "$y" -gt 200 ] || fail "the status bar's panes are not on the screen ($y)"
# The docked toolbars' icons above the bars (the standard toolbar at the top left of the main window).
eval "$(xdotool getwindowgeometry --shell "$main")"
icons=$(convert "$home/shot1.png" -crop "240x50+$((X + 4))+$Y" +repage -colorspace HSL -channel G -separate +channel \
  -threshold 25% -format "%[fx:round(w*h*mean)]" info:)
echo "toolbar icon pixels: $icons"
[ "$icons" -gt 300 ] || fail "the toolbars are not docked ($icons)"

# The environment commands from the Window menu.
win_focus "$main"
menu_choose "Window" "=envS"
for _ in $(seq 1 50); do [ -f "$home/data/vornik/Standard.env" ] && break; sleep 0.1; done
win_focus "$main"
menu_choose "Window" "=sbTG"
wait_for "test-hook statusbar hidden" || fail "the status bar command did not hide it"
sleep 0.5
import -window root "$home/shot2.png"
y=$(yellow "$home/shot2.png" $status)
echo "status bar hidden: $y pale yellow pixels"
[ "$y" -lt 20 ] || fail "the status bar is still on the screen ($y)"
[ -f "$home/data/vornik/Standard.env" ] || fail "save as the standard arrangement wrote nothing"
head -c 4 "$home/data/vornik/Standard.env" | grep -q VREV || fail "Standard.env is no environment file"
shown=$(grep -c "test-hook statusbar shown" "$home/log")
win_focus "$main"
menu_choose "Window" "=envt"
for _ in $(seq 1 50); do [ "$(grep -c "test-hook statusbar shown" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
sleep 0.5
import -window root "$home/shot3.png"
y=$(yellow "$home/shot3.png" $status)
echo "standard arrangement back: $y pale yellow pixels"
[ "$y" -gt 200 ] || fail "the standard arrangement's status bar is not back ($y)"
grep "test-hook statusbar " "$home/log" | tail -1 | grep -q "test-hook statusbar shown" ||
  fail "the standard arrangement has no status bar"
app_quit
[ -f "$home/data/vornik/UserEnvV19_00.env" ] || fail "the arrangement was not saved at quit"
echo "vornik: default arrangement shown and the environment commands run from the menus"

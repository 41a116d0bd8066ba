#!/usr/bin/env bash
# The running program shows its default toolbars docked along the top and the left of its main window: a
# screenshot of the virtual display is checked for the toolbars' icons in the two docks.
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; exit 1; }

"$exe" 2>"$home/log" &
pid=$!
for _ in $(seq 1 200); do grep -q "Main window shown" "$home/log" && break; sleep 0.1; done
grep -q "Main window shown" "$home/log" || fail "no main window"
sleep 1.5
wid=$(xdotool search --onlyvisible --name "vornik" | head -1)
[ -n "$wid" ] || fail "no main window found"
eval "$(xdotool getwindowgeometry --shell "$wid")"
import -window root "$home/shot.png" || fail "no screenshot"
# The content starts below the menu bar: the top dock is the first band of toolbar grey below it.
count() {  # geometry: the coloured pixels (icons; the docks are grey and the drawing area black) in that part
  convert "$home/shot.png" -crop "$1" +repage -colorspace HSL -channel G -separate +channel -threshold 25% \
    -format "%[fx:round(w*h*mean)]" info:
}
# Below the menu bar: the standard toolbar then the view toolbar in the top dock, the tools down the left dock.
standard=$(count "240x50+$((X + 4))+$Y")
view=$(count "180x50+$((X + 260))+$Y")
left=$(count "28x250+$X+$((Y + 60))")
echo "icon pixels: standard $standard, view $view, tools $left"
[ "$standard" -gt 300 ] || fail "the standard toolbar's icons are not in the top dock ($standard)"
[ "$view" -gt 300 ] || fail "the view toolbar's icons are not in the top dock ($view)"
[ "$left" -gt 300 ] || fail "the tools toolbar's icons are not in the left dock ($left)"
# Nothing coloured beyond the toolbars: the right part of the top band is bare dock.
rest=$(count "300x20+$((X + 700))+$((Y + 25))")
[ "$rest" -lt 20 ] || fail "coloured pixels where no toolbar is ($rest)"
kill $pid
wait $pid 2>/dev/null
pid=""
echo "vornik: default toolbars docked with their icons"

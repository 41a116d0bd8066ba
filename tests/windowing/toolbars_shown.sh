#!/usr/bin/env bash
# The running program shows its default toolbars docked along the top and the left of its main window: a
# screenshot of the virtual display is checked for the toolbars' icons in the two docks, and for a few known icons
# of the rendered stock, pixel for pixel.
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; } >&2; exit 1; }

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

# The icons are those of the rendered stock: a few known ones are found pixel for pixel in their docks, in the
# order of their toolbars.
stock=$(dirname "$exe")/resources/icons/icons.png
[ -f "$stock" ] || fail "no rendered icon stock at $stock"
convert "$home/shot.png" -crop "900x60+$X+$Y" +repage "$home/top.png"
convert "$home/shot.png" -crop "40x700+$X+$((Y + 30))" +repage "$home/left.png"
# find DOCK ICON: where the icon's 22 x 22 picture, taken from the stock over the toolbars' grey, lies in the
# dock's band; fails unless it is there with at most 4 pixels off by more than 3 %.
find() {
  local n=$(($2 - 1)) out
  convert "$stock" -crop "22x22+$((n % 30 * 23 + 1))+$((n / 30 * 23 + 1))" +repage -background '#dedede' -flatten \
    "$home/icon.png"
  out=$(compare -metric AE -fuzz 3% -subimage-search "$home/$1.png" "$home/icon.png" null: 2>&1)
  local diff=${out%% *}
  [ "${diff%.*}" -le 4 ] 2>/dev/null || fail "icon $2 is not in the $1 dock ($out)"
  echo "${out##*@ }"
}
# The standard toolbar: new, open, save; the view toolbar: zoom in, zoom out; the left dock: a view, a drawing tool.
new=$(find top 1) && open=$(find top 2) && save=$(find top 3) && zin=$(find top 16) && zout=$(find top 17) &&
  front=$(find left 30) && poly=$(find left 108) || exit 1
echo "icons found: new $new, open $open, save $save, zoom in $zin, zoom out $zout, front $front, polygon $poly"
x() { echo "${1%,*}"; }
y() { echo "${1#*,}"; }
[ "$(y "$new")" = "$(y "$open")" ] && [ "$(y "$new")" = "$(y "$zout")" ] || fail "the top icons are not on one row"
[ $(($(x "$open") - $(x "$new"))) -eq 24 ] && [ $(($(x "$save") - $(x "$open"))) -eq 24 ] ||
  fail "new, open and save are not side by side"
[ $(($(x "$zout") - $(x "$zin"))) -eq 24 ] && [ "$(x "$zin")" -gt "$(x "$save")" ] || fail "the zoom icons are misplaced"
[ "$(x "$front")" = "$(x "$poly")" ] && [ "$(y "$poly")" -gt "$(y "$front")" ] || fail "the left dock's icons are misplaced"
kill $pid
wait $pid 2>/dev/null
pid=""
echo "vornik: default toolbars docked with the icons of the stock"

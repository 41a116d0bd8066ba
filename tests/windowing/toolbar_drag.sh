#!/usr/bin/env bash
# Toolbars rearranged with the mouse in the running program. With the customisation dialog open (from its menu
# item), a button of the standard toolbar is dragged onto the tools toolbar and a button of the dialog's icon area
# onto the view toolbar; after the dialog is closed, the view toolbar is dragged by one of its buttons to the right
# edge, where it docks. Each step is checked in the program's report and on a screenshot, and the arrangement is
# still there after quitting and starting again.
. "$(dirname "$0")/../lib/menu_pick.sh"
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"*; exit 1; }
reports() { grep -c "test-hook reported" "$1"; }
wait_for() { for _ in $(seq 1 200); do grep -q "$2" "$1" && return 0; sleep 0.1; done; return 1; }
# Waits for a report after the n-th one.
wait_report() { for _ in $(seq 1 100); do [ "$(reports "$1")" -gt "$2" ] && return 0; sleep 0.1; done; return 1; }
# A toolbar's last line: count, left, top, right, bottom, side, "ids", its command ids.
bar() { grep "test-hook now toolbar $2 " "$1" | tail -1 | cut -d' ' -f5-; }
ids() { bar "$1" "$2" | cut -d' ' -f8-; }
# The coloured (saturated) pixels of a rectangle (left top right bottom): icons.
icons() {
  convert "$1" -crop "$(($4 - $2 + 1))x$(($5 - $3 + 1))+$2+$3" +repage -colorspace HSL -channel G -separate +channel \
    -threshold 25% -format "%[fx:round(w*h*mean)]" info:
}
# Presses at one point, moves there in steps, lets go.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.2
  for i in $(seq 1 24); do
    xdotool mousemove $(($1 + ($3 - $1) * i / 24)) $(($2 + ($4 - $2) * i / 24))
    sleep 0.04
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.8
}

VORNIK_TEST_HOOK=toolbar-drag "$exe" 2>"$home/log" &
pid=$!
wait_for "$home/log" "test-hook ready" || fail "the program did not come up"
# Window > Customise the toolbars, by clicks.
menu_pick "$home/log" Window tcus || fail "the Window menu or its customisation item is not shown"
wait_for "$home/log" "test-hook customising yes" || fail "the customisation dialog did not open from its menu item"
sleep 0.5
set -- $(bar "$home/log" Standard)
sleft=$2 stop=$3
set -- $(bar "$home/log" Tools)
tleft=$2 ttop=$3
tools_before=$(ids "$home/log" Tools)
# The standard toolbar's second button (Open, 301) onto the tools toolbar, past the middle of its first button.
n=$(reports "$home/log")
drag $((sleft + 36)) $((stop + 12)) $((tleft + 12)) $((ttop + 40))
wait_report "$home/log" "$n" || fail "nothing changed after the first drag"
echo "standard: $(ids "$home/log" Standard)"
echo "tools: $(ids "$home/log" Tools)"
[ "$(ids "$home/log" Tools)" = "$(echo "$tools_before" | sed 's/^323 /323 301 /')" ] ||
  fail "the tools toolbar did not take the button in second place: $(ids "$home/log" Tools)"
case " $(ids "$home/log" Standard) " in *" 301 "*) fail "the standard toolbar kept the button";; esac

# The third button of the icon area (Save, 302, of the first class) onto the view toolbar's first button.
set -- $(grep "test-hook control Icon " "$home/log" | tail -1 | cut -d' ' -f4-)
ix=$(($1 + 4 + 2 * 23 + 11)) iy=$(($2 + 4 + 11))
set -- $(bar "$home/log" View)
vleft=$2 vtop=$3
n=$(reports "$home/log")
drag $ix $iy $((vleft + 5)) $((vtop + 12))
wait_report "$home/log" "$n" || fail "nothing changed after the drag from the icon area"
echo "view: $(ids "$home/log" View)"
set -- $(ids "$home/log" View)
[ "$1" = 302 ] || fail "the view toolbar did not take the icon area's button first: $*"
import -window root "$home/custom.png" || fail "no screenshot"
set -- $(bar "$home/log" Tools)
t1=$(icons "$home/custom.png" $2 $(($3 + 24)) $4 $(($3 + 47)))
echo "the tools toolbar's second button: $t1 icon pixels"
[ "$t1" -gt 20 ] || fail "the tools toolbar's new button is not drawn ($t1)"

# Closed; then the view toolbar pulled by its last button to the right edge of the main window.
set -- $(grep "test-hook control OK__ " "$home/log" | tail -1 | cut -d' ' -f4-)
n=$(reports "$home/log")
xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)) click 1
sleep 0.5
wait_report "$home/log" "$n" || fail "the dialog did not close"
[ "$(grep "test-hook customising" "$home/log" | tail -1)" = "test-hook customising no" ] || fail "the dialog is still open"
set -- $(bar "$home/log" View)
vleft=$2 vtop=$3 vright=$4 vbottom=$5
set -- $(grep "test-hook main " "$home/log" | tail -1 | cut -d' ' -f3-)
mright=$3 mmid=$((($2 + $4) / 2))
import -window root "$home/before.png"
top_before=$(icons "$home/before.png" $vleft $vtop $vright $vbottom)
n=$(reports "$home/log")
drag $((vright - 12)) $((vtop + 12)) $((mright - 6)) $mmid
wait_report "$home/log" "$n" || fail "nothing changed after the toolbar drag"
set -- $(bar "$home/log" View)
echo "view toolbar now: $*"
[ "$6" = right ] || fail "the view toolbar is not docked at the right: $*"
[ "$4" -ge $((mright - 2)) ] || fail "the view toolbar is not at the right edge ($4, edge $mright)"
sleep 0.3
import -window root "$home/after.png"
right_now=$(icons "$home/after.png" $2 $3 $4 $5)
top_now=$(icons "$home/after.png" $vleft $vtop $vright $vbottom)
echo "view toolbar: $top_before icon pixels at the top before, $top_now after; $right_now at the right"
[ "$right_now" -gt 200 ] || fail "the right edge shows no toolbar ($right_now)"
[ "$top_now" -lt $((top_before / 4)) ] || fail "the top still shows the view toolbar ($top_now)"
tools_after=$(ids "$home/log" Tools) view_after=$(ids "$home/log" View)

kill $pid
wait $pid 2>/dev/null
pid=""
[ -f "$home/data/vornik/UserEnvV19_00.env" ] || fail "the arrangement was not saved at quit"

VORNIK_TEST_HOOK=toolbar-report "$exe" 2>"$home/log2" &
pid=$!
wait_for "$home/log2" "test-hook ready" || fail "the program did not come up again"
set -- $(bar "$home/log2" View)
[ "$6" = right ] || fail "after a restart the view toolbar is not at the right: $*"
[ "$(ids "$home/log2" View)" = "$view_after" ] || fail "after a restart the view toolbar holds $(ids "$home/log2" View)"
[ "$(ids "$home/log2" Tools)" = "$tools_after" ] || fail "after a restart the tools toolbar holds $(ids "$home/log2" Tools)"
sleep 0.5
import -window root "$home/again.png"
again=$(icons "$home/again.png" $2 $3 $4 $5)
echo "after a restart: $again icon pixels at the right"
[ "$again" -gt 200 ] || fail "after a restart the right edge shows no toolbar ($again)"
kill $pid
wait $pid 2>/dev/null
pid=""
echo "vornik: buttons dragged between toolbars and a toolbar dragged to a dock edge are shown and kept"

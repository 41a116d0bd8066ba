#!/usr/bin/env bash
# The customisation dialog opened from its menu item in the running program: a button of the first class is
# chosen in its list and added to the standard toolbar with the dialog's Add button, the dialog is closed, and the
# toolbar shows one button more on the screen. After quitting and starting again the button is still there.
. "$(dirname "$0")/../lib/menu_pick.sh"
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"*; exit 1; }
wait_for() { for _ in $(seq 1 200); do grep -q "$2" "$1" && return 0; sleep 0.1; done; return 1; }
# The standard toolbar's line of a log: button count, left, top, right, bottom, then its command ids.
standard() { grep "test-hook $2 toolbar Standard " "$1" | tail -1 | cut -d' ' -f5-; }
# The coloured (saturated) pixels of a rectangle (left top right bottom): the toolbar's icons, faded ones too.
icons() {
  convert "$1" -crop "$(($4 - $2 + 1))x$(($5 - $3 + 1))+$2+$3" +repage -colorspace HSL -channel G -separate +channel \
    -threshold 10% -format "%[fx:round(w*h*mean)]" info:
}
centre() { grep "test-hook control $2 " "$1" | tail -1 | awk '{print int(($4 + $6) / 2), int(($5 + $7) / 2)}'; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }

VORNIK_TEST_HOOK=toolbar-custom "$exe" 2>"$home/log" &
pid=$!
wait_for "$home/log" "test-hook ready" || fail "the program did not come up"
sleep 0.3
import -window root "$home/before.png" || fail "no screenshot"
set -- $(standard "$home/log" start)
count=$1 left=$2 top=$3 right=$4 bottom=$5
shift 6
before_ids="$*"
before=$(icons "$home/before.png" $left $top $right $bottom)
echo "standard toolbar: $count buttons at $left $top $right $bottom, $before icon pixels"
[ "$before" -gt 200 ] || fail "the standard toolbar shows no icons ($before)"

# Window > Customise the toolbars, by clicks.
menu_pick "$home/log" Window tcus || fail "the Window menu or its customisation item is not shown"
wait_for "$home/log" "test-hook dialog open" || fail "the customisation dialog did not open from its menu item"
sleep 0.3
# The class's buttons: the row of the twelfth (below the ones the standard toolbar holds already).
set -- $(grep "test-hook control Btns " "$home/log" | tail -1 | cut -d' ' -f4-)
click $(($1 + 40)) $(($2 + 9 + 14 * 11))
click $(centre "$home/log" Add_)
click $(centre "$home/log" OK__)
wait_for "$home/log" "test-hook dialog closed" || fail "the dialog did not close"
sleep 0.5
import -window root "$home/after.png"
set -- $(standard "$home/log" after)
[ "$1" -eq $((count + 1)) ] || fail "the standard toolbar has $1 buttons, not $((count + 1))"
aright=$4
shift 6
after_ids="$*"
echo "after: $after_ids (was $before_ids)"
[ "$aright" -gt $((right + 15)) ] || fail "the standard toolbar did not grow ($right -> $aright)"
after=$(icons "$home/after.png" $left $top $aright $bottom)
echo "standard toolbar after: right edge $aright, $after icon pixels"
[ "$after" -gt $((before + 20)) ] || fail "the new button is not on the screen ($before -> $after)"

kill $pid
wait $pid 2>/dev/null
pid=""
[ -f "$home/data/vornik/UserEnvV19_00.env" ] || fail "the arrangement was not saved at quit"

VORNIK_TEST_HOOK=toolbars "$exe" 2>"$home/log2" &
pid=$!
wait_for "$home/log2" "test-hook ready" || fail "the program did not come up again"
sleep 0.5
import -window root "$home/again.png"
set -- $(standard "$home/log2" start)
shift 6
[ "$*" = "$after_ids" ] || fail "after a restart the standard toolbar holds $*, not $after_ids"
again=$(icons "$home/again.png" $left $top $aright $bottom)
echo "after a restart: $again icon pixels"
[ "$again" -gt $((before + 20)) ] || fail "after a restart the new button is not on the screen ($again)"
kill $pid
wait $pid 2>/dev/null
pid=""
echo "vornik: a button added by the customisation dialog is shown and kept across a restart"

# Sourced by the modelling scripts run under a virtual display: starts openbox and vornik with the "sweep-profile"
# test hook, draws a unit square from (1,0) to (2,1) with the rectangle tool (its corners snap to two lone nodes)
# and selects it with a zone, then takes a screenshot "before". Helpers: the last logged state of the layer and a
# wait for it, screenshots and the pixels that changed around a point, a menu item chosen from the keyboard by its
# command, and clicks and typing at points of a dialog's content. $1 is the program.
set -u
exe=$1
home=$(mktemp -d)
pid=""
wm=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; [ -n "$wm" ] && kill $wm 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
export VORNIK_TEST_HOOK=sweep-profile
unset QT_QPA_PLATFORM
for tool in xdotool xwininfo openbox import compare; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
fail() { echo "FAIL: $*"; echo "--- log"; grep -v "menu target" "$home/log" | tail -40; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5
"$exe" 2>"$home/log" &
pid=$!
for _ in $(seq 1 300); do
  grep -q "test-hook ready" "$home/log" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q "test-hook ready" "$home/log" || fail "the test hook did not run"
pos() { grep "test-hook $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep 0.4; }
solid() { grep "test-hook solid:" "$home/log" | tail -1; }
# Waits until the last logged state of the layer starts with the given counts.
waitsolid() {
  for _ in $(seq 1 80); do case "$(solid)" in *"solid: $1"*) return 0 ;; esac; sleep 0.1; done
  return 1
}
shot() { import -window root "$home/$1.png"; }
# How many pixels differ between two screenshots in a 9 x 9 square around a point.
changed() {
  local x=$(($3 - 4)) y=$(($4 - 4))
  convert "$home/$1.png" -crop 9x9+$x+$y +repage "$home/a.png"
  convert "$home/$2.png" -crop 9x9+$x+$y +repage "$home/b.png"
  compare -metric AE "$home/a.png" "$home/b.png" null: 2>&1 | awk '{print int($1)}'
}
main=$(xdotool search --onlyvisible --name "vornik" | head -1)
[ -n "$main" ] || fail "no main window"
focusmain() { xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"; sleep 0.3; }
# Opens the menu by its key and walks up from the first item until the item of that command is highlighted.
choose() {
  focusmain
  xdotool key "$1"; sleep 0.5
  for _ in $(seq 1 60); do
    [ "$(grep "test-hook menu target" "$home/log" | tail -1 | awk '{print $NF}')" = "$2" ] && break
    xdotool key Up; sleep 0.15
  done
  [ "$(grep "test-hook menu target" "$home/log" | tail -1 | awk '{print $NF}')" = "$2" ] || fail "no menu item for $2"
  xdotool key Return; sleep 0.8
}
# The dialog of that title, and clicks and typing at points of its content (its own coordinates).
dialog() {
  for _ in $(seq 1 50); do
    d=$(xdotool search --onlyvisible --name "^$1\$" | head -1)
    [ -n "$d" ] && break
    sleep 0.1
  done
  [ -n "$d" ] || fail "no dialog $1"
  # The content's place on the screen (the window manager's frame around it left out).
  eval "$(xwininfo -id "$d" | awk '/Absolute upper-left X/ {print "dx=" $NF} /Absolute upper-left Y/ {print "dy=" $NF}')"
}
at() { click $((dx + $1)) $((dy + $2)); }
typein() { at "$1" "$2"; xdotool key ctrl+a; sleep 0.1; xdotool type --delay 50 "$3"; sleep 0.2; }

# The square, drawn by clicks with the rectangle button on the two lone nodes at its corners.
read -r rx ry < <(pos "button 412")
[ -n "${rx:-}" ] || fail "no rectangle button on screen"
read -r ax ay < <(pos "A")
read -r bx by < <(pos "B")
click "$rx" "$ry"
click "$ax" "$ay"
click "$bx" "$by"
waitsolid "nodes 6 vectors 4 facets 1" || fail "no square drawn: $(solid)"
# Selected with a zone from beyond one corner to beyond the other.
read -r fx fy < <(pos "zone-from")
read -r tx ty < <(pos "zone-to")
xdotool mousemove "$fx" "$fy"; sleep 0.3
xdotool mousedown 1; sleep 0.2
for k in 1 2 3 4 5 6 7 8; do xdotool mousemove $((fx + (tx - fx) * k / 8)) $((fy + (ty - fy) * k / 8)); sleep 0.05; done
sleep 0.2
xdotool mouseup 1; sleep 0.5
waitsolid "nodes 6 vectors 4 facets 1 selected 4" || fail "the zone did not select the square: $(solid)"
shot before

#!/usr/bin/env bash
# The preferences dialog in the running program, under a virtual X display: opened from its item in the Display
# menu, a click on "Node numbers" turns the box on (seen on a screenshot), Cancel leaves the setting as it was, the
# same change with OK is stored in the preferences at quit, and the next start reads it (it writes it back as read).
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; exit 1; }
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps.sh installs it)"
conf=$home/config/vornik/vornik.conf

start() {
  "$exe" 2>>"$home/log" &
  pid=$!
  for _ in $(seq 1 200); do grep -q "Main window shown" "$home/log" && break; sleep 0.1; done
  grep -q "Main window shown" "$home/log" || fail "no main window"
  sleep 1
  wid=$(xdotool search --onlyvisible --name "vornik" | head -1)
  [ -n "$wid" ] || fail "no main window found"
}
quit() {
  xdotool windowfocus "$wid" 2>/dev/null; sleep 0.3
  xdotool key ctrl+q
  for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "the program did not quit"
  wait $pid || fail "exit status $? at quit"
  pid=""
}
# Display menu from the keyboard: its first enabled item is highlighted; one step up goes around to the last
# enabled item, "Preferences..." (with an empty model "Optimise the model" below it is disabled).
openPrefs() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sleep 0.3
  xdotool key alt+d; sleep 0.5
  xdotool key Up; sleep 0.2
  xdotool key Return
  dlg=""
  for _ in $(seq 1 50); do
    dlg=$(xdotool search --onlyvisible --name "^Preferences$" 2>/dev/null | head -1)
    [ -n "$dlg" ] && break
    sleep 0.1
  done
  [ -n "$dlg" ] || fail "the preferences dialog did not open from its menu item"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$dlg")"
}
# The "Node numbers" box lies at (230, 170) in the dialog, 180 x 22.
boxShot() { import -window root -crop "20x22+$((X + 230))+$((Y + 170))" +repage "$home/$1.png" || fail "no screenshot"; }
clickAt() { xdotool mousemove --window "$dlg" "$1" "$2"; sleep 0.2; xdotool click 1; sleep 0.4; }
closed() {
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^Preferences$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
nodeNumbers() { grep -i "^Display%20Node%20Numbers=\|^Display Node Numbers=" "$conf" | tail -1 | cut -d= -f2-; }

start
openPrefs
boxShot before
clickAt 240 181
boxShot after
diff=$(compare -metric AE "$home/before.png" "$home/after.png" null: 2>&1 | cut -d' ' -f1)
[ "${diff:-0}" -gt 10 ] || fail "the click did not change the box on screen ($diff pixels)"
clickAt 485 499   # Cancel
closed || fail "Cancel did not close the dialog"
openPrefs
boxShot reopened
same=$(compare -metric AE "$home/before.png" "$home/reopened.png" null: 2>&1 | cut -d' ' -f1)
[ "${same:-1}" -lt 10 ] || fail "after Cancel the box does not show the setting as it was ($same pixels differ)"
clickAt 240 181
clickAt 585 499   # OK
closed || fail "OK did not close the dialog"
quit
[ -f "$conf" ] || fail "no preferences written at $conf"
stored=$(nodeNumbers)
[ -n "$stored" ] || fail "no node-numbers key in the preferences"
# A second start reads the setting and shows it in the dialog; its quit writes the same value back.
start
openPrefs
boxShot restarted
again=$(compare -metric AE "$home/after.png" "$home/restarted.png" null: 2>&1 | cut -d' ' -f1)
[ "${again:-1}" -lt 10 ] || fail "after a restart the box does not show the stored setting ($again pixels differ)"
clickAt 485 499
closed || fail "Cancel did not close the dialog"
quit
[ "$(nodeNumbers)" = "$stored" ] || fail "the restart did not keep the stored setting ($(nodeNumbers) vs $stored)"
echo "vornik: preferences changed, cancelled, stored and read again at the next start"

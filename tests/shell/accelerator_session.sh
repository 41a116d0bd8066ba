#!/usr/bin/env bash
# A mouse gesture given to a command in the accelerator dialog, as a user does it under a virtual X display: the
# dialog opened from its menu item, select all chosen from the menus while it is open (selected there, not run),
# a file that is no accelerator file loaded and the table saved and listed where nothing can be written, each alert
# answered by OK, the keys of two commands typed into it (selected, not run), a gesture drawn in the gesture pane (seen on a screenshot), assigned, replayed by a click in the pane, OK; then the same gesture drawn with the
# Command key (Ctrl here) held in the drawing window runs select all. The test hook logs every command run.
. "$(dirname "$0")/../lib/menu_pick.sh"
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; exit 1; }
waitfor() {  # pattern, tries of 0.1 s
  for _ in $(seq 1 "$2"); do grep -q "$1" "$home/log" && return 0; sleep 0.1; done
  return 1
}
bounds() { grep "$1" "$home/log" | tail -1 | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}'; }
click() {  # left top right bottom
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)); sleep 0.2
  xdotool click 1; sleep 0.4
}
# Right 100 pixels, then down 80, from (x, y), in steps of 10 pixels.
gesture() {
  xdotool mousedown 1; sleep 0.1
  for k in $(seq 1 10); do xdotool mousemove $(($1 + k * 10)) "$2"; sleep 0.03; done
  for k in $(seq 1 8); do xdotool mousemove $(($1 + 100)) $(($2 + k * 10)); sleep 0.03; done
  xdotool mouseup 1; sleep 0.5
}
# The mean lightness of a region of a screenshot, 0 to 1.
lightness() {  # file left top right bottom
  convert "$1" -crop "$(($4 - $2 - 3))x$(($5 - $3 - 3))+$(($2 + 2))+$(($3 + 2))" +repage -colorspace Gray \
    -format "%[fx:mean]" info:
}

VORNIK_TEST_HOOK=accelerators "$exe" 2>"$home/log" &
pid=$!
waitfor "test-hook ready" 200 || fail "the program did not start"
# Display > Keyboard, voice and gestures, then Edit > Select All while the dialog is open, by clicks.
menu_pick "$home/log" Display tcmd || fail "the Display menu or its accelerator item is not shown"
waitfor "test-hook accelerators open" 100 || fail "the accelerator dialog did not open from its menu item"
menu_pick "$home/log" Edit sall || fail "the Edit menu or its select all item is not shown"
waitfor "test-hook accelerators selected 371" 50 || fail "select all chosen from the menus was not selected"
# No microphone here: the voice controls are disabled and say why.
grep -q "test-hook accelerators voice disabled: Speech recognition is not available\. No microphone" "$home/log" ||
  fail "the voice controls do not say that there is no audio input"
sleep 0.5
grep -q "test-hook command 371" "$home/log" && fail "select all ran while the dialog was open"

dialog=$(xdotool search --onlyvisible --name "^Keyboard, Voice and Gestures$" | head -1)
[ -n "$dialog" ] || fail "no accelerator dialog window"

# The accelerator files, from the dialog's buttons: a file that is no accelerator file is refused (the keys typed
# below still select their commands), and the table saved or listed into a read-only folder says so. Each alert is answered by a click on its OK button; the dialog stays.
button() {  # window title, button: the middle of that button of the window of that title shown last
  awk -F'\t' -v t="$1" -v b="$2" '$1 == "test-hook modalbutton" && $2 == t && $3 == b { p = $5 } END { print p }' "$home/log"
}
shown() { grep -c "^test-hook modal	$1\$" "$home/log"; }
file_button() {  # button, panel title, path typed in the panel
  local before
  before=$(shown "$2")
  # shellcheck disable=SC2046
  xdotool mousemove $(button "Keyboard, Voice and Gestures" "$1"); sleep 0.2; xdotool click 1
  for _ in $(seq 1 50); do [ "$(shown "$2")" -gt "$before" ] && break; sleep 0.1; done
  [ "$(shown "$2")" -gt "$before" ] || fail "$1 showed no panel \"$2\""
  local w=""
  for _ in $(seq 1 50); do w=$(xdotool search --onlyvisible --name "^$2\$" | tail -1); [ -n "$w" ] && break; sleep 0.1; done
  [ -n "$w" ] || fail "no panel window \"$2\""
  # The name field has the keyboard once the panel is the active window.
  xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus "$w"
  sleep 0.5
  xdotool key ctrl+a; xdotool type --delay 20 "$3"; xdotool key Return
}
alert_ok() {  # the text of the alert that comes, answered by OK
  local before
  before=$(grep -c "^Alert: .*answered: OK" "$home/log")
  waitfor "^Alert shown: $1" 50 || fail "no alert \"$1\""
  for _ in $(seq 1 30); do [ "$(shown "Error — Vornik")" -gt "${errors:-0}" ] && break; sleep 0.1; done
  errors=$(shown "Error — Vornik")
  sleep 0.3
  # shellcheck disable=SC2046
  xdotool mousemove $(button "Error — Vornik" OK); sleep 0.2; xdotool click 1
  for _ in $(seq 1 30); do [ "$(grep -c "^Alert: .*answered: OK" "$home/log")" -gt "$before" ] && break; sleep 0.1; done
  [ "$(grep -c "^Alert: .*answered: OK" "$home/log")" -gt "$before" ] || fail "the alert \"$1\" was not answered by OK"
}
printf 'these are words, not accelerators\n' >"$home/words.acc"
file_button "Load..." "Open an accelerator file:" "$home/words.acc"
alert_ok "The accelerators of $home/words.acc were not loaded: It is no accelerator file\."
# The read-only folder is a small file system mounted here, which needs root (left out otherwise).
if [ "$(id -u)" = 0 ] && mkdir -p "$home/ro" && mount -t tmpfs -o size=64k,ro tmpfs "$home/ro" 2>/dev/null; then
  trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null && wait $pid 2>/dev/null; umount "$home/ro"; rm -rf "$home"' EXIT
  file_button "Save..." "Save the accelerators as:" "$home/ro/mine.acc"
  alert_ok "“mine.acc” could not be saved: the disk is read-only"
  file_button "List..." "Save the list of accelerators as:" "$home/ro/mine.txt"
  alert_ok "“mine.txt” could not be saved: the disk is read-only"
  [ -z "$(ls -A "$home/ro")" ] || fail "the accelerators were written into the read-only folder: $(ls -A "$home/ro")"
else
  echo "the saves into a read-only folder are left out: no file system can be mounted here"
fi
[ -n "$(xdotool search --onlyvisible --name "^Keyboard, Voice and Gestures$")" ] || fail "the accelerator dialog went with an alert"
sleep 0.5

# Keys typed into the dialog select the commands they are bound to (New, then select all) and run nothing.
read -r l t r b <<<"$(bounds "control SPAN")"
xdotool mousemove $((l + 50)) $((t - 100)); sleep 0.3  # over the dialog, above the gesture pane
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
sleep 0.3
xdotool key ctrl+n
for _ in $(seq 1 30); do [ "$(grep -c "selected 300" "$home/log")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c "selected 300" "$home/log")" -ge 2 ] || fail "the key of New did not select it"
xdotool key ctrl+a
for _ in $(seq 1 30); do [ "$(grep -c "selected 371" "$home/log")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c "selected 371" "$home/log")" -ge 2 ] || fail "the key of select all did not select it"
grep -q "test-hook command 300\|test-hook command 371" "$home/log" && fail "a key typed into the dialog ran its command"

read -r l t r b <<<"$(bounds "control SPAN")"
import -window root "$home/empty.png" || fail "no screenshot"
xdotool mousemove $((l + 30)) $((t + 30)); sleep 0.2
gesture $((l + 30)) $((t + 30))
import -window root "$home/drawn.png"
empty=$(lightness "$home/empty.png" "$l" "$t" "$r" "$b")
drawn=$(lightness "$home/drawn.png" "$l" "$t" "$r" "$b")
awk -v e="$empty" -v d="$drawn" 'BEGIN { exit !(e > 0.98 && d < e - 0.01) }' ||
  fail "the gesture pane does not show the drawn gesture (lightness $empty before, $drawn after)"
click $(bounds "control SCRT")
# A click in the pane keeps nothing and replays the selected command's gesture, now the one drawn, a segment every
# 4 ticks: a part of it shows first, then the whole.
xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)); sleep 0.3
xdotool click 1
import -window root "$home/replaying.png"
sleep 3
import -window root "$home/replayed.png"
replaying=$(lightness "$home/replaying.png" "$l" "$t" "$r" "$b")
replayed=$(lightness "$home/replayed.png" "$l" "$t" "$r" "$b")
echo "gesture pane lightness: $empty empty, $drawn drawn, $replaying replaying, $replayed replayed"
awk -v e="$empty" -v p="$replaying" -v f="$replayed" 'BEGIN { exit !(f < e - 0.01 && p > f + 0.001) }' ||
  fail "a click in the pane did not replay the gesture (lightness $replaying while replaying, $replayed after)"
click $(bounds "control OK__")
waitfor "test-hook accelerators closed, gesture of 371: 19 points" 50 || fail "the gesture was not kept for select all"

read -r l t r b <<<"$(bounds "test-hook draw")"
x=$((l + 300)); y=$((t + 200))
xdotool mousemove $x $y; sleep 0.2
xdotool keydown ctrl; sleep 0.2
xdotool mousemove $((x + 1)) $y; sleep 0.2
xdotool mousemove $x $y; sleep 0.2
gesture $x $y
xdotool keyup ctrl
waitfor "test-hook command 371" 30 || fail "the gesture in the drawing window did not run select all"
echo "PASS"

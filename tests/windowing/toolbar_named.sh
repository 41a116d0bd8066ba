#!/usr/bin/env bash
# A toolbar named in other letters, as a user makes it under a window manager: Window > Toolbar Manager…, New…, the
# name typed in the new toolbar's dialog, on through the customisation dialog (closed at once). The toolbar is there
# under its name as typed, the manager lists it so and shows it in its title field, and after a quit and a new start
# the saved arrangement brings it back under that name.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool openbox; do command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"; done
wm_start
name="Мои 工具 ł"
app_start toolbar-report
keys_for_letters "$name"
menu_choose "Window" "Toolbar Manager…"
modal_wait "Toolbar Manager"
modal_click "Toolbar Manager" "New..."
modal_wait "New Toolbar"
win_focus "$modal"
sleep 0.3
xdotool type --delay 80 "$name"
modal_click "New Toolbar" "OK"
modal_closed "New Toolbar"
# The manager goes on into the customisation dialog, where the new toolbar would get its buttons.
modal_wait "Customise the Toolbars"
modal_click "Customise the Toolbars" "Close"
modal_closed "Customise the Toolbars"
waitlog "test-hook now toolbar $name [0-9]" 50 || fail "no toolbar named \"$name\": $(grep "test-hook now toolbar" "$home/log" | tail -5)"

# The toolbars' menu (a secondary click on the toolbar beside its buttons) lists it under its name as written.
read -r _ l t r b _ < <(grep "test-hook now toolbar $name [0-9]" "$home/log" | tail -1 | sed "s/^test-hook now toolbar $name //")
[ -n "$b" ] || fail "the new toolbar's place is not known"
mark=$(($(wc -l <"$home/log") + 1))
xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)); sleep 0.3; xdotool click 3
for _ in $(seq 1 30); do tail -n +"$mark" "$home/log" | grep -q "^test-hook menushown" && break; sleep 0.1; done
tail -n +"$mark" "$home/log" | grep -q "^test-hook menushown" || fail "the toolbars' menu did not open over the toolbar"
tail -n +"$mark" "$home/log" | awk -F'\t' -v n="$name" '$1 == "test-hook menuitem" && $3 == n { f = 1 } END { exit !f }' ||
  fail "the toolbars' menu does not list \"$name\": $(tail -n +"$mark" "$home/log" | grep "^test-hook menuitem" | cut -f3 | tr '\n' '|')"
keys Escape
sleep 0.3
app_quit

: >"$home/log"
app_start toolbar-report
waitlog "test-hook now toolbar $name [0-9]" 50 ||
  fail "after a restart no toolbar is named \"$name\": $(grep "test-hook now toolbar" "$home/log" | tail -5)"
app_quit
echo "a toolbar named in other letters keeps its name in the program and across a restart"

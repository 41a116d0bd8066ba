#!/usr/bin/env bash
# Help and status texts in the running program under a window manager, on a desktop with no outside viewer (no
# browser, file manager or mail program on the program's path): the help index, the three folder items, Report a
# Crash and Help on the Last Tooltip (which searches the help for the last toolbar button's tooltip, not for the
# menu items gone through since) each say so in an alert; the status bar shows what a menu item does in its own
# characters (and for a disabled one, why it cannot be chosen), a toolbar button's help without the command's number, and an opened document's version after a space.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
data=$(cd "$(dirname "$0")/../data/documents" && pwd)

mkdir -p "$home/nobin"
real=$exe
exe=$home/vornik-without-viewers
printf '#!/bin/sh\nunset BROWSER DEFAULT_BROWSER\nPATH=%s exec "%s" "$@"\n' "$home/nobin" "$real" >"$exe"
chmod +x "$exe"

status_wait() {  # pane, pattern (grep -E on the pane's text), what failed
  for _ in $(seq 1 50); do
    grep -P "^test-hook status\t$1\t" "$home/log" | cut -f3- | grep -qE -- "$2" && return 0
    sleep 0.1
  done
  fail "$3: $(grep -P "^test-hook status\t$1\t" "$home/log" | tail -3 | cut -f3- | tr '\n' '|')"
}

wm_start
app_start toolbar-report "$data/plain.vrxx"
# The document's tag dictionary is smaller than the fresh one of this home: its question is answered first.
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_closed "vornik"
status_wait 2 "^Document Vornik document written by version 7\.0\.1$" "the document's version is not shown after a space"

# A menu item's help: what the item does, as the interface file says it (Operators… has no command of the table), or
# as the command table says it, in its own characters (Façade View).
menu_open "File"
line=$(menu_item_line "File" "Operators…")
[ -n "$line" ] || fail "the File menu shows no Operators item"
# shellcheck disable=SC2046
xdotool mousemove $(echo "$line" | cut -f6)
status_wait 3 "^Name the operators who work with the program$" "the status bar does not show what Operators… does"
keys Escape
menu_open "View"
line=$(menu_item_line "View" "Façade View")
[ -n "$line" ] || fail "the View menu shows no Façade View item"
# shellcheck disable=SC2046
xdotool mousemove $(echo "$line" | cut -f6)
status_wait 3 "^Look at a façade of the model$" "the status bar does not show the item's help in its characters"
keys Escape

# A disabled item's help says why it cannot be chosen: with nothing undone, Redo List… has nothing to take.
menu_open "Edit"
line=$(menu_item_line "Edit" "Redo List…")
[ -n "$line" ] || fail "the Edit menu shows no Redo List item"
[ "$(echo "$line" | cut -f5)" = "disabled" ] || fail "Redo List… is enabled with nothing to redo"
# shellcheck disable=SC2046
xdotool mousemove $(echo "$line" | cut -f6)
status_wait 3 " - nothing to redo: no change has been undone$" "the status bar does not say why a disabled item cannot be chosen"
keys Escape

# A toolbar button's help: its text alone.
read -r l t < <(grep "^test-hook now toolbar " "$home/log" | tail -1 | awk '{ for (i = 1; i <= NF; i++) if ($i == "ids") { print $(i - 5), $(i - 4); exit } }')
[ -n "$t" ] || fail "no toolbar is logged"
shown=$(grep -cP "^test-hook status\t3\t" "$home/log")
xdotool mousemove $((l + 12)) $((t + 12))
status_wait 3 "[A-Za-z]" "a toolbar button shows no help"
for _ in $(seq 1 50); do [ "$(grep -cP "^test-hook status\t3\t" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
tip=$(grep -P "^test-hook status\t3\t" "$home/log" | tail -1 | cut -f3-)
grep -P "^test-hook status\t3\t" "$home/log" | grep -q "Func" && fail "a toolbar button's help shows the command's number"

# Each item that needs a viewer says that there is none: the alert's headline tells what is missing, its text
# below what to do.
said() {  # menu, item, what the log names, the headline's start, the text's start
  menu_choose "$1" "$2"
  modal_wait "vornik"
  waitlog "$3" 30 || fail "$2 tried nothing"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  waitlog "^Alert: $4.* — $5.*answered" 30 ||
    fail "$2: the alert's headline and text are not the problem, then what to do: $(grep -a '^Alert: ' "$home/log" | tail -1)"
}
said "Help" "Help index" "Nothing opened file://.*/help/HelpCenter1.htm" "Nothing on this computer can show" \
  "Install a web browser"
said "Help" "Show the Crash Reports" "Nothing opened file://.*DiagnosticReports" "Nothing on this computer can show" \
  "Install a file manager"
said "Help" "Show the Program's Data Folder" "Nothing opened file://$home/data/vornik" \
  "Nothing on this computer can show" "Install a file manager"
said "Help" "Show the Preferences Folder" "Nothing opened file://$home/config/vornik" \
  "Nothing on this computer can show" "Install a file manager"
said "Help" "Report a Crash…" "No mail program" "Nothing on this computer can write an e-mail" \
  "Install a mail program"
# The last tooltip is that of the toolbar button, whatever menu items were gone through since: its help is searched
# for, and a page found cannot be shown either.
menu_choose "Window" "Help on the last tooltip"
for _ in $(seq 1 50); do grep -q "^Help search for " "$home/log" && break; sleep 0.1; done
grep "^Help search for " "$home/log" | tail -1 | grep -qF "Help search for $tip: " ||
  fail "the help searched is not the toolbar button's \"$tip\": $(grep "^Help search for " "$home/log" | tail -1)"
for _ in $(seq 1 50); do
  [ "$(modal_count "vornik")" -gt "${modal_seen[vornik]}" ] && break
  [ "$(modal_count "Search the Help")" -gt 0 ] && break
  sleep 0.1
done
if [ "$(modal_count "Search the Help")" -gt 0 ]; then
  modal_wait "Search the Help"
  modal_click "Search the Help" "Open"
fi
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
[ "$(modal_count "Search the Help")" -gt 0 ] && { modal_click "Search the Help" "Close"; modal_closed "Search the Help"; }
app_quit
echo "PASS"

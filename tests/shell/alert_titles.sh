#!/usr/bin/env bash
# The alerts of the running program, under a window manager, are titled by what they are about, each title ending
# in the program's name as the window manager shows it (read from the X window, not from the program): the OBJ
# reader's question names the file, the question about unsaved changes at Quit is a question, and a document asked
# for that is not there is a warning, and an alert of a command without a heading of its own is headed by the
# command. Each is answered by a click on its button, and the program goes on as asked.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

# The title of the alert just waited for, as X has it (the window's _NET_WM_NAME and xdotool's name), and as the
# test hook logged it: all three are TITLE.
titled() {
  [ -n "$modal" ] || fail "the alert \"$1\" has no window"
  local shown name
  for _ in $(seq 1 30); do
    shown=$(xdotool getwindowname "$modal" 2>/dev/null)
    [ "$shown" = "$1" ] && break
    sleep 0.1
  done
  [ "$shown" = "$1" ] || fail "the alert is titled \"$shown\", not \"$1\""
  name=$(xprop -id "$modal" _NET_WM_NAME 2>/dev/null)
  [ "$name" = "_NET_WM_NAME(UTF8_STRING) = \"$1\"" ] || fail "the alert's window name is $name, not \"$1\""
  grep -q "^test-hook modal	$1\$" "$home/log" || fail "the hook did not log the alert as \"$1\""
}

printf 'v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n' >"$home/square.obj"
wm_start
app_start menus "$home/square.obj"
modal_wait "vornik"
titled "square.obj — Vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "^Opened $home/square.obj" 100 || fail "the square was not opened"

# Quit with the square not saved: the question; Cancel keeps the program, Don't Save then quits.
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
titled "Question — Vornik"
modal_click "vornik" "Cancel"
modal_closed "vornik"
menu_item_enabled "File" "=quit" || fail "the program stayed modal after Cancel"
app_running || fail "Cancel quit the program"
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
titled "Question — Vornik"
modal_click "vornik" "Don't Save"
app_wait_exit

# Alerts of commands that have no heading of their own are headed by the command (one text that several commands
# give has one heading of its own), and their window's title is not cut by the window manager: the alert is wider
# than its title. Each from its menu in a new document, answered
# by a click: menu | item | heading | window title | button.
app_start menus
while IFS='|' read -r menu item heading title button; do
  [ -z "$menu" ] && continue
  menu_choose "$menu" "$item"
  modal_wait "vornik"
  titled "$title"
  waitlog "^Alert shown: $heading\$" 30 || fail "the alert of $item is headed \"$(grep -a '^Alert shown:' "$home/log" | tail -1)\""
  read -r _ _ width _ <<<"$(win_geometry "$modal")"
  [ "$width" -ge 260 ] || fail "the alert of $item is $width pixels wide: its title \"$title\" is cut"
  modal_click "vornik" "$button"
  modal_closed "vornik"
done <<'TABLE'
Window|=htip|Help on the Last Tooltip|Warning — Vornik|OK
View|=vfac|Façade View|Façade View — Vornik|OK
Layers|=topd|Optimise the Layers|Optimise the Layers — Vornik|Cancel
Draw|Quick Parallel Line|No Vector Chosen|No Vector Chosen — Vornik|OK
TABLE
app_quit

# A document that is not there: a warning that names it, answered by OK.
app_start menus "$home/gone.vrx"
modal_wait "vornik"
titled "Warning — Vornik"
grep -q "^Alert shown: “gone.vrx” cannot be found.$" "$home/log" || fail "the warning is not about gone.vrx"
modal_click "vornik" "OK"
modal_closed "vornik"
app_quit
echo "vornik: the reader's question, the save question and the missing document's warning titled by what they are about"

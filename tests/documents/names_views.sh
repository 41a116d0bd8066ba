#!/usr/bin/env bash
# A layout and a point of view named in their dialogs beyond Western European letters keep their names whole, in the
# running program under a window manager: the two boxes saved as "office.vrxx"; a layout made from the Layouts
# menu and named "Бюро 事务所 ł" in its dialog, a point of view added in the list of points of view and named so in
# its row; saved, quit and opened again, the Layouts menu offers the layout under its name and opens it (the drawing
# window's title names it), the list of points of view shows the point of view's name as typed, and the layout's
# rename dialog shows its name and takes another as written.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/work.sh"
. "$(dirname "$0")/../drawtools/house_lib.sh"
name="Бюро 事务所 ł"
doc=$home/docs/office.vrxx
mkdir -p "$home/docs"
cp "$2/documents/paper-boxes.vrxx" "$home/docs/start.vrxx"
wm_start

paper() { grep -a "^test-hook paper	" "$home/log" | tail -1; }
# The state the "pov-list" hook logged last: the points of view, their folders and the list window's rows.
state() { awk '/test-hook povlogged/ { s = b; b = "" } /^test-hook pov/ && !/povlogged/ { b = b $0 "\n" } END { printf "%s", s }' "$home/log"; }
povs() { state | awk -F'\t' '$1 == "test-hook pov" { printf "%s;", $3 }'; }
rows() { state | awk -F'\t' '$1 == "test-hook povrow" && $2 == "PovL" { printf "%s;", $4 }'; }

# The document saved, the program quit and started again on it, the list of points of view opened from its menu.
saved_and_reopened() {  # WHEN
  local before
  before=$(stat -c %y "$doc")
  win_focus "$main"
  keys ctrl+s
  for _ in $(seq 1 $((50 * wait_scale))); do [ "$(stat -c %y "$doc")" != "$before" ] && break; sleep 0.1; done
  [ "$(stat -c %y "$doc")" != "$before" ] || fail "$1: Save wrote nothing"
  app_quit
  : >"$home/log"
  modal_seen=() modal_closed_seen=()
  app_start pov-list
  open_doc "$doc"
  menu_choose Render "=psav"
  win_wait "^Points of View$" >/dev/null
  waitlog "test-hook povwindow	open" 50 || fail "$1: the Render menu did not open the list of points of view"
  sleep 1
}

# The layout, named in the New Layout dialog.
app_start paper
open_doc "$home/docs/start.vrxx"
save_as "$doc"
keys_for_letters "$name"
new_layout "$name"
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close: $(paper)"

# The point of view, added in the list of points of view and named in its row.
saved_and_reopened "with the layout"
before=$(povs)
modal_click "Points of View" "Add"
sleep 0.5
keys_for_letters "$name"
xdotool type --delay 30 "$name"
keys Return
sleep 1
[ "$(povs)" = "$before$name;" ] || fail "the added point of view was not named as typed: $(povs)"
modal_click "Points of View" "OK"
win_gone "^Points of View$"

# Opened again: the list shows the point of view's name whole, the Layouts menu the layout's, which it opens.
saved_and_reopened "with the point of view"
[[ "$(rows)" == *"$name;"* ]] || fail "the list of points of view does not show “$name” after reopening: $(rows)"
[[ "$(povs)" == *"$name;"* ]] || fail "the point of view lost its name: $(povs)"
shot "$home/povlist.png" "$(win_find "^Points of View$")"
modal_click "Points of View" "OK"
win_gone "^Points of View$"
menu_choose Layouts "$name"
for _ in $(seq 1 100); do [[ "$(xdotool getwindowname "$main")" == *"$name"* ]] && break; sleep 0.1; done
[[ "$(xdotool getwindowname "$main")" == *"$name"* ]] ||
  fail "the layout chosen from the Layouts menu is not named in the title: $(xdotool getwindowname "$main")"
# Renamed from its menu: the dialog names it as written, and takes the new name so.
renamed="Бюро 2 事务所 ł"
menu_choose Layouts "Rename the Layout…"
modal_wait "Name of the Layout"
waitlog "^test-hook modaltext	Name of the Layout	$name	" 30 ||
  fail "the rename dialog does not name the layout as written: $(grep -a "^test-hook modaltext	Name of the Layout	" "$home/log")"
keys ctrl+a
keys_for_letters "$renamed"
xdotool type --delay 30 "$renamed"
modal_click "Name of the Layout" "OK"
modal_closed "Name of the Layout"
for _ in $(seq 1 100); do [[ "$(xdotool getwindowname "$main")" == *"$renamed"* ]] && break; sleep 0.1; done
[[ "$(xdotool getwindowname "$main")" == *"$renamed"* ]] ||
  fail "the renamed layout is not named in the title: $(xdotool getwindowname "$main")"
menu_choose Layouts "Back to the Model"
sleep 1
menu_open Layouts
keys Escape
[ -n "$(menu_item_line Layouts "$renamed")" ] || fail "the Layouts menu does not offer “$renamed”"
# Opening the layout leaves a change to be asked about at quit: nothing more is kept.
app_quit_discarding
echo "PASS"

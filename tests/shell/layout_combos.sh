#!/usr/bin/env bash
# Layouts chosen and undone as a user meets them, under a virtual display with a window manager: two layouts are
# made from the new-layout dialog; in the first a view is made from selected nodes, taken back by Ctrl+Z and made
# again by Ctrl+Shift+Z; the layout combo of the toolbar pops up both layouts and a click opens the one chosen, from
# the model and from the other layout; the layout list deletes the selected layout by the Delete key once its
# padlock is open, and comes back after making a thumbnail and after printing the layout to PDF; Delete All the
# Layouts… asks first, its Cancel keeps them and its OK deletes them; a new layout named as one there is (letter case
# aside) is refused, the dialog staying open. The model comes from a fixture document opened on the command line.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../drawtools/house_lib.sh"
for t in xdotool openbox; do command -v $t >/dev/null || fail "$t is missing (scripts/install-deps.sh installs it)"; done
docs=$home/docs
mkdir -p "$docs"

wm_start
# The toolbar of the combo buttons in the user's arrangement (as the customisation dialog makes it).
arrangement combo-bar.env
cp "$(dirname "$0")/../data/documents/paper-boxes.vrxx" "$home/start.vrxx"
app_start paper-combos "$home/start.vrxx"
waitlog "test-hook paper	0" || fail "no paper-space log"
read -r _ _ _ cx cy <<<"$(grep "test-hook button 779 " "$home/log" | tail -1)"
[ -n "$cy" ] || fail "the layout combo is not on the toolbar"

# The document is saved first: thumbnails go beside it.
menu_choose File "=svas"
panel ".*" "$docs/sheets.vrxx"
for _ in $(seq 1 50); do [ -s "$docs/sheets.vrxx" ] && break; sleep 0.1; done
[ -s "$docs/sheets.vrxx" ] || fail "the document was not saved"

ask_layout() {  # name: Layouts > New Layout…, its page set-up taken, the name typed and OK clicked
  menu_choose Layouts "New Layout…"
  modal_wait "Page Setup"
  modal_click "Page Setup" "OK"
  modal_closed "Page Setup"
  modal_wait "New Layout \(.*\)"
  keys ctrl+a
  xdotool type --delay 30 "$1"
  modal_click "New Layout \(.*\)" "OK"
}
new_layout() {  # name, number of layouts before
  ask_layout "$1"
  modal_closed "New Layout \(.*\)"
  waitlog "test-hook paper	1	$2	0	-1	$1 (" || fail "paper space did not open on the new layout $1"
}
back_to_model() {  # number of layouts then
  menu_choose Layouts "Back to the Model"
  waitlog "test-hook paper	0	$1	" || fail "paper space did not close"
}

new_layout "Plans" 0
# A view from four selected nodes (a rectangle's, typed on the sheet: its nodes are left selected), then Ctrl+Z and
# Ctrl+Shift+Z: the view goes and comes back with its frame.
tool_button 412 || fail "the rectangle tool did not start"
type_point -80 -60 && type_point 80 60 || fail "the rectangle's corners were not taken"
await state "tool 0 " 30 || fail "the rectangle tool did not end"
menu_choose Layouts "Views of the Layout" "View from the Selected Nodes"
waitlog "test-hook paper	1	0	1	0	" || fail "the view was not made"
win_focus "$main"
keys ctrl+z
waitlog "test-hook paper	1	0	0	-1	" || fail "Ctrl+Z did not take the view back"
keys ctrl+shift+z
waitlog "test-hook paper	1	0	1	-1	" || fail "Ctrl+Shift+Z did not make the view again"
back_to_model 1
new_layout "Facades" 1
back_to_model 2

# The layout combo: both layouts in its menu; a click on one opens it, from the model and from the other layout.
combo_choose() {  # layout name
  local shown item
  shown=$(grep -c "^test-hook menushown" "$home/log")
  click_at "$cx" "$cy"
  for _ in $(seq 1 50); do [ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
  [ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] || fail "the layout combo showed no menu"
  for other in Plans Facades; do
    grep -q "^test-hook menuitem		$other	" "$home/log" || fail "the layout combo does not offer $other"
  done
  item=$(grep "^test-hook menuitem		$1	" "$home/log" | tail -1 | cut -f6)
  # shellcheck disable=SC2086
  click_at $item
}
combo_choose "Plans"
waitlog "test-hook paper	1	2	1	-1	Plans (" || fail "choosing Plans in the combo did not open it"
combo_choose "Facades"
waitlog "test-hook paper	1	2	0	-1	Facades (" || fail "choosing Facades in the combo did not open it from Plans"
back_to_model 2

# The layout list: the Delete key beeps while the padlock is closed, and deletes the selected layout (Plans, the
# first row) after asking once it is open.
menu_choose Layouts "Layout List…"
modal_wait "Layouts"
waitlog "test-hook paperlist	Plans" || fail "the layout list does not show Plans"
keys Delete
sleep 0.5
grep -q "test-hook paperlayouts	Plans	Facades" "$home/log" || fail "the layouts are not logged"
[ "$(grep "^test-hook paperlayouts" "$home/log" | tail -1)" = "test-hook paperlayouts	Plans	Facades" ] ||
  fail "the Delete key deleted with the padlock closed"
modal_click "Layouts" "Unlocked"
sleep 0.3
questions=$(modal_count ".*")
keys Delete
for _ in $(seq 1 50); do [ "$(modal_count ".*")" -gt "$questions" ] && break; sleep 0.1; done
question=$(grep "^test-hook modal	" "$home/log" | tail -1 | cut -f2)
[ "$question" != "Layouts" ] || fail "the Delete key asked nothing"
modal_click "$question" "OK|Delete"
waitlog "test-hook paperlayouts	Facades$" || fail "the Delete key did not delete the selected layout"
waitlog "test-hook paperlist	Facades" || fail "the list does not show what is left"

# Make thumbnail: the list closes, the thumbnail is made, and the list comes back.
lists=$(modal_count "Layouts")
modal_click "Layouts" "Make thumbnail"
thumb=""
for _ in $(seq 1 150); do thumb=$(find "$docs" -name "Facades.thumbnail" -size +0 | head -1); [ -n "$thumb" ] && break; sleep 0.1; done
[ -n "$thumb" ] || fail "no thumbnail was made"
for _ in $(seq 1 100); do [ "$(modal_count "Layouts")" -gt "$lists" ] && break; sleep 0.1; done
[ "$(modal_count "Layouts")" -gt "$lists" ] || fail "the layout list did not come back after the thumbnail"
modal_wait "Layouts"
waitlog "test-hook paper	0	1	" || fail "the layout editor stayed open after the thumbnail"
# Print to PDF: the selected layout printed into the exports folder, and the list back again.
lists=$(modal_count "Layouts")
modal_click "Layouts" "Print to PDF"
pdf=""
for _ in $(seq 1 150); do pdf=$(find "$docs" -name "Facades*.pdf" -size +0 | head -1); [ -n "$pdf" ] && break; sleep 0.1; done
[ -n "$pdf" ] || fail "the layout was not printed to PDF"
for _ in $(seq 1 100); do [ "$(modal_count "Layouts")" -gt "$lists" ] && break; sleep 0.1; done
[ "$(modal_count "Layouts")" -gt "$lists" ] || fail "the layout list did not come back after the print"
modal_wait "Layouts"
modal_click "Layouts" "Close"
modal_closed "Layouts"

# A name in use, in other letters' case, is refused: a click on the alert's OK leaves the dialog open on the model
# (no layout made), and the next name is taken.
ask_layout "facades"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "^Alert: New Layout — The name \"facades\" is already used. \[answered: OK\]" 30 || fail "the name in use was not refused"
sleep 0.5
[ "$(modal_closed_count "New Layout \(.*\)")" -eq "$(($(modal_count "New Layout \(.*\)") - 1))" ] || fail "the refused name closed the dialog"
grep "^test-hook paper	" "$home/log" | tail -1 | grep -q "^test-hook paper	0	1	" || fail "the refused name opened a layout"
# The name field lies under its label.
read -r nx ny <<<"$(awk -F'\t' '$1 == "test-hook modaltext" && $2 ~ /^New Layout \(/ && $3 == "Name of the layout" { p = $5 } END { print p }' "$home/log")"
click_at "$nx" $((ny + 26))
keys ctrl+a
xdotool type --delay 30 "Sections"
modal_click "New Layout \(.*\)" "OK"
modal_closed "New Layout \(.*\)"
waitlog "test-hook paper	1	1	0	-1	Sections (" || fail "paper space did not open on the new layout Sections"

# A new layout is in the layout combo as soon as its dialog is accepted, shown by it, before it is stored; leaving
# the editor stores it, listed once.
shown=$(grep -c "^test-hook menushown" "$home/log")
click_at "$cx" "$cy"
for _ in $(seq 1 50); do [ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
[ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] || fail "the layout combo showed no menu in the new layout"
popped=$(awk -v n="$shown" '/^test-hook menushown/ {k++; next} k == n && /^test-hook menuitem/' "$home/log")
grep -q "^test-hook menuitem		Facades	" <<<"$popped" || fail "the layout combo no longer offers Facades"
grep -qP "^test-hook menuitem\t\tSections\t.*\tcurrent(\t|$)" <<<"$popped" ||
  fail "the layout combo does not show the new layout before it is stored"
keys Escape
back_to_model 2
shown=$(grep -c "^test-hook menushown" "$home/log")
click_at "$cx" "$cy"
for _ in $(seq 1 50); do [ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
popped=$(awk -v n="$shown" '/^test-hook menushown/ {k++; next} k == n && /^test-hook menuitem/' "$home/log")
[ "$(grep -c "^test-hook menuitem		Sections	" <<<"$popped")" = 1 ] || fail "the stored layout is not listed once"
keys Escape

# Delete All the Layouts… from a layout asks first: a click on Cancel keeps both, a click on OK deletes them.
layouts_now() { grep "^test-hook paperlayouts" "$home/log" | tail -1; }
win_focus "$main"
menu_choose Layouts "Facades"
waitlog "test-hook paper	1	2	" || fail "the layout Facades did not open"
delete_all() {  # the button clicked
  menu_choose Layouts "Delete All the Layouts…"
  modal_wait "vornik"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: .*Delete every layout?.*\\[answered: $1\\]" 30 || fail "the question was not answered by $1"
}
delete_all Cancel
sleep 0.5
[ "$(layouts_now)" = "test-hook paperlayouts	Facades	Sections" ] || fail "Cancel deleted layouts: $(layouts_now)"
delete_all OK
for _ in $(seq 1 50); do [ "$(layouts_now)" = "test-hook paperlayouts" ] && break; sleep 0.1; done
[ "$(layouts_now)" = "test-hook paperlayouts" ] || fail "OK did not delete the layouts: $(layouts_now)"

win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
echo "layout combos passed"

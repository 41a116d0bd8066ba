#!/usr/bin/env bash
# A layout with its views comes back with the document, in the running program under a window manager: the two
# boxes opened with Open and saved; a layout made from the Layouts menu, a dimension placed on the sheet over the
# nodes of a rectangle typed there, a view made on it from the nodes of another rectangle and a view of the model's
# top view made by the print preview's robot. Saved with Save As and the program quit; started again, the document
# opened with Open has the layout, and the layout opened from the Layouts menu has its two views and its dimension;
# saved again, the document holds, chunk by chunk, what was saved first, and so does the one saved compressed and
# opened again. Saved while the layout is open, with Save As and with Save, it is the same document; so is the copy
# a logout keeps while the layout is open (its layouts aside, which hold the change made on the sheet).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/work.sh"
. "$(dirname "$0")/../drawtools/house_lib.sh"
docs=$home/docs
mkdir -p "$docs"
cp "$2/documents/paper-boxes.vrxx" "$docs/start.vrxx"
wm_start

paper() { grep -a "^test-hook paper	" "$home/log" | tail -1; }

app_start paper
open_doc "$docs/start.vrxx"
menu_choose View "=vtop"
fit_all
# The robot's prints go beside the document: it is saved first.
save_as "$docs/boxes.vrxx"
new_layout Plans
# A dimension on the sheet: a rectangle typed on it (its nodes are left selected), then Add a Dimension on the
# Selected Nodes and a click above it for its line.
tool_button 412 || fail "the rectangle tool did not start"
type_point -60 -100 && type_point 60 -80 || fail "the rectangle's corners were not taken"
await state "tool 0 " 30 || fail "the rectangle tool did not end"
menu_choose Dimensions "Add a Dimension on the Selected Nodes"
await state "tool 1 command 469 picked 4 " 30 || fail "the dimension tool did not take the selected nodes"
refs
click_at "$(sx 0)" "$(sy -70)"
await state "tool 0 .* dimensions 1 " 30 || fail "no dimension on the sheet"
tool_button 412 || fail "the rectangle tool did not start"
type_point -80 -60 && type_point 80 60 || fail "the rectangle's corners were not taken"
await state "tool 0 " 30 || fail "the rectangle tool did not end"
menu_choose Layouts "Views of the Layout" "View from the Selected Nodes"
waitlog "test-hook paper	1	0	1	0	" || fail "the view was not made: $(paper)"
view_from_model
waitlog "test-hook paper	1	0	2	" 100 || fail "the robot made no view: $(paper)"
views=$(grep -a "^test-hook paperview	" "$home/log" | tail -2 | cut -f1,2,7-)
# What the sheet holds: its nodes, vectors, facets, objects and dimensions.
on_sheet() { state | sed 's/.* nodes \(.*\) selected.*/\1/'; }
# The robot's view is drawn onto the sheet a moment after it is made: its count settles first.
await state " dimensions 1 selected" 50 || fail "the sheet holds no dimension: $(on_sheet)"
sheet=$(on_sheet)
echo "$sheet" | grep -q "dimensions 1$" || fail "the sheet holds no dimension: $sheet"
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close: $(paper)"
save_as "$docs/first.vrxx"
app_quit

app_start paper
open_doc "$docs/first.vrxx"
waitlog "^test-hook paperlayouts	Plans$" || fail "the layout did not come back: $(grep -a "test-hook paperlayouts" "$home/log" | tail -1)"
menu_choose Layouts "Plans.*"
waitlog "test-hook paper	1	1	2	" 100 || fail "the layout did not come back with its two views: $(paper)"
sleep 1
[ "$(on_sheet)" = "$sheet" ] || fail "the sheet did not come back with its dimension: $(on_sheet), not $sheet"
[ "$(grep -a "^test-hook paperview	" "$home/log" | tail -2 | cut -f1,2,7-)" = "$views" ] ||
  fail "the views came back changed: $(grep -a "^test-hook paperview	" "$home/log" | tail -2), not $views"
# Saved while the layout editor is open, with Save As and then with Save (Ctrl+S): the whole document, its model's
# layers and view with the layouts, as it was saved from the model.
save_as "$docs/fromsheet.vrxx"
alike "$docs/first.vrxx" "$docs/fromsheet.vrxx" "Save As in the layout editor did not write the whole document"
mv "$docs/fromsheet.vrxx" "$docs/fromsheet-as.vrxx"
win_focus "$main"
keys ctrl+s
for _ in $(seq 1 50); do [ -s "$docs/fromsheet.vrxx" ] && break; sleep 0.1; done
[ -s "$docs/fromsheet.vrxx" ] || fail "Save in the layout editor wrote nothing"
alike "$docs/first.vrxx" "$docs/fromsheet.vrxx" "Save in the layout editor did not write the whole document"
[ "$(on_sheet)" = "$sheet" ] || fail "the sheet changed with the save: $(on_sheet), not $sheet"
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close: $(paper)"
save_as "$docs/again.vrxx"
alike "$docs/first.vrxx" "$docs/again.vrxx" "the document opened again is not the one saved"
# Saved compressed, opened again in a new run and saved plain: the same document.
save_as "$docs/packed.vrzz"
[ "$(dd if="$docs/packed.vrzz" bs=1 skip=4 count=4 2>/dev/null)" = VRYZ ] || fail "Save As .vrzz wrote no compressed document"
app_quit
app_start paper
open_doc "$docs/packed.vrzz"
save_as "$docs/unpacked.vrxx"
alike "$docs/first.vrxx" "$docs/unpacked.vrxx" "the compressed document did not bring back what was saved"
# A logout (SIGTERM) while the layout is open with a change on its sheet: the copy it keeps holds the whole
# document; opened at the next start and saved from the model, everything but the layouts is what was saved first.
menu_choose Layouts "Plans.*"
waitlog "test-hook paper	1	1	2	" 100 || fail "the layout did not open: $(paper)"
tool_button 412 || fail "the rectangle tool did not start"
type_point -20 -20 && type_point 20 20 || fail "the rectangle's corners were not taken"
await state "tool 0 " 30 || fail "the rectangle tool did not end"
kill -TERM "$pid"
app_wait_exit 150
copy=$XDG_DATA_HOME/vornik/Recovery/unpacked.vrzz
waitlog "Recovery copy written: $copy" || fail "SIGTERM in the layout editor wrote no recovery copy"
app_start paper
waitlog "Recovery offered: unpacked.vrxx from $copy" 100 || fail "the copy of the logout was not offered"
modal_wait "vornik"
modal_click "vornik" "Open"
waitlog "^Recovered: unpacked.vrxx" 100 || fail "the copy of the logout was not opened"
save_as "$docs/recovered.vrxx"
diff=$(python3 "$(dirname "$0")/chunks_alike.py" "$docs/first.vrxx" "$docs/recovered.vrxx" | grep -v "^PSPA differs")
[ -z "$diff" ] || fail "the copy kept in the layout editor is not the whole document: $diff"
app_quit
echo "vornik (plain and compressed): a layout with a dimension, a view from the sheet's nodes and a view of the model came back"

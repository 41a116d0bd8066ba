#!/usr/bin/env bash
# A document whose folder and name are not Western European letters keeps its layout's pictures, in the running
# program under a window manager: the two boxes saved by Save As, typed in the panel, as "Бюро 事务所 ł.vrxx" in a
# folder "проекты"; a layout made from the Layouts menu with a view of the model's top view (the print preview's
# robot) and a view of the model's 3D view, their pictures kept in the document's companion folder. The view editor
# shows the picture's folder as written. After a change in
# the model, back in the layout editor, both views show their documents; saved, quit and opened again, they still
# do, and the layout printed to PDF holds no lost picture. The start window shows the project's name and place as
# written, the Merge dialog the document's name, and the autosave's message the name of its copy.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/work.sh"
. "$(dirname "$0")/../drawtools/house_lib.sh"
command -v pdftotext >/dev/null || fail "pdftotext is missing (scripts/install-deps.sh installs it)"
docs=$home/docs
folder=$docs/проекты
name="Бюро 事务所 ł"
doc=$folder/$name.vrxx
mkdir -p "$folder"
cp "$2/documents/paper-boxes.vrxx" "$docs/start.vrxx"
# The user's settings: an autosave every minute, one copy kept.
mkdir -p "$XDG_CONFIG_HOME/vornik"
printf '[General]\nIntervalle%%20enregistrement%%20automatique%%20%%28s%%29=@ByteArray(\\0\\0\\0\\x1)\nNombre%%20de%%20fichiers%%20tournants=@ByteArray(\\0\\0\\0\\x1)\n' \
  >"$XDG_CONFIG_HOME/vornik/vornik.conf"
wm_start

paper() { grep -a "^test-hook paper	" "$home/log" | tail -1; }
view_line() { grep -aP "^test-hook paperview\t$1\t" "$home/log" | tail -1; }
# Both views show a document of theirs: the plan its PDF, the 3D view its picture, neither marked lost.
views_shown() {  # WHEN
  local v line
  for v in 0 1; do
    line=$(view_line $v)
    [ -n "$line" ] || fail "$1: view $v is not reported"
    echo "$line" | grep -q "lost\|Robot failed" && fail "$1: view $v lost its document: $line"
    [ "$(echo "$line" | cut -f7)" = "Noth" ] && fail "$1: view $v shows no document: $line"
  done
  grep -a "^Alert" "$home/log" | grep -q "has no document file to show\|image file is lost" &&
    fail "$1: a view was said to have lost its document: $(grep -a "^Alert" "$home/log" | tail -1)"
  return 0
}

app_start paper
open_doc "$docs/start.vrxx"
menu_choose View "=vtop"
fit_all
save_as "$doc"
[[ "$(xdotool getwindowname "$main")" == *"($name.vrxx)"* ]] || fail "the title after Save As: $(xdotool getwindowname "$main")"

# The layout, its plan view from the model's top view.
new_layout Plans
view_from_model
waitlog "test-hook paper	1	0	1	0	" 150 || fail "the robot made no view: $(paper)"
# Its 3D view: the model shown in 3D, then made into a view of the sheet.
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close: $(paper)"
menu_choose Render "=opgl"
waitlog "^3D view: scene built" 50 || fail "the model's 3D view was not built"
sleep 1
menu_choose Layouts "Plans.*"
waitlog "test-hook paper	1	1	1	" 100 || fail "the layout did not open again: $(paper)"
menu_choose Layouts "Views of the Layout" "=LPov"
modal_wait "POV Robot"
modal_click "POV Robot" "OK"
modal_closed "POV Robot"
waitlog "test-hook paper	1	1	2	1	Plans" 150 || fail "the 3D view was not made into a second view: $(paper)"
sleep 1
views_shown "once made"
[ "$(find "$folder/Companion/PDF" -name "*.pdf" -size +1k | wc -l)" = 2 ] ||
  fail "the views' pictures are not in the document's companion folder: $(find "$folder")"
# The view editor of the current view, the 3D view: its folder line shows the folder as written.
menu_choose Layouts "Views of the Layout" "Edit the View…"
modal_wait "Edit the View"
waitlog "^test-hook modaltext	Edit the View	$folder/Companion/PDF	" 30 ||
  fail "the view editor does not show the picture's folder as written: $(grep -a "^test-hook modaltext	Edit the View	" "$home/log")"
shot "$home/vieweditor.png" "$modal"
modal_click "Edit the View" "Cancel"
modal_closed "Edit the View"

# A change in the model, then back in the layout editor: both views still show their documents.
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close: $(paper)"
win_focus "$main"
keys ctrl+a; sleep 0.3
keys ctrl+c; sleep 0.3
keys ctrl+v; sleep 1
menu_choose Layouts "Plans.*"
waitlog "test-hook paper	1	1	2	" 100 || fail "the layout did not open after the change: $(paper)"
sleep 2
views_shown "after a change in the model"
shot "$home/sheet-after-change.png"
# The autosave (once a minute) has kept a copy of the changed document by now, or does so soon: its message names
# the copy as written.
waitlog "^test-hook status	3	.*$name" 450 || fail "the autosave's message does not show the name as written: $(grep -a "^test-hook status	3	" "$home/log" | tail -3)"
grep -a "^test-hook status	3	.*$name" "$home/log" | tail -1
grep -a "^test-hook status	3	" "$home/log" | grep -a "Autosave\|$name" | grep -q '?' &&
  fail "a status message shows question marks: $(grep -a "^test-hook status	3	" "$home/log" | grep '?' | tail -1)"
win_focus "$main"
keys ctrl+s
sleep 2
app_quit

# Opened again: the layout's two views come back with their documents, and its PDF has no lost picture.
: >"$home/log"
modal_seen=() modal_closed_seen=()
app_start paper
open_doc "$doc"
menu_choose Layouts "Plans.*"
waitlog "test-hook paper	1	1	2	" 100 || fail "the layout did not come back with its two views: $(paper)"
sleep 2
views_shown "after reopening"
print_layout_pdf "$folder/sheet.pdf"
pdftotext "$folder/sheet.pdf" "$home/sheet.txt" || fail "pdftotext"
grep -qi "lost\|no document" "$home/sheet.txt" && fail "the layout's PDF prints a lost picture: $(cat "$home/sheet.txt")"
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close: $(paper)"

# The Merge dialog names the document chosen as written.
win_focus "$main"
menu_choose File "=merg"
panel "Open a document" "$doc"
modal_wait "Merge a document"
waitlog "^test-hook modaltext	Merge a document	$name\.vrxx	" 30 ||
  fail "the Merge dialog does not show the name as written: $(grep -a "^test-hook modaltext	Merge a document	" "$home/log")"
modal_click "Merge a document" "Cancel"
modal_closed "Merge a document"

# The start window: the recent document's project (its folder) by name and place, as written.
win_focus "$main"
keys ctrl+n
modal_after_save_question "New"
modal_wait "New"
sleep 1
shot "$home/start.png" "$modal"
grep -a "^test-hook modaltext	New	" "$home/log" | cut -f3 | grep -q '?' &&
  fail "the start window shows question marks: $(grep -a "^test-hook modaltext	New	" "$home/log" | grep '?')"
# The project's name and location fields, right of their labels, read as a user copies them: a click, Ctrl+A, Ctrl+C.
field_right_of() {  # LABEL: the field's text
  local at
  at=$(awk -F'\t' -v l="$1" '$1 == "test-hook modaltext" && $2 == "New" && $3 == l { print $5 }' "$home/log" | tail -1)
  [ -n "$at" ] || fail "no label “$1” in the start window"
  click_at $(($(echo "$at" | cut -d' ' -f1) + 228)) "$(echo "$at" | cut -d' ' -f2)"
  sleep 0.3
  keys ctrl+a; sleep 0.2
  keys ctrl+c; sleep 0.5
  python3 -c 'import tkinter; r = tkinter.Tk(); r.withdraw(); print(r.clipboard_get())'
}
project=$(field_right_of "Project name:")
[ "$project" = "проекты" ] || fail "the start window's project name is “$project”, not “проекты”"
place=$(field_right_of "Location:")
[ "$place" = "$docs" ] || fail "the start window's project location is “$place”, not “$docs”"
win_focus "$modal"
keys Escape
modal_closed "New"
# Escape left the document as it was, its changes unsaved: the quit asks again.
app_quit_discarding
echo "names: the layout's pictures in “проекты” stay through a change, a reopening and a print; names show as written"

#!/usr/bin/env bash
# An OBJ file of 10^5 materials opened as a user opens it: its axis question and its recolouring dialog answered by
# clicks, the file opened with the notebook's report (its first materials listed, the rest summed up), the program
# answering its menus while the notebook lays the report out, and Quit asking about the unsaved import.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

python3 - "$home/materials.obj" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("v 0 0 0\nv 1 0 0\nv 0 1 0\n")
    for i in range(100000):
        f.write("usemtl material-%d\nf 1 2 3\n" % i)
PY

wm_start
app_start menus "$home/materials.obj"
modal_wait "vornik"
modal_click "vornik" "Cancel"   # the axis question: keep the file's axes
modal_wait "Colours of the Materials"
modal_click "Colours of the Materials" "OK"
waitlog "^Opened $home/materials.obj" 300 || fail "the file was not opened after the dialog's OK"
grep -q "test-hook modalclosed	Colours of the Materials" "$home/log" || fail "the recolouring dialog did not close"
# The program answers while the notebook lays the report out: the File menu opens and offers Save As.
menu_item_enabled "File" "=svas" || fail "the File menu did not answer after the import"
[ -n "$(win_find "^Notebook$")" ] || fail "the notebook with the report is not shown"
# Quit: the imported model is not a document yet, so the program asks; Don't Save ends it.
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit 300
echo "vornik: an OBJ file of 10^5 materials opened by clicks, its report in the notebook, the program answering"

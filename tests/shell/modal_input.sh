#!/usr/bin/env bash
# The modal dialogs of the export path take input in the running program under a window manager: Save As a
# Wavefront OBJ file shows the "OBJ Export" options, whose check boxes take clicks and Tab and Space, Return
# exports, and Escape, Cancel and the close box (Alt+F4) cancel and leave the program free (its menus enabled).
# Save As an STL file warns of the negative coordinates, and its OK is taken. SIGTERM while the options are up
# quits the program through its quit path with status 0. The OBJ reader's question is answered by a click.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

# A box from (-1,-2,0) to (1,2,3) as an OBJ file: negative coordinates, and y and z extents that tell the axes
# apart.
box_obj "$home/box.obj" -1 -2 0 1 2 3

# Save As by its key: the path in the name field, then the kind chosen in the type list by its first letter.
save_as() {  # path, first letter of the kind ("" keeps the proposed kind)
  win_focus "$main"
  keys ctrl+shift+s
  modal_wait "Save the document as:"
  # The keys go to the panel itself (on a loaded machine its activation can lag behind its showing); a panel
  # still there after Return lost some of them, and is given them again.
  for _ in 1 2 3; do
    win_focus "$modal"
    panel_path_and_kind "$1" "$2"
    for _ in $(seq 1 50); do xwininfo -id "$modal" 2>/dev/null | grep -q "IsViewable" || return 0; sleep 0.1; done
    echo "the Save panel is still there after Return: its input given again"
  done
  fail "the Save panel did not take \"$1\""
}
# The program is free again: File's Quit item is enabled.
free() { menu_item_enabled "File" "=quit" || fail "the program stayed modal after $1 (Quit is disabled)"; }

wm_start
app_start menus "$home/box.obj"
# The reader asks whether to turn a Y-up model: Cancel keeps it as it is.
modal_wait "vornik"
modal_click "vornik" "Cancel"
waitlog "^Opened $home/box.obj" 100 || fail "the box was not opened"
# The notebook tells what was read; its close box puts it away.
notebook=$(win_wait "^Notebook$")
# A loaded desktop may lose the close: it is given again (3 tries, 5 s each) until the window has gone.
for _ in 1 2 3; do
  win_close "$notebook"
  for _ in $(seq 1 50); do [ -z "$(win_find "^Notebook$")" ] && break 2; sleep 0.1; done
done
win_gone "^Notebook$"
free "opening the box"

# The STL writer's warning about negative coordinates (the model is moved into the positive octant): its OK by a
# click, and the file is written.
save_as "$home/e.stl" s
modal_wait "vornik" 300
modal_click "vornik" "OK"
for _ in $(seq 1 300); do [ -s "$home/e.stl" ] && break; sleep 0.1; done
[ -s "$home/e.stl" ] || fail "OK in the STL warning did not go on with the export"
free "the STL warning"

# Then a native document, so that nothing is left to save when the program quits.
save_as "$home/box.vrxx" v
for _ in $(seq 1 300); do [ -s "$home/box.vrxx" ] && break; sleep 0.1; done
[ -s "$home/box.vrxx" ] || fail "Save As wrote no document"

# The options by clicks and keys: a click unchecks the colour table, Tab goes to the axes box, Space checks it,
# Return exports.
save_as "$home/a.obj" w
modal_wait "OBJ Export"
win_focus "$modal"
win_click "$modal" 30 31
keys Tab space Return
win_gone "^OBJ Export$"
for _ in $(seq 1 300); do [ -s "$home/a.obj" ] && break; sleep 0.1; done
[ -s "$home/a.obj" ] || fail "Return in the OBJ options exported nothing"
[ -e "$home/a.mtl" ] && fail "the colour table was written though its box was unchecked by a click"
# Y up: the file's second coordinate is the model's z (0 to 3), its third the model's -y (-2 to 2).
ymax=$(awk '$1 == "v" { if ($3 > m) m = $3 } END { print m + 0 }' "$home/a.obj")
[ "$ymax" = "3" ] || fail "the axes box checked by Tab and Space was not taken (largest second coordinate $ymax)"
free "the OBJ export"

# Escape, Cancel and the close box cancel.
answer=0
for how in Escape Cancel close; do
  answer=$((answer + 1))
  save_as "$home/c$answer.obj" w
  modal_wait "OBJ Export"
  win_focus "$modal"
  case $how in
    Escape) keys Escape ;;
    Cancel) modal_click "OBJ Export" "Cancel" ;;
    close) keys alt+F4 ;;
  esac
  win_gone "^OBJ Export$"
  sleep 0.5
  [ -e "$home/c$answer.obj" ] && fail "$how in the OBJ options exported all the same"
  free "$how in the OBJ options"
done

# SIGTERM while the options are up: the dialog is cancelled and the program quits its normal way.
save_as "$home/f.obj" w
modal_wait "OBJ Export"
kill -TERM "$pid"
# The quit path asks about unsaved changes when the exports left any: Don't Save.
for _ in $(seq 1 30); do
  app_running || break
  if [ "$(modal_count "vornik")" -gt "${modal_seen[vornik]:-0}" ]; then
    modal_wait "vornik"
    modal_click "vornik" "Don't Save"
    break
  fi
  sleep 0.1
done
app_wait_exit 100
grep -q "Quit Vornik" "$home/log" || fail "SIGTERM did not go through the quit path"
[ -e "$home/f.obj" ] && fail "the export went on after SIGTERM"
echo "the OBJ options and the STL warning took clicks and keys, and SIGTERM quit from a modal dialog"

#!/usr/bin/env bash
# An OBJ file with one vertex out of the model's range (1e300, read as infinite by a float; "nan"; "inf") that one
# face uses, met as a user meets it, each way in: named on the command line, File ▸ Open, handed over by a later
# launch and File ▸ Merge…. Each time the notebook's report counts the refused vertex and the face left out, and the
# drawing window shows the eight good vertices' cube as the same file without the bad vertex shows it (not blank).
. "$(dirname "$0")/../lib/desktop.sh" "$1"

cube="v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 1
v 1 0 1
v 1 1 1
v 0 1 1
f 1 2 3 4
f 5 6 7 8
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 4 1 5 8"
printf '%s\n' "$cube" >"$home/clean.obj"
printf '%s\nv 1e300 1e300 1e300\nf 7 8 9\n' "$cube" >"$home/far.obj"
printf '%s\nv nan 0.5 2\nf 7 8 9\n' "$cube" >"$home/nan.obj"
printf '%s\nv 0.5 inf 2\nf 7 8 9\n' "$cube" >"$home/inf.obj"

refused="Nodes  9 / 8|Faces   6 / 7|Vertices refused: 1; faces left out for them: 1|"
reported() {  # FILE WAY
  waitlog "test-hook shownpane .*$(printf '%s' "$refused" | sed 's/|/[|]/g')" 100 ||
    fail "$2: the report does not count the refused vertex: $(grep -a "test-hook shownpane" "$home/log" | tail -1)"
  local nb
  nb=$(win_find "^Notebook$")
  [ -n "$nb" ] && shot "$home/notebook-$2.png" "$nb"
}
# The drawing window, the pointer off it and the notebook closed, once it holds still and CHECK passes on it (a
# loaded machine draws the cube late).
drawing_shot() {  # FILE CHECK
  local nb
  nb=$(win_find "^Notebook$")
  if [ -n "$nb" ]; then win_close "$nb"; fi
  xdotool mousemove 5 5
  shot_steady "$1" "$dl" "$dt" "$dw" "$dh"
  eval "$2" || shot_until "$2" "$1"
}
# Compared with the clean cube's.
shows_the_cube() {  # WAY
  drawing_shot "$home/$1.png" '[ "$(count_drawn "$home/$1.png" "$dl" "$dt" "$dw" "$dh")" -ge 2000 ] &&
    [ "$(region_diff "$home/clean.png" "$home/$1.png" "$dl" "$dt" "$dw" "$dh")" -le $((dw * dh / 50)) ]'
  local differ drawn
  differ=$(region_diff "$home/clean.png" "$home/$1.png" "$dl" "$dt" "$dw" "$dh")
  drawn=$(count_drawn "$home/$1.png" "$dl" "$dt" "$dw" "$dh")
  [ "$drawn" -ge 2000 ] || fail "$1: the drawing window is blank ($drawn pixels drawn)"
  [ "$differ" -le $((dw * dh / 50)) ] || fail "$1: the drawing differs from the clean cube's in $differ pixels"
  echo "$1: $drawn pixels drawn, $differ differ from the clean cube's"
}

wm_start
# The clean cube, for the picture the others must match.
app_start layer-window "$home/clean.obj"
obj_opened "$home/clean.obj" "the clean cube"
read -r dl dt dr db < <(grep -a "^test-hook drawing " "$home/log" | tail -1 | cut -d' ' -f3-)
dw=$(((dr - dl) * 3 / 4)) dh=$((db - dt))
drawing_shot "$home/clean.png" '[ "$(count_drawn "$home/clean.png" "$dl" "$dt" "$dw" "$dh")" -ge 2000 ]'
drawn=$(count_drawn "$home/clean.png" "$dl" "$dt" "$dw" "$dh")
[ "$drawn" -ge 2000 ] || fail "the clean cube is not drawn ($drawn pixels)"
app_quit_discarding

# Named on the command line.
app_start layer-window "$home/far.obj"
modal_wait "vornik"
modal_click "vornik" "Cancel"
waitlog "^Opened $home/far.obj" 100 || fail "far.obj was not opened"
reported "$home/far.obj" command-line
shows_the_cube command-line

# File ▸ Open.
win_focus "$main"
menu_choose "File" "=opnf"
modal_after_save_question "Open a document:"
panel "Open a document:" "$home/nan.obj"
modal_wait "vornik"
modal_click "vornik" "Cancel"
waitlog "^Opened $home/nan.obj" 100 || fail "nan.obj was not opened"
reported "$home/nan.obj" open
shows_the_cube open

# Handed over by a later launch to a new, untitled document, which it replaces.
win_focus "$main"
keys ctrl+n
modal_after_save_question "New"
modal_wait "New"
modal_click "New" "New Document"
modal_closed "New"
sleep 1
timeout 10 "$exe" "$home/inf.obj" 2>"$home/second.log" || fail "the later launch ended with $?"
grep -q "the request went to it" "$home/second.log" || fail "the later launch did not hand inf.obj over"
modal_wait "vornik"
modal_click "vornik" "Cancel"
waitlog "^Opened $home/inf.obj" 100 || fail "inf.obj was not opened"
reported "$home/inf.obj" hand-over
shows_the_cube hand-over

# File ▸ Merge…: the file is read by the same reader, with the same report, before the merge dialog offers it.
win_focus "$main"
menu_choose "File" "=merg"
panel "Open a document" "$home/far.obj"
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_wait "Merge a document" 100
reported "$home/far.obj" merge
modal_click "Merge a document" "Cancel"
modal_closed "Merge a document"
app_running || fail "the program went away"
app_quit_discarding
echo "vornik: an OBJ vertex out of range refused and counted by every way in, the cube shown"

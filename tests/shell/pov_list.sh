#!/usr/bin/env bash
# The list of points of view as a user meets it, under a virtual display with a window manager: opened from the
# Render menu on a model without points of view (the current view becomes the first), a second one added and named
# in place, the camera turned and the first one applied again by a double click, a folder made and named, a point of
# view dragged into it, the padlock opened and a point of view deleted, all of them written to a file and read back,
# and the window closed by its close box; then the camera by values, a static camera stored and shown again, and
# a camera object made from the view; Cancel after a change asks, and each of its buttons does what it says. The
# façade view with no node selected, a file of another kind opened in the list and its Film button without a fit
# folder are refused by alerts answered by clicks, and change nothing.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool import convert openbox; do command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"; done
wm_start
box_obj "$home/box.obj" 0 0 0 4 3 2
app_start pov-list "$home/box.obj"
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_closed "vornik"
waitlog "^Opened" 100 || fail "the model was not opened"
win_close "$(win_wait "^Notebook$")"

# The state the test hook logged last: points of view, folders, the camera, the window's rows.
state() { awk '/test-hook povlogged/ { s = b; b = "" } /^test-hook pov/ && !/povlogged/ { b = b $0 "\n" } END { printf "%s", s }' "$home/log"; }
settle() { sleep 1; }
row() { state | awk -F'\t' -v l="$1" -v t="$2" '$1 == "test-hook povrow" && $2 == l && $4 ~ t { print $5; exit }'; }
povs() { state | awk -F'\t' '$1 == "test-hook pov" { printf "%s;", $3 }'; }
drag() {  # x0 y0 x1 y1: the mouse pressed, moved in steps and let go, as a hand drags
  xdotool mousemove "$1" "$2"; sleep 0.2; xdotool mousedown 1; sleep 0.2
  for s in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $(($1 + ($3 - $1) * s / 10)) $(($2 + ($4 - $2) * s / 10)); sleep 0.05; done
  sleep 0.3; xdotool mouseup 1
}

# View > Façade view with no node selected says to select three first; a click on its OK leaves the camera as it was.
sleep 1
camera=$(state | awk -F'\t' '$1 == "test-hook povcurrent" { print $2, $3 }')
[ -n "$camera" ] || fail "the camera is not logged"
win_focus "$main"
menu_choose "View" "=vfac"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "^Alert: Façade View — Select three nodes first: the view faces the plane through them. \[answered: OK\]" 30 ||
  fail "no alert that three nodes are needed: $(grep "^Alert:" "$home/log" | tail -1)"
settle
[ "$(state | awk -F'\t' '$1 == "test-hook povcurrent" { print $2, $3 }')" = "$camera" ] || fail "the refused façade view moved the camera"

menu_choose "Render" "=psav"
win_wait "^Points of View$" >/dev/null
waitlog "test-hook povwindow	open" 50 || fail "the Render menu did not open the list of points of view"
settle
[ "$(povs)" = "Perspective-POV#1;" ] || fail "the current view did not become the first point of view: $(povs)"

# Add: the new row is edited at once; the name typed is taken with Return.
modal_click "Points of View" "Add"
sleep 0.5
xdotool type --delay 30 "Corner"
keys Return
settle
[ "$(povs)" = "Perspective-POV#1;Corner;" ] || fail "the added point of view was not named: $(povs)"
state | grep -q "test-hook povscenes	2" || fail "the added point of view has no scene record"

# The camera turned, then the first point of view applied by a double click brings its azimuth back (without
# the fitting into the window, which places the camera anew).
modal_click "Points of View" "Fit the model in the window"
saved=$(state | awk -F'\t' '$1 == "test-hook pov" && $2 == 0 { print $4 }')
menu_choose "View" "Camera" "Turn left"
settle
turned=$(state | awk -F'\t' '$1 == "test-hook povcurrent" { print $2 }')
[ "$turned" != "$saved" ] || fail "the camera did not turn"
# shellcheck disable=SC2046
xdotool mousemove $(row PovL "^Perspective-POV#1") click --repeat 2 --delay 80 1
settle
now=$(state | awk -F'\t' '$1 == "test-hook povcurrent" { print $2 }')
[ "$now" = "$saved" ] || fail "the double click did not apply the point of view (azimuth $now, saved $saved)"

# A folder, named in place, and the point of view "Corner" dragged onto it.
modal_click "Points of View" "New folder"
sleep 0.5
xdotool type --delay 30 "Tour"
keys Return
settle
state | grep -q "test-hook povfolder	Tour	" || fail "the folder was not made and named"
read -r fx fy <<<"$(row PovF "Tour")"
read -r px py <<<"$(row PovL "^Corner")"
drag "$px" "$py" "$fx" $((fy + 3))
settle
state | grep -q "test-hook povfolder	Tour	Corner|" || fail "the dragged point of view is not in the folder"
state | grep -q "test-hook povrow	PovF	1	 *Corner" || fail "the folder does not show its point of view"

# Locked, Delete is disabled; with the padlock open it deletes the selected point of view.
# shellcheck disable=SC2046
click_at $(row PovL "^Perspective-POV#1")
settle
modal_click "Points of View" "Unlocked"
settle
modal_click "Points of View" "Delete"
settle
[ "$(povs)" = "Corner;" ] || fail "Delete did not delete the selected point of view: $(povs)"

# Written to a file and read back: the points of view and the folder are there twice.
modal_click "Points of View" "Save…"
panel "Save" "$home/views.pov"
for _ in $(seq 1 50); do [ -s "$home/views.pov" ] && break; sleep 0.1; done
[ -s "$home/views.pov" ] || fail "the points of view were not written"
modal_click "Points of View" "Open…"
panel "Open" "$home/views.pov"
settle
[ "$(povs)" = "Corner;Corner;" ] || fail "the file was not read back: $(povs)"
[ "$(state | grep -c "test-hook povfolder	Tour	Corner|")" -eq 2 ] || fail "the file's folder was not read back"

# Refusals answered by a click on their OK: a file of another kind read by Open… (its sheet says it holds no points
# of view) adds nothing; Film… with no folder selected, then with a folder of one point of view, says why and opens
# no movie dialog.
answered() {  # text: the alert of that text was answered by OK
  waitlog "^Alert: Animation — $1 \[answered: OK\]" 30 || fail "no alert \"$1\" answered by OK: $(grep "^Alert" "$home/log" | tail -1)"
}
modal_click "Points of View" "Open…"
panel "Open" "$home/box.obj"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
answered "This file holds no points of view that can be read."
settle
[ "$(povs)" = "Corner;Corner;" ] || fail "the file of another kind changed the points of view: $(povs)"
movies=$(modal_count "Tour")
modal_click "Points of View" "Film…"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
answered "Select a folder of points of view."
read -r fx fy <<<"$(row PovF "Tour")"
click_at "$fx" "$fy"
settle
modal_click "Points of View" "Film…"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
answered "The folder \"Tour\" must hold at least two points of view."
sleep 0.5
[ "$(modal_count "Tour")" -eq "$movies" ] || fail "Film… opened the movie dialog all the same"

# The close box keeps everything and closes the window; the menu item opens it again.
mark=$(($(wc -l <"$home/log") + 1))
win_close "$(win_wait "^Points of View$")"
for _ in $(seq 1 50); do tail -n +"$mark" "$home/log" | grep -q "^test-hook povwindow	closed" && break; sleep 0.1; done
tail -n +"$mark" "$home/log" | grep -q "^test-hook povwindow	closed" || fail "the close box did not close the window"
win_gone "^Points of View$"
[ "$(povs)" = "Corner;Corner;" ] || fail "closing the window undid something: $(povs)"
# The camera typed by values: an azimuth of 45 degrees, the eye placed from the angles, OK.
menu_choose "Render" "Camera by Values…"
modal_wait "Camera by Values"
# The azimuth field lies 275 pixels left of and 155 below the middle of the "Points from the angles" button.
read -r bx by <<<"$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Camera by Values" && $3 == "Points from the angles" { p = $5 } END { print p }' "$home/log")"
click_at $((bx - 275)) $((by + 155))
keys End shift+Home
xdotool type --delay 30 "45"
modal_click "Camera by Values" "Points from the angles"
sleep 0.3
modal_click "Camera by Values" "OK"
modal_closed "Camera by Values"
settle
[ "$(state | awk -F'\t' '$1 == "test-hook povcurrent" { print $2 }')" = "45.0" ] ||
  fail "the camera typed by values was not taken: $(state | grep povcurrent)"

# The view stored as the first static camera, the camera turned, and the stored camera shown again.
menu_choose "View" "Camera" "=cKp1"
settle
menu_choose "View" "Camera" "Turn left"
settle
[ "$(state | awk -F'\t' '$1 == "test-hook povcurrent" { print $2 }')" != "45.0" ] || fail "the camera did not turn"
menu_choose "View" "Camera" "=cSh1"
settle
[ "$(state | awk -F'\t' '$1 == "test-hook povcurrent" { print $2 }')" = "45.0" ] ||
  fail "the first static camera did not show the stored view: $(state | grep povcurrent)"
# The camera made into geometry: a new point of view named after it.
menu_choose "Render" "=vdcm"
settle
[ "$(povs)" = "Corner;Corner;Perspective-Camera#1;" ] || fail "the camera object made no point of view: $(povs)"

# Cancel after a change asks first, saying that the window's changes stay: its Cancel keeps the window open, its OK
# closes the window and the point of view added stays.
menu_choose "Render" "=psav"
win_wait "^Points of View$" >/dev/null
settle
modal_click "Points of View" "Add"
sleep 0.5
xdotool type --delay 30 "Spare"
keys Return
settle
[ "$(povs)" = "Corner;Corner;Perspective-Camera#1;Spare;" ] || fail "the point of view was not added: $(povs)"
asked() {  # BUTTON
  modal_click "Points of View" "Cancel"
  modal_wait "vornik"
  waitlog "^test-hook modaltext.*Vornik.*stay in the document" 30 || fail "Cancel after a change did not ask"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: .*stay in the document.*answered: $1" 30 || fail "the question was not answered by $1"
  settle
}
asked "Cancel"
xdotool search --name "^Points of View$" >/dev/null || fail "the question's Cancel closed the window"
mark=$(($(wc -l <"$home/log") + 1))
asked "OK"
for _ in $(seq 1 50); do tail -n +"$mark" "$home/log" | grep -q "^test-hook povwindow	closed" && break; sleep 0.1; done
tail -n +"$mark" "$home/log" | grep -q "^test-hook povwindow	closed" || fail "the question's OK did not close the window"
win_gone "^Points of View$"
[ "$(povs)" = "Corner;Corner;Perspective-Camera#1;Spare;" ] || fail "closing by Cancel took a change back: $(povs)"

app_quit_unsaved() {
  win_focus "$main"
  keys ctrl+q
  modal_wait "vornik"
  modal_click "vornik" "Don't Save"
  app_wait_exit
}
app_quit_unsaved
echo "PASS"

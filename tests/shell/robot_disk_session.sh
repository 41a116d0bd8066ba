#!/usr/bin/env bash
# The files of view robots and of points of view that cannot be written, in the running program under a window
# manager, on a small file system of the test's own (mounted, so the test runs as root; skipped otherwise). The
# document (two boxes) is saved there, a layout made and a view made from the model's view (its robot's file and
# PDF written); then:
#   - the disk full, the view updated from its robot: the alert says that the robot's PDF could not be saved
#     because the disk is full and that it keeps what it held, once; the PDF is as it was;
#   - the disk full, a view made from the model through the robot's print preview and name: the alert says that
#     the robot's file could not be saved because the disk is full; its OK leaves no robot file and no new view;
#   - the disk full, the points of view written to a file from their list: the alert names the file and says the
#     disk is full; its OK leaves no file;
#   - the disk read-only (without the robots' folder), a view made from the model again: the robot's folder
#     cannot be made, and the alert says the robot could not be saved because the disk is read-only; OK makes no
#     view.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../drawtools/house_lib.sh"
disk=$home/disk
mount_tmpfs "$disk" size=1m

wm_start
paper_boxes_saved "$disk"

menu_choose Layouts "New Layout…"
modal_wait "Page Setup"
modal_click "Page Setup" "OK"
modal_wait "New Layout.*"
keys ctrl+a
xdotool type --delay 30 "Sheet One"
modal_click "New Layout.*" "OK"
modal_closed "New Layout.*"
waitlog "test-hook paper	1	0	0	-1	Sheet One " || fail "paper space did not open on the new layout"

# The last alert the program logged, its lines joined.
last_alert() {
  awk '/^Alert: / { t = $0; done = index($0, "[answered: ") > 0; next }
    t != "" && !done && !/^test-hook / { t = t " " $0; done = index($0, "[answered: ") > 0 }
    END { print t }' "$home/log" | sed 's/  */ /g'
}
# The alert that a file could not be saved, answered by a click on its OK: the file's name and the reason in words.
not_saved() {  # pattern of the file's name, reason
  modal_wait "vornik" 150 || fail "no alert that $1 could not be saved"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  for _ in $(seq 1 30); do last_alert | grep -q "\[answered: " && break; sleep 0.1; done
  echo "$(last_alert)"
  last_alert | grep -qE "^Alert: “$1” could not be saved: $2\. — .*\[answered: OK\]$" ||
    fail "not the alert that $1 could not be saved because $2: $(last_alert)"
  [ "$(grep -c "^Not written: “$1” could not be saved" "$home/log")" -eq "$3" ] ||
    fail "told $(grep -c "^Not written: “$1” could not be saved" "$home/log") times, not $3, that $1 was not saved"
}
views() { grep "^test-hook paper	" "$home/log" | tail -1 | cut -f4; }

# A view made from the model while the disk has room: the robot's file and its PDF beside the document.
view_from_model
waitlog "test-hook paperview	0	.*	.pdf	Top-Robot#1_.*\.pdf	robot Top-Robot#1_" 150 || fail "the view was not robotized"
pdf=$(find "$disk" -path "*PDF*" -name "Top-Robot#1_*.pdf" -size +1k)
[ -n "$pdf" ] && [ -n "$(find "$disk" -name "Top-Robot#1_*.robt")" ] || fail "the robot's files were not written"
kept=$(md5sum <"$pdf")

# The disk full: the view updated from its robot cannot write the robot's PDF; the alert names the PDF and says
# the disk is full, once (not that printing cannot start); the PDF keeps what it held.
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
# The model is as the robot saw it: no print preview comes first.
menu_choose Layouts "Views of the Layout" "=VUpd"
not_saved "Top-Robot#1_[^”]*\.pdf" "the disk is full" 1
last_alert | grep -qF "The file keeps what it held before." || fail "the alert does not say that the PDF was kept"
sleep 1
[ "$(grep -c "^Alert shown" "$home/log")" = 1 ] || fail "told more than once: $(grep "^Alert:" "$home/log")"
[ "$(md5sum <"$pdf")" = "$kept" ] || fail "the robot's PDF was changed by the update that failed"

# The disk full: a new robot's file cannot be written; no view is made.
view_from_model
not_saved "Top-Robot#2_[^”]*\.robt" "the disk is full" 1
sleep 1
[ -z "$(find "$disk" -name "Top-Robot#2_*.robt")" ] || fail "a robot file was left: $(find "$disk" -name "*.robt")"
[ "$(views)" = 1 ] || fail "a view was made all the same: $(grep "^test-hook paper	" "$home/log" | tail -1)"

# The disk full: the points of view cannot be written.
menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close"
menu_choose "Render" "=psav"
win_wait "^Points of View$" >/dev/null
sleep 1
modal_click "Points of View" "Save…"
panel "Save" "$disk/views.pov"
not_saved "views.pov" "the disk is full" 1
[ ! -e "$disk/views.pov" ] || fail "a points of view file was left on the full disk"
win_close "$(win_wait "^Points of View$")"
win_gone "^Points of View$"

# The disk read-only, without the robots' folder of the companion folder (the view's PDF stays open): the
# robot's folder cannot be made.
rm -rf "$disk/filler" "$disk/Companion/ROBOTS"
mount -o remount,ro "$disk" || fail "the disk could not be made read-only"
menu_choose Layouts "Sheet One"
waitlog "test-hook paper	1	1	1	" || fail "the layout did not open again"
view_from_model
not_saved "Top-Robot#3_[^”]*\.robt" "the disk is read-only" 1
sleep 1
[ "$(views)" = 1 ] || fail "a view was made without its robot: $(grep "^test-hook paper	" "$home/log" | tail -1)"

menu_choose Layouts "Back to the Model"
waitlog "test-hook paper	0	1	" || fail "paper space did not close"
app_quit_discarding
echo "the robots' and the points of view's files that could not be written were told, and nothing was made"

#!/usr/bin/env bash
# A document named on the command line comes back in the view it was saved in, as a user meets it under a window
# manager: a document opened with Open is shown from the top by the View menu and zoomed out by the toolbar's zoom
# button, saved with Save As, and the program quit; started with the document named on the command line, the
# program shows that view (the test hook's view line and the drawing, screen for screen), and Save keeps it: started
# again without it, a new document is in the proposed perspective, and Open brings the saved top view back.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/save_as.sh"
wm_start
cp "$2/lattice-and-box.vrxx" "$home/fixture.vrxx" || fail "no fixture lattice-and-box.vrxx"

view() { grep -o "^test-hook view: .*" "$home/log" | tail -1; }
button() { grep -o "test-hook button $1 [0-9]* [0-9]*" "$home/log" | tail -1 | cut -d' ' -f4-; }
# The hook's last view line once two looks 0.6 s apart find it the same (it logs the view every 0.2 s when it
# changes): the view the program settled in.
settled_view() {
  local last="" now
  for _ in $(seq 1 100); do
    sleep 0.6
    now=$(view)
    [ -n "$now" ] && [ "$now" = "$last" ] && { echo "$now"; return 0; }
    last=$now
  done
  echo "$now"
}
open_by_menu() {  # PATH
  win_focus "$main"
  menu_choose "File" "Open.*"
  modal_after_save_question "Open"
  panel "Open" "$1"
  waitlog "^Opened $1" 100 || fail "Open did not open $1"
}
# The screen with the pointer off the main window (no tooltip over the drawing), once the drawing holds still and
# CHECK passes on it: a loaded machine draws the document late.
drawing_shot() {  # FILE CHECK
  xdotool mousemove 5 5
  shot_steady "$1" "$dl" "$dt" "$dw" "$dh"
  eval "$2" || shot_until "$2" "$1"
}

# First run: the document opened with Open, the top view chosen in the View menu, zoomed out by a click.
app_start view-log
open_by_menu "$home/fixture.vrxx"
menu_choose "View" "Top view"
waitlog "^test-hook view: kind 1 " 50 || fail "the View menu's Top view did not show the top view: $(view)"
before=$(settled_view)
at=$(button 316)
[ -n "$at" ] || fail "no zoom out button on screen"
# shellcheck disable=SC2086
click_at $at
saved=$(settled_view)
[ "$saved" != "$before" ] || fail "the zoom out button changed nothing: $saved"
case "$saved" in "test-hook view: kind 1 "*) ;; *) fail "zoomed, the view is no longer the top view: $saved" ;; esac
# The drawing's left three quarters, which the floating tool windows leave uncovered, hold the model.
read -r dl dt dr db < <(grep "^test-hook drawing " "$home/log" | tail -1 | cut -d' ' -f3-)
dw=$(((dr - dl) * 3 / 4)) dh=$((db - dt))
drawing_shot "$home/saved.png" '[ "$(count_colour "$home/saved.png" "$dl" "$dt" "$dw" "$dh" 0 204 255 12)" -ge 100 ]'
# Its two vectors are drawn in the lines' cyan.
drawn=$(count_colour "$home/saved.png" "$dl" "$dt" "$dw" "$dh" 0 204 255 12)
[ "$drawn" -ge 100 ] || fail "the zoomed top view shows the model's vectors in $drawn pixels only"
save_as "$home/top.vrxx"
app_quit

# Second run: the document named on the command line is shown in its own view, not in a proposed one.
app_start view-log "$home/top.vrxx"
waitlog "^Opened $home/top.vrxx" 100 || fail "the document named on the command line did not open"
launched=$(settled_view)
[ "$launched" = "$saved" ] || fail "opened at launch, the document is shown in another view: $launched, saved: $saved"
drawing_shot "$home/launched.png" '[ "$(region_diff "$home/saved.png" "$home/launched.png" "$dl" "$dt" "$dw" "$dh")" -le 10 ]'
differ=$(region_diff "$home/saved.png" "$home/launched.png" "$dl" "$dt" "$dw" "$dh")
[ "$differ" -le 10 ] ||
  fail "opened at launch, the drawing differs from the one saved in $differ pixels"
# Save writes the document's own view back.
written=$(stat -c %y "$home/top.vrxx")
win_focus "$main"
menu_choose "File" "Save"
for _ in $(seq 1 50); do [ "$(stat -c %y "$home/top.vrxx")" != "$written" ] && break; sleep 0.1; done
[ "$(stat -c %y "$home/top.vrxx")" != "$written" ] || fail "Save did not write the document"
app_quit

# Third run: a new document is in the proposed perspective; Open shows the document saved above in its own view.
app_start view-log
proposed=$(settled_view)
case "$proposed" in "test-hook view: kind 4 "*) ;; *) fail "a new document does not start in perspective: $proposed" ;; esac
open_by_menu "$home/top.vrxx"
reopened=$(settled_view)
[ "$reopened" = "$saved" ] || fail "saved after a launch, the document came back in another view: $reopened, saved: $saved"
drawing_shot "$home/reopened.png" '[ "$(region_diff "$home/saved.png" "$home/reopened.png" "$dl" "$dt" "$dw" "$dh")" -le 10 ]'
differ=$(region_diff "$home/saved.png" "$home/reopened.png" "$dl" "$dt" "$dw" "$dh")
[ "$differ" -le 10 ] || fail "opened with Open, the drawing differs from the one saved in $differ pixels"
app_quit

echo "vornik: a document named on the command line is shown, and saved again, in the view it was saved in"

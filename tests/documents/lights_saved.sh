#!/usr/bin/env bash
# The lights of the current point of view travel with the document, as a user meets them under a window manager:
# the light sources dialog opened from the Render menu, light 2's intensity set by a click on its slider, its
# azimuth and elevation by clicks on their arrows, the sun's angles and the edge pen's width typed, OK; the document
# the title marked changed; saved with Save As; the background's kind changed in the Background dialog, which marks
# it changed again, and Quit asks to save it, its Save answered; started again with the document, the dialog shows those values, and
# started without it, the defaults.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/save_as.sh"
wm_start

# The dialog's line of the log that comes after the first N of them, when one matches PATTERN.
shown_after() {  # N PATTERN
  for _ in $(seq 1 100); do
    grep "^test-hook lights dialog: " "$home/log" | tail -n +$(($1 + 1)) | grep -q "$2" && return 0
    sleep 0.1
  done
  return 1
}
shown_count() { grep -c "^test-hook lights dialog: " "$home/log"; }
last_shown() { grep "^test-hook lights dialog: " "$home/log" | tail -1; }
open_dialog() {
  menu_choose "Render" "Light Sources.*"
  modal_wait "Light Sources"
  dialog=$(win_wait "^Light Sources$")
  sleep 0.5
}
# Types a value into the dialog's field at x y (its own coordinates).
type_into() {  # x y text
  win_click "$dialog" "$1" "$2"
  keys ctrl+a
  xdotool type --delay 40 "$3"
  keys Tab
  sleep 0.3
}
expected="levels 2 4 8 0 0 azimuths 61 3 0 0 elevations 351 2 0 0 pen 37"

app_start lights
before=$(shown_count)
open_dialog
shown_after "$before" "levels 2 4 0 0 0 azimuths 45 0 0 0 elevations 315 0 0 0" ||
  fail "the dialog does not show a new document's lights: $(last_shown)"
# Light 2's slider: a middle click puts its handle under the pointer, at intensity 8 of 15.
win_click "$dialog" 287 96 2
shown_after "$before" "levels 2 4 8 " || fail "the click on light 2's slider did not set 8: $(last_shown)"
for _ in 1 2 3; do win_click "$dialog" 200 209; done   # light 2's azimuth, its upper arrow three times
for _ in 1 2; do win_click "$dialog" 272 209; done     # its elevation, twice
type_into 196 189 61    # the sun's azimuth
type_into 268 189 351   # its elevation
type_into 175 369 37    # the edge pen's width
shown_after "$before" "$expected" || fail "the dialog does not show what was set: $(last_shown)"
modal_click "Light Sources" "OK"
win_gone "^Light Sources$"
# The lights are the document's: the title says it changed.
marked() { case "$(xdotool getwindowname "$main")" in *"*"*) return 0 ;; esac; return 1; }
for _ in $(seq 1 30); do marked && break; sleep 0.1; done
marked || fail "the lights set do not mark the document changed: $(xdotool getwindowname "$main")"

save_as "$home/lights.vrxx"
for _ in $(seq 1 30); do marked || break; sleep 0.1; done
marked && fail "the saved document is still marked changed: $(xdotool getwindowname "$main")"
# The background's kind set in the Background dialog marks it changed too, and Quit asks to save it.
menu_choose Render "=vbck"
modal_wait "Background"
background=$(win_wait "^Background$")
win_click "$background" 85 22
sleep 0.5
keys Down Return
sleep 0.3
modal_click "Background" "OK"
win_gone "^Background$"
for _ in $(seq 1 30); do marked && break; sleep 0.1; done
marked || fail "the background set does not mark the document changed: $(xdotool getwindowname "$main")"
win_focus "$main"
keys ctrl+q
modal_wait "vornik" 100
app_running || fail "the program quit without asking to save the background"
modal_click "vornik" "Save"
app_wait_exit

# Started again with the document: the dialog shows the lights it was saved with.
app_start lights "$home/lights.vrxx"
waitlog "^Opened $home/lights.vrxx" 100 || fail "the document did not open"
before=$(shown_count)
open_dialog
shown_after "$before" "$expected" || fail "the document's lights did not come back: $(last_shown)"
modal_click "Light Sources" "Cancel"
win_gone "^Light Sources$"
app_quit

# Started without it: a new document's lights, so the ones above came from the document.
app_start lights
before=$(shown_count)
open_dialog
shown_after "$before" "levels 2 4 0 0 0 azimuths 45 0 0 0 elevations 315 0 0 0" ||
  fail "a new document shows other lights: $(last_shown)"
modal_click "Light Sources" "Cancel"
app_quit

echo "vornik: the lights set in the light sources dialog come back with the document they were saved in"

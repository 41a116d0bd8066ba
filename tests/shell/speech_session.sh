#!/usr/bin/env bash
# A spoken command as a user sets it up, under a virtual X display with a window manager, on a document of two
# squares: the accelerator dialog
# opened from its menu item, select all chosen from the menus (selected there), a phrase typed into the phrase
# field, assigned, spoken commands switched on, OK. Then "select all" spoken by a speech synthesiser is heard
# into the microphone (a sound server of the test's own, whose default input hears what is played into it) and runs
# select all on the model.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/audio.sh"
audio_start "$home/audio"
wm_start
bounds() { grep "$1" "$home/log" | tail -1 | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}'; }
click() {  # left top right bottom
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)); sleep 0.2
  xdotool click 1; sleep 0.4
}

# A document of a box of eight nodes (two squares) with nothing selected.
cp "$(dirname "$0")/../data/documents/two-squares-assembly.vrxx" "$home/box.vrxx"
app_start accelerators "$home/box.vrxx"
waitlog "^Opened " || fail "the program did not open the document"
menu_choose "Display" "=tcmd"
waitlog "test-hook accelerators open" 100 || fail "the accelerator dialog did not open from its menu item"
waitlog "test-hook accelerators voice enabled" 10 || fail "the voice controls are disabled with a microphone"
menu_choose "Edit" "=sall"
waitlog "test-hook accelerators selected 371" 50 || fail "select all chosen from the menus was not selected"

click $(bounds "control VSTR")
xdotool type --delay 40 "select all"; sleep 0.3
click $(bounds "control VCRT")
click $(bounds "control VVOI")
click $(bounds "control OK__")
waitlog 'closed, gesture of 371: [0-9]* points, phrase "select all", listening 1' 50 ||
  fail "the phrase was not kept for select all, or spoken commands are not listening"
waitlog "test-hook accelerators nodes selected 0" 30 || fail "the squares are not there unselected"
grep -q "test-hook command 371" "$home/log" && fail "select all ran before anything was said"

# "select all" said into the microphone.
audio_say "select all" || fail "the phrase could not be spoken into the microphone"
waitlog 'Spoken commands: heard "select all"' 100 || fail "the spoken phrase was not heard"
waitlog "test-hook command 371" 30 || fail "the spoken phrase did not run select all"
waitlog "test-hook accelerators nodes selected 8" 30 || fail "select all did not select the squares' nodes"

win_focus "$main"
keys ctrl+q
modal_after_save_question "never shown"
app_wait_exit
echo "a phrase typed into the accelerator dialog, then spoken, runs its command"

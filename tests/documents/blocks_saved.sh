#!/usr/bin/env bash
# A block travels with the document it has instances in, as a user meets it under a window manager: on a document
# of two instances of a block "Square" that the desk does not hold, the block is made of one of them (its row chosen
# in the object manager, Construct > Make a Block of the Chosen Object, the name dialog's OK), renamed "Window" from
# its menu on the layer window's desk (its instances renamed with it), the document saved
# with Save As and the program quit; on another desk (no arrangement of the user's kept), the document opened again
# brings its block back.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/save_as.sh"
tests=$2
VORNIK_REPARENT_DOC_DIR=$home QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=ReparentDocument.* >"$home/made" 2>&1 ||
  { cat "$home/made"; fail "the document was not made"; }
export VORNIK_TEST_WATCH=tree
wm_start
# The hook's last line on the objects since this run of the program started (the log holds the earlier runs too).
mark=0
objects() { tail -n +$((mark + 1)) "$home/log" | grep "^test-hook objects:" | tail -1; }
until_objects() {  # PATTERN WHAT
  for _ in $(seq 1 100); do objects | grep -qE "$1" && return 0; sleep 0.1; done
  fail "$2: $(objects)"
}
# Where the last logged line of PATTERN puts its thing, as the awk program prints it (5 s at the most).
place() {  # PATTERN PROGRAM
  local at
  for _ in $(seq 1 50); do
    at=$(grep "$1" "$home/log" | tail -1 | awk "$2")
    [ -n "$at" ] && break
    sleep 0.1
  done
  echo "$at"
}

app_start desk-objects "$home/blocks.vrx"
until_objects "instances 2 blocks 0 names Square#001,Square#002,Tri$" "the document's objects are not as written"
menu_choose "Window" "=tObj"
at=$(place "^test-hook treerow Square#001 " '{print $4, $5}')
[ -n "$at" ] || fail "the object manager does not list Square#001"
# shellcheck disable=SC2086
click_at $at
sleep 0.5
menu_choose "Construct" "=obCB"
modal_wait "Block Name"
modal_click "Block Name" "OK"
modal_closed "Block Name"
until_objects "instances 2 blocks 1 " "no block was made of the chosen object"

# The block renamed from its menu on the layer window's desk: its instances take the new name with it.
menu_choose "Display" "Layers window"
layers=$(win_wait "^Layers$")
xdotool windowmove "$layers" 250 880  # clear of the object manager
win_focus "$layers"
at=$(place "^test-hook deskobject [0-9]* BLOK icon " '$7 > 880 {print $6, $7}')
[ -n "$at" ] || fail "the layer window's desk does not show the block"
# shellcheck disable=SC2086
click_at $at 3
popup_choose "Desk Object" "Rename…"
modal_wait "Rename"
keys ctrl+a
xdotool type --delay 40 "Window"
modal_click "Rename" "OK"
modal_closed "Rename"
until_objects "instances 2 blocks 1 names Window#001,Window#002,Tri$" "the block's instances did not follow its new name"

save_as "$home/saved.vrxx"
app_quit

# Another desk: what the program kept of this one at quit (its environment, which holds the desk) goes.
kept=$(ls "$XDG_DATA_HOME"/vornik/*.env 2>/dev/null)
[ -n "$kept" ] || fail "the program kept no environment at quit"
rm -f $kept
mark=$(wc -l <"$home/log")
app_start layer-window "$home/saved.vrxx"
waitlog "^Opened $home/saved.vrxx" || fail "the saved document did not open"
until_objects "instances 2 blocks 1 names Window#001,Window#002,Tri$" "the document's block did not come back"
app_quit

echo "vornik: a block made in a document comes back with it, on a desk that did not hold it"

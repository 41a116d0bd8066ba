#!/usr/bin/env bash
# The open document asked for again by a later launch, in the running program under a window manager: its window
# comes back from the dock and says the document is open already (also for a link to its file, and for the file
# dropped on the drawing window from the tests' drag source, the stand-in for a file manager), with no merge; once
# its file was written by someone else, it offers to revert, and Keep leaves the document as it is while Revert reads
# the file as it is now. Another document handed over still goes to the merge dialog.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
fixtures=$2
source_program=$4
. "$(dirname "$0")/work.sh"
docs=$home/docs plan=$home/docs/plan.vrxx big=$home/docs/big.vrxx
title=vornik
mkdir -p "$docs"
cp "$fixtures/lattice.txt" "$docs/lattice.txt"
said() { waitlog "^Alert shown: $1" 50 || fail "not said: $1"; }
hand_over() {  # PATH
  timeout 10 "$exe" "$1" 2>"$home/second.log" || fail "the later launch with $1 ended with $?"
  grep -q "the request went to it" "$home/second.log" || fail "the later launch did not hand $1 over"
}

wm_start
# Two documents: big.vrxx with 22 nodes, plan.vrxx with the lattice's 11, which stays open.
app_start document "$docs/lattice.txt"
waitlog "test-hook layer: nodes 11 " || fail "the lattice was not opened"
change 22
save_as "$big"
open_doc "$docs/lattice.txt"
save_as "$plan"
before=$(md5sum <"$plan")
merges=$(modal_count "Merge a document")

# The document itself, by its path and by a link to it: the window comes forward from the dock with the message.
ln -s plan.vrxx "$docs/link.vrxx"
for path in "$plan" "$docs/link.vrxx"; do
  xdotool windowminimize "$main"
  wait_until '[ -z "$(xdotool search --onlyvisible --name "$main_title" 2>/dev/null)" ]' 50 ||
    fail "the main window did not go to the dock"
  hand_over "$path"
  modal_wait "$title"
  said "“plan.vrxx” is already open\."
  [ -n "$(win_find "$main_title")" ] || fail "the main window did not come back from the dock for $path"
  shot "$home/already-open.png"
  modal_click "$title" "OK"
  modal_closed "$title"
done
# Dropped on the drawing window from the desktop: the same message, and the document is not read again.
read -r mx my mw mh <<<"$(win_geometry "$main")"
opened=$(grep -ac "^Opened $plan\$" "$home/log")
drag_file "$plan" $((mx + mw / 3)) $((my + mh / 2))
modal_wait "$title"
said "“plan.vrxx” is already open\."
modal_click "$title" "OK"
modal_closed "$title"
[ "$(grep -ac "^Opened $plan\$" "$home/log")" = "$opened" ] || fail "the dropped document was read over itself"
[ "$(modal_count "Merge a document")" = "$merges" ] || fail "the open document was offered as a merge into itself"
[ "$(lastcount)" = 11 ] || fail "the document changed ($(lastcount) nodes)"
[ "$(md5sum <"$plan")" = "$before" ] || fail "the document's file was written"

# Its file written by another program: Keep leaves the document as it is, Revert reads the file.
cp "$big" "$docs/plan.new" && mv "$docs/plan.new" "$plan"
for answer in Keep Revert; do
  from=$(wc -l <"$home/log")
  hand_over "$plan"
  modal_wait "$title"
  said "“plan.vrxx” is already open, and its file was changed on disk since Vornik opened or saved it here\."
  modal_click "$title" "$answer"
  modal_closed "$title"
  sleep 1
  if [ "$answer" = Keep ]; then
    [ "$(lastcount)" = 11 ] || fail "Keep changed the document ($(lastcount) nodes)"
  else
    for _ in $(seq 1 100); do [ "$(lastcount)" = 22 ] && break; sleep 0.1; done
    [ "$(lastcount)" = 22 ] || fail "Revert did not read the file as it is now ($(lastcount) nodes)"
    tail -n +"$from" "$home/log" | grep -aq "^Opened $plan\$" || fail "Revert did not open the document's file"
  fi
done
[ "$(md5sum <"$plan")" = "$(md5sum <"$big")" ] || fail "the document's file was written"
[ "$(modal_count "Merge a document")" = "$merges" ] || fail "the changed document was offered as a merge"

# Another document goes to the merge dialog.
hand_over "$docs/lattice.txt"
modal_wait "Merge a document"
modal_click "Merge a document" "Cancel"
modal_closed "Merge a document"
[ "$(lastcount)" = 22 ] || fail "the cancelled merge changed the document ($(lastcount) nodes)"
app_quit
echo "the open document asked for again comes forward and offers to revert a changed file"

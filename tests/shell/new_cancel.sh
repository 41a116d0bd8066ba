#!/usr/bin/env bash
# File > New over an open document, in the running program under a window manager: the start window's Cancel, its
# Escape and its close box each leave the open document as it was (its name in the title, its drawing on the
# screen); its New Document gives it up for an empty one.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
cp "$(dirname "$0")/../data/documents/lattice-and-box.vrxx" "$home/plan.vrxx"
app_start menus "$home/plan.vrxx"
waitlog "^Opened $home/plan.vrxx" 100 || fail "the document was not opened"
sleep 1
read -r mx my mw mh <<<"$(win_geometry "$main")"
# The drawing: the middle of the main window, away from its bars.
dx=$((mx + mw / 4)); dy=$((my + mh / 4)); dw=$((mw / 2)); dh=$((mh / 2))
shot_steady "$home/before.png" "$dx" "$dy" "$dw" "$dh"
[ "$(count_drawn "$home/before.png" "$dx" "$dy" "$dw" "$dh")" -gt 50 ] || fail "the document's drawing is not shown"

new_window() {
  menu_choose "File" "=new "
  modal_after_save_question "New"
  modal_wait "New"
  sleep 0.5
}
for how in Cancel Escape close; do
  new_window
  case $how in
    Cancel) # The button is shown: its word is drawn where the hook places it.
            place=$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "New" && $3 == "Cancel" { p = $5 } END { print p }' "$home/log")
            [ -n "$place" ] || fail "the start window has no Cancel button"
            read -r bx by <<<"$place"
            shot "$home/start.png"
            [ "$(count_drawn "$home/start.png" $((bx - 30)) $((by - 7)) 60 14)" -gt 20 ] ||
              fail "the Cancel button is not drawn at $place"
            modal_click "New" "Cancel" ;;
    Escape) win_focus "$modal"; keys Escape ;;
    close) win_close "$modal" ;;
  esac
  modal_closed "New"
  sleep 0.5
  xdotool getwindowname "$main" | grep -q "plan.vrxx" ||
    fail "$how in the start window put the document away: the title is \"$(xdotool getwindowname "$main")\""
  shot_steady "$home/after.png" "$dx" "$dy" "$dw" "$dh"
  [ "$(region_diff "$home/before.png" "$home/after.png" "$dx" "$dy" "$dw" "$dh")" -lt 200 ] ||
    fail "$how in the start window changed the drawing"
done

# New Document: the document goes, an empty one comes.
new_window
modal_click "New" "New Document"
modal_closed "New"
wait_until 'xdotool getwindowname "$main" | grep -q "(Untitled)"' 50 ||
  fail "New Document made no new document: the title is \"$(xdotool getwindowname "$main")\""
shot_steady "$home/new.png" "$dx" "$dy" "$dw" "$dh"
[ "$(region_diff "$home/before.png" "$home/new.png" "$dx" "$dy" "$dw" "$dh")" -ge 50 ] ||
  fail "the drawing still shows the document after New Document"
app_quit
echo "the start window's Cancel, Escape and close box leave the open document; New Document replaces it"

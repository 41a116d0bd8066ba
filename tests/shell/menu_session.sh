#!/usr/bin/env bash
# The menu bar as a desktop user meets it, under a virtual X display with a window manager: File, then Edit with the
# editing commands, Save As shown as an item of its own, nothing of the File menu repeated in the Window menu, check
# boxes only on items with a checked state (seen on screenshots of the open menus), and item texts written for the
# user. The layout comes from the test hook's log; the items are chosen by their keys as a user does.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
lastcount() { grep -o "test-hook layer: nodes [0-9]*" "$home/log" | tail -1 | grep -o "[0-9]*$"; }
until_count() {  # expected node count
  for _ in $(seq 1 50); do [ "$(lastcount)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
menu() { grep "^test-hook menu $1:" "$home/log" | head -1; }
# The menu popup that opens on the keys given: its geometry as X, Y, WIDTH, HEIGHT variables.
openmenu() {
  local before w
  before=" $(xdotool search --onlyvisible --class vornik 2>/dev/null | tr '\n' ' ') "
  win_focus "$main"
  xdotool key "$1"
  for _ in $(seq 1 30); do
    sleep 0.1
    for w in $(xdotool search --onlyvisible --class vornik 2>/dev/null); do
      case "$before" in *" $w "*) continue ;; esac
      eval "$(xdotool getwindowgeometry --shell "$w")"
      [ "$HEIGHT" -gt 100 ] && { sleep 0.4; return 0; }
    done
  done
  return 1
}
# Pixels of check-box frames in the check-box column of the open menu, below its first (highlighted) item: the
# frames' mid grey, darker than the background and the separators, lighter than the text.
boxpixels() {
  shot "$home/$1.png"
  convert "$home/$1.png" -crop "18x$((HEIGHT - 36))+$((X + 4))+$((Y + 28))" +repage -fx 'r==g && g==b && r>0.6 && r<0.755' \
    -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}

cp "$(dirname "$0")/../data/lattice.txt" "$home/lattice.txt"
app_start document "$home/lattice.txt"
waitlog "test-hook layer: nodes 11 " 100 || fail "the lattice was not opened"
first=$(lastcount)

# The bar: File first, Edit second, with the editing commands; Save As is an item of its own; the Window menu does
# not repeat Revert, Page Setup or Quit; the File menu has no check box, the View menu has them on its views.
order=$(grep -o "^test-hook menu [0-9]*" "$home/log" | head -2 | grep -o "[0-9]*$" | tr '\n' ' ')
[ "$order" = "200 213 " ] || fail "the bar does not begin with File and Edit (menus $order)"
for item in "&Undo" "&Redo" "Cu&t" "&Copy" "&Paste" "&Delete" "Select &All"; do
  menu 213 | grep -qF "$item" || fail "the Edit menu has no $item"
  menu 200 | grep -qF "| $item |" && fail "the File menu still holds $item"
done
menu 200 | grep -qF "| Save &As… |" || fail "the File menu shows no Save As"
for item in Revert "Page Set" Quit; do menu 211 | grep -qF "$item" && fail "the Window menu repeats $item"; done
menu 200 | grep -qF "[ ]" && fail "an item of the File menu has a check box"
menu 202 | grep -qF "[ ] Top View" || fail "the views of the View menu have no check box"
# No item reads as a note of the implementation.
notes=$(grep "^test-hook menu" "$home/log" | tr '|' '\n' |
  grep -Ei "(^| )(of|to|with|on|and) (is|and|,)( |$)| , |\bp[12]\b|command [0-9]|returns [0-9]|becomes [01]\b|\bbyte [0-9]|/ *$|no action|is refreshed")
[ -z "$notes" ] || fail "menu items read as notes: $notes"

# The Edit menu by its keys: select all, copy and paste double the nodes, undo takes the paste back.
for keys in "alt+e a" "alt+e c" "alt+e p"; do
  win_focus "$main"
  xdotool key ${keys% *}; sleep 0.5
  xdotool key ${keys#* }; sleep 0.5
done
until_count $((first * 2)) || fail "Edit > Select All, Copy, Paste gave $(lastcount) nodes, not $((first * 2))"
win_focus "$main"
xdotool key alt+e; sleep 0.5
xdotool key u
until_count "$first" || fail "Edit > Undo left $(lastcount) nodes, not $first"

# Save As from the File menu without any modifier held: its panel opens; Escape closes it.
win_focus "$main"
xdotool key alt+f; sleep 0.5
xdotool key a
saving=""
for _ in $(seq 1 50); do
  saving=$(xdotool search --onlyvisible --name "Save" 2>/dev/null | grep -vx "$main" | head -1)
  [ -n "$saving" ] && break
  sleep 0.1
done
[ -n "$saving" ] || fail "File > Save As opened no panel"
xdotool windowfocus "$saving" 2>/dev/null; sleep 0.3
xdotool key Escape
for _ in $(seq 1 50); do xdotool search --onlyvisible --name "Save" 2>/dev/null | grep -vxq "$main" || break; sleep 0.1; done

# On screen: the open File menu shows no check box, the open View menu shows its views' boxes.
openmenu alt+f || fail "the File menu did not open"
[ "$(boxpixels file)" -eq 0 ] || fail "the open File menu shows check boxes ($home/file.png)"
xdotool key Escape; sleep 0.3
openmenu alt+v || fail "the View menu did not open"
[ "$(boxpixels view)" -gt 100 ] || fail "the open View menu shows no check box"
xdotool key Escape; sleep 0.3
xdotool key Escape; sleep 0.3

# The changes saved by the File menu's Save, the program quits.
win_focus "$main"
xdotool key alt+f; sleep 0.5
xdotool key s
panel "Save" "$home/menus.vrxx"
for _ in $(seq 1 50); do [ -s "$home/menus.vrxx" ] && break; sleep 0.1; done
[ -s "$home/menus.vrxx" ] || fail "File > Save wrote no document"
app_quit
echo "The menu bar reads as a desktop user expects"

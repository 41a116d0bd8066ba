#!/usr/bin/env bash
# The help of the menu items in the running program under a window manager: the pointer on each item of the table
# (its menu opened by a click) shows in the status bar what the item does, not only its own name. Each row: menu |
# item (a pattern as menu_choose takes it) | the help the status bar shows. Then the disabled items whose cause is
# plain say it beside themselves (nothing to undo or redo, an empty clipboard, layer 0 that cannot be locked, no
# layout open, no dimension in the model), the drawing's context menu shows its items' help as the menus do, and a
# tool's prompt leads with the tool's name without its item's ellipsis.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
app_start job
waitlog "test-hook layer" 100 || fail "no layer"
while IFS='|' read -r menu item help; do
  [ -z "$menu" ] && continue
  menu_open "$menu"
  line=$(menu_item_line "$menu" "$item")
  [ -n "$line" ] || { keys Escape; fail "the menu $menu has no item $item"; }
  # shellcheck disable=SC2046
  xdotool mousemove $(echo "$line" | cut -f6)
  shown=""
  for _ in $(seq 1 30); do
    shown=$(grep -a "^test-hook status	3	" "$home/log" | tail -1 | cut -f3)
    [ "$shown" = "$help" ] && break
    sleep 0.1
  done
  keys Escape
  [ "$shown" = "$help" ] || fail "$menu > $item: the status bar says \"$shown\", not \"$help\""
  sleep 0.3
done <<'TABLE'
File|Reset the Work Time|Start counting this document's work time from zero
File|Operators…|Name the operators who work with the program
Help|Show the Library Folder|Open the folder of the library
Display|Fit the Grid to the Model|Size and place the grid to cover the whole model
Draw|Quick Parallel Line|Draw a line parallel to a vector you click
Construct|Clean the Object Names|Take the numbers off the objects' names ("name#3")
Window|Units…|Set the model's unit and how lengths are shown
Render|=wirf|Draw the view as wireframe
File|=savV|Keep the previous file in the versions folder, then save - the document has never been saved: save it first
TABLE
# Each row: menu | item | what its help says while it is disabled, in a new document.
while IFS='|' read -r menu item why; do
  [ -z "$menu" ] && continue
  menu_open "$menu"
  line=$(menu_item_line "$menu" "$item")
  keys Escape
  [ "$(echo "$line" | cut -f5)" = disabled ] || fail "$menu > $item is not disabled: $line"
  [ "$(echo "$line" | cut -f11)" = "$why" ] || fail "$menu > $item says \"$(echo "$line" | cut -f11)\", not \"$why\""
  sleep 0.3
done <<'TABLE'
Edit|Undo|Nothing to undo: no change has been made.
Edit|Redo|Nothing to redo: no change has been undone.
Edit|Paste|The clipboard is empty: cut or copy first.
Layers|Lock the Current Layer|Layer 0 cannot be locked: make another layer current.
Layouts|=LPnt|No layout is open: open one from the Layouts menu.
Dimensions|=cSty|The model has no dimension.
TABLE
# Draw > Opening in a Vector…: its dialog answered by OK, the tool asks for the vector under its name.
menu_choose "Draw" "Opening in a Vector…"
modal_wait "Opening in a Vector"
modal_click "Opening in a Vector" "OK"
modal_closed "Opening in a Vector"
waitlog "^test-hook prompt: Opening in a Vector: " 30 ||
  fail "the tool's prompt is \"$(grep -a "^test-hook prompt: " "$home/log" | tail -1)\""
keys Escape
sleep 0.5
# The drawing's context menu, opened by a right click on an empty part of the drawing: the pointer on its item shows
# the item's help in the status bar, as in the menus of the bar.
read -r wx wy ww wh <<<"$(win_geometry "$main")"
shown_before=$(grep -c "^test-hook menushown	" "$home/log")
xdotool mousemove $((wx + ww / 2 + 100)) $((wy + wh / 2 + 60)); sleep 0.3
xdotool click 3
wait_until '[ "$(grep -c "^test-hook menushown	" "$home/log")" -gt "$shown_before" ]' 50 || fail "no context menu came"
line=$(grep -a "^test-hook menuitem	" "$home/log" | awk -F'\t' '$3 == "Interactive Perspective"' | tail -1)
[ -n "$line" ] || fail "the context menu has no Interactive Perspective"
# shellcheck disable=SC2046
xdotool mousemove $(echo "$line" | cut -f6)
waitlog "^test-hook status	3	Switch the interactive perspective on or off$" 30 ||
  fail "the context menu's item shows \"$(grep -a "^test-hook status	3	" "$home/log" | tail -1 | cut -f3)\" in the status bar"
keys Escape
sleep 0.5
app_quit
echo "the menu items say what they do; the disabled ones their plain causes; the tool's prompt names it; the context menu's items say what they do"

#!/usr/bin/env bash
# Palettes closed by their close box, in the running program under a window manager (openbox), driven by xdotool:
# each palette is shown by its menu item (then checked), closed by its close box (the window manager's Alt+F4), and
# its item is then unchecked; one choice of it shows the palette again, checked. The notebook, the object manager,
# the sun study, the image pool, the layer window, the numeric entry bar, the layer browser, the line-style bar and
# the dimension palette. The test hook only logs the menu bar and the shown menus (with their check marks).
set -u
. "$(dirname "$0")/../lib/desktop.sh" "$1"
export HOME=$home

item_mark() {  # menu, item: "checked" or "-", as the menu shows it now
  local line
  menu_open "$1"
  line=$(menu_item_line "$1" "$2")
  keys Escape
  sleep 0.3
  [ -n "$line" ] || fail "the menu \"$1\" has no item \"$2\""
  echo "$line" | cut -f8
}
expect_mark() {  # menu, item, mark, when
  local mark
  mark=$(item_mark "$1" "$2")
  [ "$mark" = "$3" ] || fail "$1 > $2 is \"$mark\" $4, not \"$3\""
}

wm_start
app_start job
rounds=0
while IFS='|' read -r menu item title; do
  [ -n "$(win_find "$title")" ] && fail "$title is shown before its item was chosen"
  menu_choose "$menu" "$item"
  w=$(win_wait "$title")
  sleep 0.5
  expect_mark "$menu" "$item" checked "with the palette shown"
  win_close_until_gone "$title" "$w"
  sleep 0.5
  expect_mark "$menu" "$item" - "after its close box"
  # One choice shows it again.
  menu_choose "$menu" "$item"
  w=$(win_wait "$title" 50)
  sleep 0.5
  expect_mark "$menu" "$item" checked "shown again"
  # Closed by its close box once more: gone, unchecked, for the next palette.
  win_close_until_gone "$title" "$w"
  sleep 0.3
  expect_mark "$menu" "$item" - "after its close box the second time"
  echo "$menu > $item: unchecked after its close box, shown again by one choice"
  rounds=$((rounds + 1))
  win_focus "$main"
done <<'LIST'
Window|Notebook|^Notebook$
Window|Object Manager|^Object manager$
Window|Heliodon|^Sun study$
Window|Image Pool|^Image$
Display|Layers window|^Layers$
Display|Numeric entry bar|^Numeric entry$
Layers|Layer Browser|^Layer Browser$
Window|Line style|^Line Style$
Dimensions|Dimension Palette|^Dimension Palette$
LIST
[ "$rounds" -eq 9 ] || fail "only $rounds palettes were tried"
app_quit
echo "palettes closed by their close box are unchecked and come back by one choice"

#!/usr/bin/env bash
# The Layers menu's switches that have two texts, under a window manager: each item shows its first text while its
# switch is off and its second once it is chosen (and checked), as the menu is opened after each click.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
app_start menus
shown() {  # MENU =CODE: the item's text and checked field as the opened menu shows them
  menu_open "$1"
  local line
  line=$(menu_item_line "$1" "$2")
  keys Escape
  [ -n "$line" ] || fail "the $1 menu has no item $2"
  echo "$(echo "$line" | cut -f3)|$(echo "$line" | cut -f8)"
}
sleep 0.5
# code, first text, second text
while IFS='|' read -r item first second; do
  [ "$(shown Layers "=$item")" = "$first|-" ] || fail "$item does not show \"$first\" unchecked: $(shown Layers "=$item")"
  sleep 0.3
  menu_choose "Layers" "=$item"
  sleep 1
  [ "$(shown Layers "=$item")" = "$second|checked" ] ||
    fail "$item does not show \"$second\" once chosen: $(shown Layers "=$item")"
  sleep 0.3
  menu_choose "Layers" "=$item"
  sleep 1
  [ "$(shown Layers "=$item")" = "$first|-" ] || fail "$item does not show \"$first\" again: $(shown Layers "=$item")"
  sleep 0.3
done <<'TABLE'
lokp|Lock the Layer Positions|Unlock the Layer Positions
lktr|Close the Trash|Open the Trash
lpro|Confirm Putting Layers in the Trash|Put Layers in the Trash Without Asking
TABLE
app_quit
echo PASS

#!/usr/bin/env bash
# The Layers menu's switches that have two texts, under a window manager: each item shows its first text while its
# switch is off and its second once it is chosen (and checked), as the menu is opened after each click; and so does
# the trash item of the image pool's own menu.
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
# The image pool's own menu (a right click on the pool) does the same for its trash: the item that locks it names
# what choosing it does, and is checked while the trash is locked.
menu_choose "Window" "Image Pool"
pool=$(win_wait "^Image$")
pool_menu() {  # the pool's menu opened by a right click in the middle of the pool, its trash item's text and check
  local x y w h line
  read -r x y w h <<<"$(win_geometry "$pool")"
  popup_seen=$(grep -c "^test-hook menushown	Image Pool\$" "$home/log")
  click_at $((x + w / 2)) $((y + h / 2)) 3
  for _ in $(seq 1 50); do
    [ "$(grep -c "^test-hook menushown	Image Pool\$" "$home/log")" -gt "$popup_seen" ] && break
    sleep 0.1
  done
  line=$(menu_item_line "Image Pool" "=odLT")
  [ -n "$line" ] || fail "the image pool's menu has no trash item"
  echo "$(echo "$line" | cut -f3)|$(echo "$line" | cut -f8)"
}
sleep 0.5
[ "$(pool_menu)" = "Close the Trash|-" ] || fail "the pool's trash item does not show \"Close the Trash\" unchecked: $(menu_item_line "Image Pool" "=odLT")"
popup_choose "Image Pool" "=odLT"
sleep 1
[ "$(pool_menu)" = "Open the Trash|checked" ] || fail "the locked trash's item does not show \"Open the Trash\" checked: $(menu_item_line "Image Pool" "=odLT")"
popup_choose "Image Pool" "=odLT"
sleep 1
[ "$(pool_menu)" = "Close the Trash|-" ] || fail "the unlocked trash's item does not show \"Close the Trash\" again: $(menu_item_line "Image Pool" "=odLT")"
keys Escape
app_quit
echo PASS

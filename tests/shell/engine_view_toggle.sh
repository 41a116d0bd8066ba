#!/usr/bin/env bash
# Render > 3D View (Display Engine) in the running program under a window manager: chosen once it is checked and
# the drawing goes through the display engine; chosen again it is unchecked and the view is drawn as before.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
app_start menus
item="3D View \(Display Engine\)"
checked() {  # answers the item's checked field, the menu opened and closed
  menu_open "Render"
  local line
  line=$(menu_item_line "Render" "$item")
  keys Escape
  [ -n "$line" ] || fail "the Render menu has no 3D view item"
  echo "$line" | cut -f8
}
sleep 0.5
[ "$(checked)" = "-" ] || fail "the 3D view is checked at start"
sleep 0.5
menu_choose "Render" "$item"
sleep 1.5
[ "$(checked)" = "checked" ] || fail "the 3D view is not checked once chosen"
sleep 0.5
menu_choose "Render" "$item"
sleep 1.5
[ "$(checked)" = "-" ] || fail "the 3D view's item did not turn it off"
app_quit
echo PASS

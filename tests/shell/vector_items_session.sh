#!/usr/bin/env bash
# The Selection menu's vector items in the running program under a window manager: a rectangle drawn by its
# toolbar button and two clicks (its diagonal, no vector), then Delete a Vector and Change the Length of a Vector
# each say why in an alert that names the command under the heading they share, answered by Return.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

wm_start
app_start toolbar-report
waitlog "test-hook ready" 100 || fail "the program did not come up"
line=$(grep "test-hook now toolbar Drawing" "$home/log" | tail -1)
read -r l t r < <(echo "$line" | awk '{print $6, $7, $8}')
[ -n "$l" ] || fail "no Drawing toolbar is logged"
# The rectangle is the Drawing toolbar's third button; its two corners are clicked in the drawing.
click_at $(((l + r) / 2)) $((t + 2 * (r - l) + (r - l) / 2))
click_at 800 500
click_at 900 600
for item in "Delete a Vector" "Change the Length of a Vector"; do
  keys Escape
  menu_choose "Selection" "$item"
  modal_wait "vornik"
  keys Return
  modal_closed "vornik"
  # One heading for every command that needs the vector; the text names the command.
  [ "$(grep -c "^Alert: No Vector Chosen — $item works on the vector whose two nodes you clicked" "$home/log")" -eq 1 ] ||
    fail "$item does not say why it has no vector: $(grep -a "^Alert: " "$home/log" | tail -1)"
done
# Quit: the drawn rectangle is not saved.
keys Escape
menu_choose "File" "=quit"
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
echo "PASS"

#!/usr/bin/env bash
# The first click on a menu title after a dialog or a palette closes opens that menu, in the running program under a
# virtual display with a window manager (openbox): Display > Preferences… closed by a click on its OK button, the
# dimension palette closed by its close box, then each time one click (no second try) on a title of the menu bar
# shows that menu; and the palette's menu item, chosen once, shows the palette again after its close box. The test
# hook only logs the menu bar, the shown menus and the modal windows.
set -u
. "$(dirname "$0")/../lib/desktop.sh" "$1"
export HOME=$home

one_click_opens() {  # menu title
  local before place
  before=$(grep -c "^test-hook menushown	$1\$" "$home/log")
  place=$(menu_title_place "$1")
  [ -n "$place" ] || fail "the menu bar has no menu \"$1\""
  # shellcheck disable=SC2086
  click_at $place
  for _ in $(seq 1 30); do
    [ "$(grep -c "^test-hook menushown	$1\$" "$home/log")" -gt "$before" ] && { keys Escape; sleep 0.5; return 0; }
    sleep 0.1
  done
  fail "$2: the first click on the $1 menu was lost"
}

wm_start
app_start job
for round in 1 2; do
  menu_choose Display "Preferences…"
  modal_wait "Preferences"
  sleep 0.5
  modal_click "Preferences" "OK"
  modal_closed "Preferences"
  sleep 0.5
  one_click_opens View "after the preferences dialog (round $round)"
  menu_choose Dimensions "Dimension Palette"
  palette=$(win_wait "^Dimension Palette$")
  sleep 0.8
  win_close "$palette"
  win_gone "^Dimension Palette$"
  sleep 0.5
  one_click_opens Edit "after the dimension palette (round $round)"
done
app_quit
echo "one click opens a menu after a dialog and after a palette"

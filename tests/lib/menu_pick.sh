# Sourced by the session scripts that start the program by themselves (without desktop.sh): gives
#
#   menu_pick LOG TITLE CODE   opens the menu of the menu bar with that title by a click on it and clicks its item
#                              of that four-character command, at the places the test hook logs in LOG (the menu
#                              bar's titles, the items of every menu shown); false when the menu or its item is not
#                              shown
menu_pick() {
  local place before line
  for _ in $(seq 1 50); do
    place=$(grep "^test-hook menubar	" "$1" | awk -F'\t' -v t="$2" '$2 == t { p = $3 } END { print p }')
    [ -n "$place" ] && break
    sleep 0.1
  done
  [ -n "$place" ] || return 1
  before=$(grep -c "^test-hook menushown	$2\$" "$1")
  # shellcheck disable=SC2086
  xdotool mousemove $place; sleep 0.2; xdotool click 1
  for _ in $(seq 1 50); do [ "$(grep -c "^test-hook menushown	$2\$" "$1")" -gt "$before" ] && break; sleep 0.1; done
  line=$(grep "^test-hook menuitem	" "$1" | awk -F'\t' -v t="$2" -v c="$3" '$2 == t && $4 == c { l = $0 } END { print l }')
  [ -n "$line" ] || return 1
  # shellcheck disable=SC2046
  xdotool mousemove $(echo "$line" | cut -f6); sleep 0.2; xdotool click 1
}

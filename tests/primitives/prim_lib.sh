# Sourced by the primitive tools' session tests after tests/lib/desktop.sh, with the "primitives" test hook: the
# layers' counts, the probes' screen places, the current layer's extent, a click in the drawing window and an item
# of a submenu chosen.
layers() { grep "test-hook layers:" "$home/log" | tail -1; }
waitlayers() {
  for _ in $(seq 1 50); do layers | grep -q -- "$1" && return 0; sleep 0.1; done
  return 1
}
probe() { grep "test-hook probe $1 " "$home/log" | tail -1 | awk '{print $4, $5}'; }
extent() { grep "test-hook extent " "$home/log" | tail -1 | cut -d' ' -f3-; }
# A click in the drawing window, after a move there and a nudge so that the tool follows the pointer.
pick() {
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousemove $(($1 + 1)) "$2"; sleep 0.1
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool click 1; sleep 0.5
}
submenu_choose() {  # menu, submenu, item
  menu_choose "$1" "$2"
  for _ in $(seq 1 30); do grep -q "^test-hook menushown	$2\$" "$home/log" && break; sleep 0.1; done
  local line
  line=$(menu_item_line "$2" "$3")
  [ -n "$line" ] || fail "the submenu \"$2\" has no item \"$3\""
  # shellcheck disable=SC2046
  click_at $(echo "$line" | cut -f6)
}

# shellcheck shell=bash
# Sourced by the sessions of the dimension palette after tests/lib/desktop.sh, once the program is started with the
# dimension-palette test hook: the places and states the hook logs, the top view by its button, and a dimension
# made by clicks with the tool.
pos() { grep "test-hook $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
# The top view by its button, until the nodes are placed in it anew.
top_view() {
  local before x y
  before=$(grep -c "test-hook nodes placed in view 1$" "$home/log")
  read -r x y < <(grep -o "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
  [ -n "${x:-}" ] || fail "no top view button on screen"
  click "$x" "$y"
  for _ in $(seq 1 100); do
    [ "$(grep -c "test-hook nodes placed in view 1$" "$home/log")" -gt "$before" ] && return 0
    sleep 0.1
  done
  fail "the top view button did not show the top view"
}
item() {   # the screen middle of a palette item, as last logged
  grep "test-hook palette items:" "$home/log" | tail -1 | tr ' ' '\n' | awk -F'[@,]' -v n="$1" '$1 == n { print $2, $3 }'
}
stylelog() { grep "test-hook palette style:" "$home/log" | tail -1; }
waitstyle() {
  for _ in $(seq 1 50); do stylelog | grep -q -- "$1" && return 0; sleep 0.1; done
  return 1
}
# The palette's text as a pattern of the log.
waittext() {
  local pattern
  pattern=$(printf '%s' "$1" | sed -e 's/\\/\\\\/g')
  for _ in $(seq 1 50); do stylelog | grep -q -- "text '$pattern'" && return 0; sleep 0.1; done
  return 1
}
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep 0.5; }
# A dimension by clicks: node 0, a long press on node 2, then the line's place (x0 y0, x2 y2 and x3 y3 are left set
# to the nodes' places).
dimension() {
  read -r x0 y0 < <(pos "node 0")
  read -r x2 y2 < <(pos "node 2")
  # shellcheck disable=SC2034
  read -r x3 y3 < <(pos "node 3")
  local px=$(( (x0 + x2) / 2 + 7 )) py=$(( y0 + (y0 - y3) / 2 ))
  win_focus "$main"
  xdotool mousemove "$px" "$py"; sleep 0.3
  keys alt+m; sleep 0.5
  keys Return; sleep 0.6
  click "$x0" "$y0"
  xdotool mousemove "$x2" "$y2"; sleep 0.3; xdotool mousedown 1; sleep 0.8; xdotool mouseup 1; sleep 0.4
  click "$px" "$py"
  xdotool mousemove 20 20
}
# The dimension selection mode by its button of the selection tools' toolbar, the program's other windows raised
# first so that none lies under the main window.
dimension_selection_mode() {
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    case "$(xdotool getwindowname "$w")" in *" - vornik"*) ;; *) xdotool windowraise "$w" ;; esac
  done
  sleep 0.3
  # shellcheck disable=SC2046
  click $(grep "test-hook button 383 " "$home/log" | tail -1 | cut -d' ' -f4-)
  waitlog "test-hook selection mode 2$" 30 || fail "the dimension selection mode did not come"
}

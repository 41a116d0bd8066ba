#!/usr/bin/env bash
# Under a virtual display with a window manager: vornik opens a fixture document of the 3 x 3 lattice of nodes with
# two vectors under the observing "tools" test hook, with the transform toolbar in the user's arrangement, and the
# top view is chosen by its button; and each row of the table runs one tool
# as a user does: its toolbar button or menu item, then clicks at model points mapped to the screen through the
# hook's two reference points. The tool is first cancelled by Escape part way, which must end it and leave the
# model alone; then it is run whole, after which the model must hold what the row expects and the tool must have
# ended; Ctrl+Z must then undo the run whole, and the drawing must look as it did before the row (no rubber band or
# ghost left on screen).
# $1: the program, $2: the table (default: tools.table next to this script).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
table=${2:-$(dirname "$0")/tools.table}
wm_start
. "$(dirname "$0")/../lib/tools_hook.sh" tools documents/lattice-two-vectors.vrxx
nodes() { grep "test-hook nodes:" "$home/log" | tail -1 | sed 's/.*nodes://'; }
# The counts of the current layer and where its nodes are.
model() { echo "$(state | sed 's/.* nodes /nodes /; s/ selected.*//'):$(nodes)"; }
# Until the state line matches the pattern (5 s).
await() {
  for _ in $(seq 1 50); do state | grep -qE "$1" && return 0; sleep 0.1; done
  return 1
}

# One action of a row: c x y (click), j x y (a jump of the pointer to the point and a click at once, no motion
# before), m x y (the pointer moved there, no click), s x y (the pointer walked there in steps, a click at once), l x y
# (long click), z x1 y1 x2 y2 (selection zone), k key, r n (the
# context menu's item n from its start: a running tool's menu begins with the tool's Validate, then
# Cancel).
act() {
  set -- $1
  case $1 in
    c) point_at "$2" "$3"; xdotool click 1; sleep 0.5 ;;
    j) xdotool mousemove "$(sx "$2")" "$(sy "$3")" click 1; sleep 0.5 ;;
    m) xdotool mousemove "$(sx "$2")" "$(sy "$3")"; sleep 0.5 ;;
    s) # the pointer walks there from where it is in twelve steps, as a hand moves it, and clicks at once
      local X Y i tx ty
      eval "$(xdotool getmouselocation --shell)"
      tx=$(sx "$2"); ty=$(sy "$3")
      for ((i = 1; i <= 12; i++)); do
        xdotool mousemove $((X + (tx - X) * i / 12)) $((Y + (ty - Y) * i / 12)); sleep 0.03
      done
      xdotool click 1; sleep 0.5 ;;
    l) point_at "$2" "$3"; xdotool mousedown 1; sleep 0.8; xdotool mouseup 1; sleep 0.5 ;;
    k) xdotool key "$2"; sleep 0.5 ;;
    r) # the context menu at the pointer, its item N from the start chosen by the keys
      local k
      xdotool click 3; sleep 0.6
      for ((k = 0; k < $2; k++)); do xdotool key Down; sleep 0.15; done
      xdotool key Return; sleep 0.6 ;;
    z)
      local ax ay bx by k
      ax=$(sx "$2"); ay=$(sy "$3"); bx=$(sx "$4"); by=$(sy "$5")
      xdotool mousemove "$ax" "$ay"; sleep 0.3
      xdotool mousedown 1; sleep 0.2
      for k in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((ax + (bx - ax) * k / 8)) $((ay + (by - ay) * k / 8)); sleep 0.05
      done
      sleep 0.2; xdotool mouseup 1; sleep 0.5 ;;
    *) fail "unknown action '$*'" ;;
  esac
}
# Starts a tool: "button N" clicks its toolbar button, "menu TITLE: ITEM" clicks the menu of the menu bar and its
# item.
start_tool() {
  set -- $1
  case $1 in
    button)
      local b
      b=$(grep "test-hook button $2 " "$home/log" | tail -1 | cut -d' ' -f4-)
      [ -n "$b" ] || fail "no button $2 on screen"
      raise_bars
      xdotool mousemove $b; sleep 0.3; xdotool click 1; sleep 0.5 ;;
    menu)  # menu TITLE: ITEM
      local spec=${*:2}
      menu_choose "$(trim "${spec%%:*}")" "$(trim "${spec#*:}")"
      sleep 0.5 ;;
  esac
}
# The drawing's picture, the main window raised and the pointer parked on an empty place first.
snapshot() {
  local w
  for w in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in *" - vornik"*) xdotool windowraise "$w" ;; esac
  done
  point_at -0.8 2.8; sleep 0.4
  # The part of the drawing around the lattice, clear of the floating windows.
  local x0 y0 x1 y1
  x0=$(sx -0.6); x1=$(sx 2.6); y0=$(sy 2.7); y1=$(sy -0.6)
  import -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$1"
}
# Runs the actions of a semicolon-separated list, the first $2 of them when a count is given.
run_actions() {
  local list=$1 max=${2:-1000} n=0 a
  IFS=';' read -ra list_actions <<<"$list"
  for a in "${list_actions[@]}"; do
    [ $n -ge "$max" ] && break
    a=$(trim "$a")
    [ -n "$a" ] && act "$a"
    n=$((n + 1))
  done
}

while IFS='|' read -r name before start actions expect places partial; do
  name=$(trim "$name")
  case "$name" in ''|'#'*) continue ;; esac
  start=$(trim "$start"); expect=$(trim "$expect"); places=$(trim "$places"); partial=$(trim "${partial:-}")
  act "c -0.8 2.8"  # a click on an empty place, clear of the floating windows: nothing selected
  base=$(model)
  run_actions "$before"
  snapshot "$home/before.png"
  # Part way and Escape: the tool ends and leaves the model alone.
  start_tool "$start"
  await "tool 1 command " || fail "$name: '$start' did not start a tool: $(state)"
  run_actions "$actions" "${partial:-1}"
  xdotool key Escape; sleep 0.5
  await "tool 0 " || fail "$name: Escape did not end the tool: $(state)"
  [ "$(model)" = "$base" ] || fail "$name: Escape left '$(model)', not the model before the tool '$base'"
  # The whole run, started again at once.
  run_actions "$before"
  start_tool "$start"
  await "tool 1 command " || fail "$name: '$start' did not start the tool after Escape: $(state)"
  run_actions "$actions"
  await "tool 0 .* $expect " || fail "$name: expected a finished tool and '$expect', got: $(state)"
  sleep 0.3
  done_model=$(model)
  for p in $places; do
    nodes | grep -qF "$p" || fail "$name: no node at $p: $(nodes)"
  done
  # Undo takes the run back whole.
  xdotool key ctrl+z; sleep 0.5
  for _ in $(seq 1 30); do [ "$(model)" = "$base" ] && break; sleep 0.1; done
  [ "$(model)" = "$base" ] || fail "$name: Ctrl+Z gave '$(model)', not the model before the tool '$base'"
  snapshot "$home/after.png"
  diff=$(compare -metric AE "$home/before.png" "$home/after.png" null: 2>&1 | cut -d' ' -f1)
  # (a node mark of the last click may stay: one is 48 pixels; a rubber band left is a line across the lattice)
  if [ "${diff%.*}" -gt 60 ] 2>/dev/null; then
    cp "$home/before.png" "/tmp/tools-$name-before.png"; cp "$home/after.png" "/tmp/tools-$name-after.png"
    fail "$name: the drawing differs by $diff pixels from before the tool (a ghost left on screen?);" \
         "see /tmp/tools-$name-*.png"
  fi
  echo "$name: ${done_model%%:*}, ended by Escape, undone"
done <"$table"
echo "every tool of the table drew, ended on Escape and was undone"

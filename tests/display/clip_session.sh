#!/usr/bin/env bash
# The clip plane of the display settings and the working-plane and projection menus in the running program under a
# window manager, each opened from its menu and answered by real clicks and the wheel: the section width stepped
# by the wheel over its field, the clip plane taken from the grid, from the selected nodes and from the working
# plane, a working plane made from the clip plane; then that plane and the reference plane chosen in the
# working-plane menu popped up at the mouse, the new one deleted from it, and the projection menu answered.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

box_obj "$home/model.obj" -10 -10 0 10 10 4

# The last clip line of the hook's log.
clip() { grep "^test-hook clip:" "$home/log" | tail -1; }
wait_clip() {   # pattern what
  for _ in $(seq 1 60); do clip | grep -qE -- "$1" && return 0; sleep 0.1; done
  echo "last: $(clip)"
  fail "$2"
}
# The centre of a logged button of the display settings window, moved by dx dy.
beside() {   # button dx dy
  local at
  at=$(awk -F'\t' -v b="^($1)\$" '$1 == "test-hook modalbutton" && $2 == "Display settings" && $3 ~ b { p = $5 }
       END { print p }' "$home/log")
  [ -n "$at" ] || fail "no button \"$1\" in the display settings"
  echo "$at" | awk -v dx="$2" -v dy="$3" '{ print $1 + dx, $2 + dy }'
}
# Chooses the item matching ITEM of the pop-up menu titled TITLE that the last command showed, by a click.
popup_choose() {   # title item before
  for _ in $(seq 1 100); do
    [ "$(grep -c "^test-hook menushown	$1\$" "$home/log")" -gt "$3" ] && break
    sleep 0.1
  done
  local line
  line=$(T=$1 I="^($2)\$" awk -F'\t' '$1 == "test-hook menuitem" && $2 == ENVIRON["T"] && $3 ~ ENVIRON["I"] { l = $6 }
         END { print l }' "$home/log")
  [ -n "$line" ] || fail "the pop-up menu \"$1\" shows no item \"$2\""
  sleep 0.3
  # shellcheck disable=SC2086
  click_at $line
}
shown() { grep -c "^test-hook menushown	$1\$" "$home/log"; }

wm_start
app_start view-log "$home/model.obj"
obj_opened "$home/model.obj" "the model"
menu_choose "Render" "=opgl"
waitlog "test-hook render 11" 50 || fail "the 3D view did not come"

# ---- The display settings, on their Section tab.
menu_choose "Render" "Display Engine Settings.*"
modal_wait "Display settings"
settings=$(win_wait "^Display settings$")
win_focus "$settings"
for _ in 1 2 3 4 5 6; do
  awk -F'\t' '$1 == "test-hook modal" && $2 == "Display settings" { last = NR }
       $1 == "test-hook modalbutton" && $2 == "Display settings" && $3 == "Grid" { g = NR }
       END { exit !(g > 0 && last > g - 40 && g > last - 40) }' "$home/log" && break
  keys ctrl+Tab
  modal_wait "Display settings"
done
modal_click "Display settings" "Grid"
wait_clip "normal 0.000 0.000 1.000 " "the grid of the top view did not give the clip plane"
echo "from the grid: $(clip)"

# The wheel over the width field: three notches towards the user widen it by three.
width=$(clip | sed 's/.* width \([-0-9.]*\) .*/\1/')
# shellcheck disable=SC2046
xdotool mousemove $(beside "Measured" -315 0)   # the width field, left of the second Measured button
sleep 0.3
xdotool click --repeat 3 --delay 80 5
want=$(awk -v w="$width" 'BEGIN { printf "%.3f", w + 3 }')
wait_clip " width $want " "the wheel over the width field did not widen the section by three (from $width)"
echo "the wheel: width $width, then $want"

# Three selected nodes of the box's bottom: their plane, seen from below or above.
menu_choose "Edit" "=sall"
sleep 0.5
modal_click "Display settings" "Selected nodes"
wait_clip "normal [-0-9.]+ [-0-9.]+ -?(1.000|0.000) " "the selected nodes did not give the clip plane"
echo "from the selection: $(clip)"
plane=$(clip | sed 's/.* \(point .* normal [-0-9.]* [-0-9.]* [-0-9.]*\) .*/\1/')

# A working plane from the clip plane, made current, then the clip plane from the working plane.
planes=$(clip | sed 's/.* planes \([0-9]*\) .*/\1/')
modal_click "Display settings" "New working plane"
wait_clip "planes $((planes + 1)) current $planes \"CUT#1 \"" "no working plane CUT#1 was made"
modal_click "Display settings" "Grid"
wait_clip "normal 0.000 0.000 1.000 " "the grid again"
modal_click "Display settings" "Working plane"
wait_clip "$plane " "the working plane made from the clip plane did not give it back"
echo "from the working plane: $(clip)"
modal_click "Display settings" "Close"
win_gone "^Display settings$"

# ---- The working-plane menu at the mouse: the reference plane chosen, then the new plane deleted.
before=$(shown "Working Plane Menu")
menu_choose "Render" "=592"
popup_choose "Working Plane Menu" "Reference plane" "$before"
wait_clip "planes $((planes + 1)) current 0 " "the reference plane was not made current"
before=$(shown "Working Plane Menu")
menu_choose "Render" "=592"
popup_choose "Working Plane Menu" "CUT#1" "$before"
wait_clip "planes $((planes + 1)) current $planes " "CUT#1 was not made current"
before=$(shown "Working Plane Menu")
menu_choose "Render" "=592"
popup_choose "Working Plane Menu" "Delete the Working Plane" "$before"
wait_clip "planes $planes current 0 " "the current plane was not deleted"
echo "the working-plane menu: $(clip)"

# ---- The projection menu: its one projection chosen; deleting the only one keeps it.
before=$(shown "Projection Menu")
menu_choose "Render" "=559"
popup_choose "Projection Menu" "Reference projection" "$before"
before=$(shown "Projection Menu")
menu_choose "Render" "=559"
popup_choose "Projection Menu" "Delete the Projection" "$before"
sleep 1
clip | grep -q "projections 1 current 0" || fail "the only projection did not stay"

app_running || fail "the program ended"
echo "vornik: the clip plane comes from the grid, the selection and the working plane, the wheel steps its width, and the plane menus answer at the mouse"

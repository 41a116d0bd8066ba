#!/usr/bin/env bash
# The toolbars' combo buttons as a user meets them, under a window manager: the toolbar of the combos is shown with
# each combo's value, a click on the scale combo pops its menu up under it, Escape closes it with the scale
# unchanged, and a click on a standard scale of the menu sets the view to that scale, which the combo then shows
# and opens its menu on; a point of view chosen in the points-of-view combo's menu becomes the view; the render-type
# combo's menu switches to the 3D view, and opens on it afterwards.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool openbox; do command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"; done
wm_start
box_obj "$home/box.obj" 0 0 0 4 3 2
# The toolbar of the combo buttons in the user's arrangement (as the customisation dialog makes it).
arrangement combo-bar.env
app_start combos "$home/box.obj"
modal_wait "vornik"
modal_click "vornik" "Cancel"
waitlog "^Opened" 100 || fail "the model was not opened"
waitlog "test-hook ready" 100 || fail "the hook did not start"
menu_choose "View" "=vtop"
waitlog "test-hook view: kind 1 " 50 || fail "no top view"
read -r _ _ _ bx by <<<"$(grep "test-hook button 365 " "$home/log" | tail -1)"
[ -n "$by" ] || fail "the scale combo is not on a toolbar"
lastview() { grep "^test-hook view:" "$home/log" | tail -1; }
before=$(lastview)
# The menu: opened by a click, its items logged with their places; Escape chooses nothing.
shown=$(grep -c "^test-hook menushown" "$home/log")
click_at "$bx" "$by"
for _ in $(seq 1 30); do [ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
[ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] || fail "the scale combo showed no menu"
item=$(grep "^test-hook menuitem		1:50	" "$home/log" | tail -1 | cut -f6)
[ -n "$item" ] || fail "the scale menu has no 1:50: $(grep "^test-hook menuitem		" "$home/log" | tail -3)"
keys Escape
sleep 0.5
[ "$(lastview)" = "$before" ] || fail "Escape in the menu changed the view: $(lastview)"
# The item a combo's menu opens on (the one under the pointer), the menu closed again by Escape.
opens_on() {
  local mark current
  mark=$(($(wc -l <"$home/log") + 1))
  click_at "$1" "$2"
  for _ in $(seq 1 30); do tail -n +"$mark" "$home/log" | grep -q "^test-hook menushown" && break; sleep 0.1; done
  current=$(tail -n +"$mark" "$home/log" | awk -F'\t' '$1 == "test-hook menuitem" && $10 == "current" { print $3 }' |
            tail -1)
  keys Escape
  echo "$current"
}
# The combos show their values: the scale combo's face holds the scale's text (the box left of its arrow).
face() { echo "$(($1 - 56)) $(($2 - 6)) 96 12"; }
# shellcheck disable=SC2046
{ no_tooltip; shot "$home/before.png"; [ "$(count_drawn "$home/before.png" $(face "$bx" "$by"))" -gt 10 ]; } ||
  fail "the scale combo shows no value"
# Chosen: the view takes the scale 1:50, the combo shows it and its menu opens on it.
click_at "$bx" "$by"
sleep 0.8
item=$(grep "^test-hook menuitem		1:50	" "$home/log" | tail -1 | cut -f6)
# shellcheck disable=SC2086
click_at $item
for _ in $(seq 1 30); do lastview | grep -q "scale 0.02 " && break; sleep 0.1; done
lastview | grep -q "scale 0.02 " || fail "choosing 1:50 did not set the scale: $(lastview)"
no_tooltip
shot "$home/after.png"
# shellcheck disable=SC2046
[ "$(region_diff "$home/before.png" "$home/after.png" $(face "$bx" "$by"))" -gt 10 ] ||
  fail "the scale combo still shows the scale of before"
current=$(opens_on "$bx" "$by")
[ "$current" = "1:50" ] || fail "after 1:50 was chosen, the scale combo's menu opens on \"$current\""
# The points-of-view combo: two points of view made in their list window (the top view, then a perspective named
# "Corner"); back in the top view, "Corner" chosen in the combo's menu brings the perspective back.
read -r _ _ _ px py <<<"$(grep "test-hook button 769 " "$home/log" | tail -1)"
[ -n "$py" ] || fail "the points-of-view combo is not on a toolbar"
# The list window closed by its close box: the program hears it (the hook logs it closed) and the window goes.
close_list() {
  local mark
  mark=$(($(wc -l <"$home/log") + 1))
  win_close "$list"
  for _ in $(seq 1 50); do tail -n +"$mark" "$home/log" | grep -q "^test-hook povwindow	closed" && break; sleep 0.1; done
  tail -n +"$mark" "$home/log" | grep -q "^test-hook povwindow	closed" || fail "the close box did not close the list"
  win_gone "^Points of View$"
}
menu_choose "Render" "=psav"
list=$(win_wait "^Points of View$")
[ -n "$list" ] || fail "the list of points of view did not open"
sleep 0.5
menu_choose "View" "=vprs"
for _ in $(seq 1 30); do lastview | grep -q "kind 4 " && break; sleep 0.1; done
modal_click "Points of View" "Add"
sleep 0.5
xdotool type --delay 30 "Corner"
keys Return
sleep 0.5
close_list
menu_choose "View" "=vtop"
for _ in $(seq 1 30); do lastview | grep -q "kind 1 " && break; sleep 0.1; done
lastview | grep -q "kind 1 " || fail "no top view before the combo: $(lastview)"
shown=$(grep -c "^test-hook menushown" "$home/log")
click_at "$px" "$py"
for _ in $(seq 1 30); do [ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
[ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] || fail "the points-of-view combo showed no menu"
item=$(grep "^test-hook menuitem		Corner	" "$home/log" | tail -1 | cut -f6)
[ -n "$item" ] || fail "the points-of-view menu has no Corner: $(grep "^test-hook menuitem		" "$home/log" | tail -3)"
[ "$(grep -c "^test-hook menuitem		" "$home/log")" -ge 2 ] || fail "the points-of-view menu lacks the first point of view"
# shellcheck disable=SC2086
click_at $item
for _ in $(seq 1 50); do lastview | grep -q "kind 4 " && break; sleep 0.1; done
lastview | grep -q "kind 4 " || fail "choosing Corner in the combo did not bring its perspective back: $(lastview)"
first=$(grep "^test-hook menuitem		" "$home/log" | tail -2 | cut -f3 | grep -v "^Corner$")
[ -n "$first" ] || fail "the points-of-view menu does not name the first point of view"
# The point of view chosen in a menu, in the combo or in the list window is the combo's current entry: its menu
# opens on it (a click on that entry, the one under the pointer, closes it again and keeps the view).
combo_current() {
  local mark item current
  for _ in 1 2 3; do
    mark=$(($(wc -l <"$home/log") + 1))
    click_at "$px" "$py"
    for _ in $(seq 1 30); do tail -n +"$mark" "$home/log" | grep -q "^test-hook menushown" && break; sleep 0.1; done
    tail -n +"$mark" "$home/log" | grep -q "^test-hook menushown" && break
  done
  current=$(tail -n +"$mark" "$home/log" | awk -F'\t' '$1 == "test-hook menuitem" && $10 == "current" { print $3 "\t" $6 }' | tail -1)
  [ -n "$current" ] || { keys Escape; fail "the points-of-view combo opens on no entry"; }
  # shellcheck disable=SC2086
  click_at ${current#*	}
  echo "${current%%	*}"
}
current=$(combo_current)
[ "$current" = "Corner" ] || fail "after Corner was chosen in the combo, the combo shows $current"
# The first one chosen in the combo, then Corner applied by a double click in the list window: closed by its
# close box, the list leaves Corner the combo's current entry.
shown=$(grep -c "^test-hook menushown" "$home/log")
click_at "$px" "$py"
for _ in $(seq 1 30); do [ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
item=$(grep "^test-hook menuitem		$first	" "$home/log" | tail -1 | cut -f6)
# shellcheck disable=SC2086
click_at $item
for _ in $(seq 1 50); do lastview | grep -q "kind 1 " && break; sleep 0.1; done
lastview | grep -q "kind 1 " || fail "choosing $first in the combo did not bring the top view back: $(lastview)"
current=$(combo_current)
[ "$current" = "$first" ] || fail "after $first was chosen in the combo, the combo shows $current"
mark=$(($(wc -l <"$home/log") + 1))
menu_choose "Render" "=psav"
row=""
for _ in $(seq 1 50); do
  row=$(tail -n +"$mark" "$home/log" |
        awk -F'\t' '$1 == "test-hook povrow" && $2 == "PovL" && $4 ~ /^Corner/ { r = $5 } END { print r }')
  [ -n "$row" ] && break
  sleep 0.1
done
[ -n "$row" ] || fail "the list window shows no row of Corner"
list=$(win_wait "^Points of View$")
win_focus "$list"
for _ in 1 2 3; do
  # shellcheck disable=SC2086
  xdotool mousemove $row click --repeat 2 --delay 80 1
  for _ in $(seq 1 30); do lastview | grep -q "kind 4 " && break; sleep 0.1; done
  lastview | grep -q "kind 4 " && break
done
lastview | grep -q "kind 4 " || fail "the double click on Corner did not apply it: $(lastview)"
close_list
current=$(combo_current)
[ "$current" = "Corner" ] || fail "after Corner was applied in the list window, the combo shows $current"
# The render-type combo: its menu's "3D View" switches the view to the display engine.
read -r _ _ _ rx ry <<<"$(grep "test-hook button 335 " "$home/log" | tail -1)"
[ -n "$ry" ] || fail "the render-type combo is not on a toolbar"
engine=$(grep -c "^test-hook render 11$" "$home/log")
click_at "$rx" "$ry"
sleep 0.8
item=$(grep "^test-hook menuitem		3D View	" "$home/log" | tail -1 | cut -f6)
[ -n "$item" ] || fail "the render-type menu has no 3D View"
# shellcheck disable=SC2086
click_at $item
for _ in $(seq 1 50); do [ "$(grep -c "^test-hook render 11$" "$home/log")" -gt "$engine" ] && break; sleep 0.1; done
[ "$(grep -c "^test-hook render 11$" "$home/log")" -gt "$engine" ] || fail "the 3D View of the render-type menu did not switch the view"
# The render-type combo shows the 3D view now: its menu opens on it.
sleep 0.5
current=$(opens_on "$rx" "$ry")
[ "$current" = "3D View" ] || fail "after the 3D View, the render-type combo's menu opens on \"$current\""
app_running || fail "the program ended"
echo "PASS"

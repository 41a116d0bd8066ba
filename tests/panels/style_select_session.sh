#!/usr/bin/env bash
# The selection by line style of the line style bar (Window > Line style): its Select button and its Criteria…
# dialog, in the running program under a virtual display with a window manager (openbox), driven by xdotool clicks;
# the "job" test hook only watches (the selected nodes of every layer, the undo state). The document is an OBJ file of
# two squares in one layer, P (0,0)-(4,4) with the nodes 0 to 3 and Q (6,0)-(10,4) with the nodes 4 to 7, shown in the
# top view. Each row is what the user does and what must follow:
#   own_style        P selected by a box, the bar's Own style and One ray clicked, Apply: P's vectors take that style;
#                    then Q selected by a box and Select clicked: P's nodes alone are selected (the selection made
#                    before is let go)
#   layer_style      the bar's Layer's style clicked, Select: Q's nodes alone
#   criteria         Criteria…, By criteria and Same rays clicked, OK; the bar's Segment, Select: Q's nodes alone
#                    (P's rays differ); One ray, Select: P's nodes alone, whatever the layer choice
#   criteria_cancel  Criteria…, The whole style clicked, Cancel: the criteria stay; Segment and Own style, Select:
#                    Q's nodes (by the rays alone; the whole style would take no vector)
#   whole_style      Criteria…, The whole style clicked, OK; Segment and Own style, Select: no vector has that style,
#                    nothing is selected
#   undo             Ctrl+Z: P's vectors follow the layer again, One ray and Own style, Select: nothing; Ctrl+Shift+Z
#                    and Select: P again
#   hidden           Q selected by a box, the bar's Hide clicked; Criteria…, By criteria, Same rays clicked off and
#                    Hidden vectors only on, OK; Select: Q's nodes alone
#   reopen           Save As, File > Quit, the program started again on the document: Own style and One ray, Select:
#                    P's nodes alone
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/../drawtools/house_lib.sh"

{
  printf 'v %s\n' "0 0 0" "4 0 0" "4 4 0" "0 4 0" "6 0 0" "10 0 0" "10 4 0" "6 4 0"
  echo "g P"; echo "f 1 2 3 4"
  echo "g Q"; echo "f 5 6 7 8"
} >"$home/squares.obj"
P="0:0 0:1 0:2 0:3"
Q="0:4 0:5 0:6 0:7"
# The selected nodes, sorted.
picked() { grep -a "test-hook nodesel:" "$home/log" | tail -1 | cut -d' ' -f3- | tr ' ' '\n' | sort | paste -sd' '; }
await_picked() {  # nodes, what
  for _ in $(seq 1 30); do [ "$(picked)" = "$1" ] && return 0; sleep 0.1; done
  echo "not $2 selected: $(picked)"
  return 1
}

# The line style bar, shown by its Window menu item when it is not; its controls clicked where its layout has them.
bar_shown() {
  bar=$(win_find "^Line Style$")
  if [ -z "$bar" ]; then
    menu_choose Window "Line style"
    bar=$(win_wait "^Line Style$")
  fi
  sleep 0.5
  read -r bx by _ _ <<<"$(win_geometry "$bar")"
}
bar_click() { click_at $((bx + $1)) $((by + $2)); sleep 0.5; }
segment() { bar_click 30 49; }
one_ray() { bar_click 132 49; }
layer_style() { bar_click 30 75; }
own_style() { bar_click 132 75; }
apply() { bar_click 58 105; }
select_style() { bar_click 148 105; }
# The criteria dialog from the bar's Criteria… button, its controls clicked where its layout has them.
criteria_dialog() {
  bar_click 224 105
  modal_wait "Select by Style"
  sleep 0.5
}
criteria_click() { modal_type "$1" "$2"; sleep 0.3; }
whole_choice() { criteria_click 20 23; }
criteria_choice() { criteria_click 20 47; }
same_rays() { criteria_click 32 191; }
criteria_close() {  # button
  modal_click "Select by Style" "$1"
  modal_closed "Select by Style"
}
# A box dragged round a square in the top view.
box_round() {  # x0 x1 of the square
  win_focus "$main"
  drag_to "$(sx "$(awk -v x="$2" 'BEGIN { print x + 0.4 }')")" "$(sy 4.4)" "$(sx "$(awk -v x="$1" 'BEGIN { print x - 0.2 }')")" "$(sy -0.4)"
  sleep 0.5
}

own_style_row() {
  box_round 0 4
  await_picked "$P" "P's nodes" || return 1
  bar_shown
  own_style; one_ray; apply
  await state " undo 1 " 30 || return 1
  box_round 6 10
  await_picked "$Q" "Q's nodes (by the box)" || return 1
  select_style
  await_picked "$P" "P's nodes alone"
}

layer_style_row() {
  layer_style; select_style
  await_picked "$Q" "Q's nodes alone"
}

criteria_row() {
  criteria_dialog || return 1
  criteria_choice; same_rays
  criteria_close OK || return 1
  segment; select_style
  await_picked "$Q" "Q's nodes (by the rays)" || return 1
  one_ray; layer_style; select_style
  await_picked "$P" "P's nodes (by the rays, the layer choice aside)"
}

criteria_cancel_row() {
  criteria_dialog || return 1
  whole_choice
  criteria_close Cancel || return 1
  segment; own_style; select_style
  await_picked "$Q" "Q's nodes (the criteria kept)"
}

whole_style_row() {
  criteria_dialog || return 1
  whole_choice
  criteria_close OK || return 1
  segment; own_style; select_style
  await_picked "" "no node"
}

hidden_row() {
  box_round 6 10
  await_picked "$Q" "Q's nodes (by the box)" || return 1
  bar_click 320 105
  criteria_dialog || return 1
  criteria_choice; same_rays; criteria_click 32 215
  criteria_close OK || return 1
  select_style
  await_picked "$Q" "Q's nodes alone (hidden)"
}

undo_row() {
  win_focus "$main"; keys ctrl+z
  await state " undo 0 " 30 || return 1
  one_ray; own_style; select_style
  await_picked "" "no node (P's vectors follow the layer again)" || return 1
  win_focus "$main"; keys ctrl+shift+z
  await state " undo 1 " 30 || return 1
  select_style
  await_picked "$P" "P's nodes (the style given again)"
}

reopen_row() {
  save_house || return 1
  menu_choose File "Quit"
  app_wait_exit 150
  restart_on_house || return 1
  sleep 1.5
  bar_shown
  one_ray; own_style; select_style
  await_picked "$P" "P's nodes in the reopened document"
}

failed=()
wm_start
mkdir -p "$XDG_DATA_HOME/vornik"
cp "$here/../data/tool-bars.env" "$XDG_DATA_HOME/vornik/UserEnvV19_00.env"
app_start job "$home/squares.obj"
obj_opened "$home/squares.obj"
# The snap options lie over Q's upper right corner, where its box ends.
snap=$(win_find "^Snap options$")
if [ -n "$snap" ]; then win_close "$snap"; fi
menu_choose View "Top view"
fit_all
sleep 1
for row in ${STYLE_ROWS:-own_style layer_style criteria criteria_cancel whole_style undo hidden reopen}; do
  echo "--- $row"
  "${row}_row" || failed+=("$row")
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the selection by line style did what the user asked"

#!/usr/bin/env bash
# A layer named in letters the old Western text has no room for, as a user meets its name in the running program
# under a window manager: renamed "Стены 壁 ł" in the edit dialog (a double click on its icon in the layer window),
# locked from the Layers menu (its question answered by OK) and made current again by a double click in the layer
# browser, a drawing tool chosen from the Draw menu is refused by an alert that names the layer as written, answered
# by a click on OK.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/layers.sh"
layer_session "$2"
wm_start
name="Стены 壁 ł"
last() { grep "test-hook layer $1 " "$home/log" | tail -1; }
status3() { grep -a "^test-hook status	3	" "$home/log" | tail -1 | cut -f3; }
app_start desk-objects "$home/layers.vrx"
standard_perspective
show_layer_window
sleep 1

# Renamed in the edit dialog that a double click on layer 1's icon opens.
rename_layer 1 "$name" || fail "the edit dialog did not rename layer 1 as written: $(last 1)"

# Locked from the Layers menu, its question answered by OK; made current again by a double click on its number in
# the layer browser (the lock kept).
win_focus "$main"
menu_choose "Layers" "Lock the Current Layer"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "test-hook layer 1 $name .* locked" 50 || fail "OK did not lock layer 1: $(last 1)"
win_focus "$main"
show_layer_browser "$name"
cell() { grep "test-hook layerrow $1 " "$home/log" | tail -1 | sed "s/.* number \([0-9-]*\) \([0-9-]*\).*/\1 \2/"; }
win_focus "$browser"
# shellcheck disable=SC2046
xdotool mousemove $(cell 1); sleep 0.3
xdotool click --repeat 2 --delay 80 1
waitlog "test-hook layer 1 $name .* current locked" 50 || fail "the browser's double click did not make layer 1 current: $(last 1)"

# A drawing tool in the locked layer: the alert names the layer as written; OK starts no tool.
win_focus "$main"
menu_choose "Draw" "Spline"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "Alert: Nothing can be drawn in a locked layer. — The current layer \"$name\" is locked.* \[answered: OK\]" 30 ||
  fail "no alert naming the locked layer as written, answered by OK: $(grep -a "Alert:" "$home/log" | tail -2)"
grep -a "^Alert: Nothing can be drawn" "$home/log" | tail -1
sleep 1
[[ "$(status3)" == *Click* ]] && fail "the tool started in the locked layer"
win_focus "$main"
menu_choose "Layers" "Layer Browser"
win_gone "^Layer Browser$"
app_quit_discarding
echo PASS

#!/usr/bin/env bash
# What the layer window and the layer browser tell of a layer, as a user meets them under a window manager: a
# document of three layers of lines is opened with the layer window and the toolbar of the combo buttons shown.
# Holding the right button on layer 1's icon shows its info panel with a picture of its lines; moving onto layer 2
# shows that layer; released with Option held, layer 2 becomes current. A right click shows the panel until Escape or
# the next click. The layer combo of the toolbar lists the
# layers and makes the one chosen current. In the layer browser, Preview shows the current layer alone, a click on
# a row previews that layer, the view buttons turn the preview; Option changes two buttons' titles; Help opens the
# browser's help page. A combination made there: held on its stack, the panel shows it and the drawing its layers
# alone until the release; a second one is chosen from the browser's pop-up. The names of the layers go into the notebook.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/layers.sh"
layer_session "$2"
wm_start

last() { grep "test-hook layer $1 " "$home/log" | tail -1; }
icon() { last "$1" | sed 's/.* icon \([0-9]*\) \([0-9]*\).*/\1 \2/'; }
control() { grep "test-hook control $1 " "$home/log" | tail -1 | awk '{print int(($4 + $6) / 2), int(($5 + $7) / 2)}'; }
rgb() { sed -n "$(($1 + 1))p" "$home/colours.txt" | awk '{print $2, $3, $4}'; }
front() { win_focus "$(win_wait "^Layers$")"; }
popup() { grep "^test-hook infopopup	" "$home/log" | tail -1; }
preview() { grep "^test-hook layerpreview	" "$home/log" | tail -1; }
# The colour's pixels inside the window of a logged line ("title<TAB>left top right bottom<TAB>...").
# The layer's colour (lines are thin and smoothed: a wide tolerance) inside the picture of a window, which lies
# `offset` to the right of the content's left edge (the fields are to its left in the info panel).
inside() {  # screenshot, logged line, layer, offset
  local l t r b
  read -r l t r b <<<"$(echo "$2" | cut -f3)"
  # shellcheck disable=SC2046
  count_colour "$1" "$((l + ${4:-250} + 6))" "$((t + 16))" $((r - l - ${4:-250} - 22)) $((b - t - 32)) $(rgb "$3") 90
}

: >"$home/log"
# The toolbar of the combo buttons in the user's arrangement (as the customisation dialog makes it).
arrangement combo-bar.env
app_start layer-info "$home/layers.vrx"
standard_perspective
show_layer_window
sleep 1

# The right button held on layer 1: its panel, titled after it, with its lines in the picture.
front
xdotool mousemove $(icon 1); sleep 0.3
xdotool mousedown 3
for _ in $(seq 1 50); do popup | grep -q "(1) Walls	.*content 1" && break; sleep 0.1; done
popup | grep -q "(1) Walls	.*content 1" || { xdotool mouseup 3; fail "no info panel for layer 1: $(popup)"; }
shot_until '[ "$(inside "$home/info1.png" "$(popup)" 1)" -gt 40 ]' "$home/info1.png"
walls=$(inside "$home/info1.png" "$(popup)" 1)
echo "layer 1's colour in its panel: $walls pixels"
[ "$walls" -gt 40 ] || { xdotool mouseup 3; fail "the panel shows no picture of layer 1's lines"; }
# Moved onto layer 2's icon with the button held: the panel shows layer 2, drawn in its own colour.
read -r x1 y1 <<<"$(icon 1)"; read -r x2 y2 <<<"$(icon 2)"
for step in 1 2 3 4 5 6; do xdotool mousemove $((x1 + (x2 - x1) * step / 6)) $((y1 + (y2 - y1) * step / 6)); sleep 0.05; done
for _ in $(seq 1 50); do popup | grep -q "(2) Roof	" && break; sleep 0.1; done
popup | grep -q "(2) Roof	.*content 1" || { xdotool mouseup 3; fail "the panel did not follow the mouse to layer 2: $(popup)"; }
shot_until '[ "$(inside "$home/info2.png" "$(popup)" 2)" -gt 40 ]' "$home/info2.png"
roof=$(inside "$home/info2.png" "$(popup)" 2)
echo "layer 2's colour in its panel: $roof pixels"
[ "$roof" -gt 40 ] || { xdotool mouseup 3; fail "the panel shows no picture of layer 2's lines"; }
# Released with Option: the panel goes and layer 2 becomes current.
xdotool keydown alt mouseup 3 keyup alt
for _ in $(seq 1 50); do [ -z "$(win_find "^\(2\) Roof$")" ] && break; sleep 0.1; done
[ -z "$(win_find "^\(2\) Roof$")" ] || fail "the info panel stayed after the release"
waitlog "test-hook layer 2 Roof .* current" 50 || fail "the release with Option did not make layer 2 current"

# A right click on layer 1's icon (pressed and released at once): its panel shows and stays up until Escape, or
# until the next click.
for closer in Escape click; do
  front
  xdotool mousemove $(icon 1); sleep 0.3
  xdotool click 3
  sleep 1.5
  [ -n "$(win_find "^\(1\) Walls$")" ] || fail "a right click on layer 1 showed no info panel (closed by $closer)"
  if [ "$closer" = Escape ]; then keys Escape; else xdotool click 1; fi
  for _ in $(seq 1 50); do [ -z "$(win_find "^\(1\) Walls$")" ] && break; sleep 0.1; done
  [ -z "$(win_find "^\(1\) Walls$")" ] || fail "the info panel of a right click stayed after $closer"
done

# The layer combo of the toolbar: its menu lists the layers, the current one first under the pointer; choosing
# "000 - Ground" makes layer 0 current.
read -r _ _ _ cx cy <<<"$(grep "test-hook button 387 " "$home/log" | tail -1)"
[ -n "$cy" ] || fail "the layer combo is not on a toolbar"
win_focus "$main"
shown=$(grep -c "^test-hook menushown" "$home/log")
click_at "$cx" "$cy"
for _ in $(seq 1 30); do [ "$(grep -c "^test-hook menushown" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
item=$(grep "^test-hook menuitem		000 - Ground	" "$home/log" | tail -1 | cut -f6)
[ -n "$item" ] || { keys Escape; fail "the layer combo's menu does not list layer 0: $(grep "^test-hook menuitem		" "$home/log" | tail -3)"; }
grep "^test-hook menuitem		002 - Roof	" "$home/log" >/dev/null || { keys Escape; fail "the layer combo's menu does not list layer 2"; }
# shellcheck disable=SC2086
click_at $item
waitlog "test-hook layer 0 Ground .* current" 50 || fail "choosing layer 0 in the combo did not make it current"

# The layer browser: Preview shows the current layer alone; a click on layer 1's row previews layer 1.
show_layer_browser
win_focus "$browser"
click_at $(control LSho)
for _ in $(seq 1 50); do preview | grep -q "(0) Ground	.*content 1" && break; sleep 0.1; done
preview | grep -q "(0) Ground	.*content 1" || fail "Preview did not show the current layer: $(preview)"
cell() { grep "test-hook layerrow $1 " "$home/log" | tail -1 | sed "s/.* $2 \([0-9-]*\) \([0-9-]*\).*/\1 \2/"; }
win_focus "$browser"
click_at $(cell 1 number)
for _ in $(seq 1 50); do preview | grep -q "(1) Walls	.*content 1" && break; sleep 0.1; done
preview | grep -q "(1) Walls	.*content 1" || fail "a click on layer 1's row did not preview it: $(preview)"
win_focus "$(win_wait "^\(1\) Walls$")"
shot_until '[ "$(inside "$home/preview.png" "$(preview)" 1 0)" -gt 40 ]' "$home/preview.png"
walls=$(inside "$home/preview.png" "$(preview)" 1 0)
echo "layer 1's colour in the preview window: $walls pixels"
[ "$walls" -gt 40 ] || fail "the preview window shows no picture of layer 1's lines"
# Its buttons: Front gives the view from the back (-XZ), with Control the one from the front (XZ), as its tooltip
# says; Perspective a perspective.
click_at $(control VFrt)
for _ in $(seq 1 30); do preview | grep -q "kind 8 " && break; sleep 0.1; done
preview | grep -q "kind 8 " || fail "Front did not give the view from the back: $(preview)"
xdotool mousemove $(control VFrt); sleep 0.2; xdotool keydown ctrl; sleep 0.3; xdotool click 1; sleep 0.5; xdotool keyup ctrl
for _ in $(seq 1 30); do preview | grep -q "kind 3 " && break; sleep 0.1; done
preview | grep -q "kind 3 " || fail "Front with Control did not give the view from the front: $(preview)"
click_at $(control VPrs)
for _ in $(seq 1 30); do preview | grep -q "kind 4 content 1" && break; sleep 0.1; done
preview | grep -q "kind 4 content 1" || fail "Perspective did not give a perspective: $(preview)"
shot_until '[ "$(inside "$home/perspective.png" "$(preview)" 1 0)" -gt 40 ]' "$home/perspective.png"
[ "$(inside "$home/perspective.png" "$(preview)" 1 0)" -gt 40 ] || fail "the perspective preview shows no lines"
# Preview again hides the window.
win_focus "$browser"
click_at $(control LSho)
for _ in $(seq 1 30); do [ -z "$(win_find "^\(1\) Walls$")" ] && break; sleep 0.1; done
[ -z "$(win_find "^\(1\) Walls$")" ] || fail "Preview did not hide the preview window"

# Option held over the browser: the two buttons say what they do then; released, their own titles come back.
win_focus "$browser"
grep -q "^test-hook browsertitles Hide|Shift Up$" "$home/log" || fail "the browser's buttons do not start with their own titles"
xdotool keydown alt
for _ in $(seq 1 30); do grep "^test-hook browsertitles" "$home/log" | tail -1 | grep -q "Hide All|Shift Down" && break; sleep 0.1; done
xdotool keyup alt
grep -q "^test-hook browsertitles Hide All|Shift Down$" "$home/log" || fail "Option did not change the buttons' titles"
for _ in $(seq 1 30); do grep "^test-hook browsertitles" "$home/log" | tail -1 | grep -q "Hide|Shift Up" && break; sleep 0.1; done
grep "^test-hook browsertitles" "$home/log" | tail -1 | grep -q "Hide|Shift Up" || fail "the titles did not come back"

# Help opens the browser's help page.
click_at $(control LHlp)
waitlog "Help page opened: .*" 50 || fail "Help opened no page"
grep "Help found " "$home/log" | tail -1 | grep -q "C09LAYE" || fail "Help did not find the layer browser's page"
# A combination of the shown layers 0 and 1 (layer 2 hidden for it, shown again after) made in the browser.
front
xdotool mousemove $(icon 2); sleep 0.3; xdotool keydown shift click 1 keyup shift
waitlog "test-hook layer 2 Roof .* hidden" 50 || fail "the shift-click did not hide layer 2"
win_focus "$browser"
click_at $(control GNam)
xdotool type --delay 30 "Lower"
click_at $(control NGrp)
waitlog "test-hook combinations 1 Lower:0,1," 50 || fail "the browser made no combination of the shown layers"
win_focus "$main"
menu_choose "Layers" "Layer Browser"
win_gone "^Layer Browser$"
front
xdotool mousemove $(icon 2); sleep 0.3; xdotool keydown shift click 1 keyup shift
waitlog "test-hook layer 2 Roof .* visible" 50 || fail "the shift-click did not show layer 2 again"
sleep 1

# Held on layer 0 and moved onto the stack: the panel shows the combination, and the drawing its layers alone
# (layer 2's lines go); released, the whole drawing is back.
# Layer 2's lines in the drawing, between the tools and the stamp navigator, told apart from layer 0's yellow.
roofcount() { count_colour "$1" 230 200 930 800 $(rgb 2) 20; }
front
xdotool mousemove $(icon 0); sleep 0.3
xdotool mousedown 3
for _ in $(seq 1 50); do popup | grep -q "(0) Ground	" && break; sleep 0.1; done
popup | grep -q "(0) Ground	" || { xdotool mouseup 3; fail "no info panel for layer 0: $(popup)"; }
shot_until '[ "$(roofcount "$home/onground.png")" -gt 300 ]' "$home/onground.png"
read -r sx sy <<<"$(grep "test-hook stack 0 " "$home/log" | tail -1 | awk '{print $5, $6}')"
read -r x0 y0 <<<"$(icon 0)"
for step in 1 2 3 4 5 6; do xdotool mousemove $((x0 + (sx - x0) * step / 6)) $((y0 + (sy - y0) * step / 6)); sleep 0.05; done
for _ in $(seq 1 50); do popup | grep -q "^test-hook infopopup	Lower - 2 Layer(s)	" && break; sleep 0.1; done
popup | grep -q "Lower - 2 Layer(s)	.*content 1" || { xdotool mouseup 3; fail "the panel did not show the combination: $(popup)"; }
shot_until '[ "$(roofcount "$home/onstack.png")" -lt 100 ]' "$home/onstack.png"
xdotool mouseup 3
for _ in $(seq 1 50); do [ -z "$(win_find "^Lower - ")" ] && break; sleep 0.1; done
shot_until '[ "$(roofcount "$home/released.png")" -gt 300 ]' "$home/released.png"
echo "layer 2's pixels: $(roofcount "$home/onground.png") on layer 0, $(roofcount "$home/onstack.png") on the stack, $(roofcount "$home/released.png") released"
[ "$(roofcount "$home/onground.png")" -gt 300 ] || fail "layer 2 is not drawn while layer 0's panel is up"
[ "$(roofcount "$home/onstack.png")" -lt 100 ] || fail "the combination's layers were not drawn alone"
[ "$(roofcount "$home/released.png")" -gt 300 ] || fail "the whole drawing did not come back after the release"

# A second combination made in the browser opened again, of the three layers: with layer 2 hidden, the pop-up's
# last entry, the new combination, shows them all again (a pop-up that listed the first combination twice had no
# second one there). The pop-up lies where the interface file puts it beside the logged New Combination button.
win_focus "$main"
menu_choose "Layers" "Layer Browser"
browser=$(win_wait "^Layer Browser$" 50)
sleep 0.5
click_at $(control GNam)
xdotool type --delay 30 "Upper"
click_at $(control NGrp)
waitlog "test-hook combinations 2 Lower:0,1, Upper:0,1,2," 50 || fail "the browser made no second combination"
front
xdotool mousemove $(icon 2); sleep 0.3; xdotool keydown shift click 1 keyup shift
for _ in $(seq 1 50); do last 2 | grep -q " hidden" && break; sleep 0.1; done
last 2 | grep -q " hidden" || fail "the shift-click did not hide layer 2 again"
ui_middle() {  # the middle of a control of the browser's interface file, "x y"
  grep -o "name=\"$1\"><property name=\"geometry\"><rect><x>[0-9]*</x><y>[0-9]*</y><width>[0-9]*</width><height>[0-9]*" \
    "$(dirname "$exe")/resources/interface/VRKNib_LayerEdit.ui" | grep -o "[0-9]*" | tr '\n' ' ' |
    awk '{ print $1 + $3 / 2, $2 + $4 / 2 }'
}
read -r gx gy <<<"$(ui_middle Grup)"
read -r nx ny <<<"$(ui_middle NGrp)"
read -r bx by <<<"$(control NGrp)"
win_focus "$browser"
click_at $((bx + gx - nx)) $((by + gy - ny))
sleep 0.8
keys End Return
for _ in $(seq 1 50); do last 2 | grep -q " visible" && break; sleep 0.1; done
last 2 | grep -q " visible" || fail "the pop-up's last entry did not show the new combination"
win_focus "$main"
menu_choose "Layers" "Layer Browser"
win_gone "^Layer Browser$"
sleep 1

# The layer names to the clipboard and into the notebook's project pane, from the Layers menu.
win_focus "$main"
menu_choose "Layers" "Copy the Layer Names"
win_wait "^Notebook$" 50 >/dev/null || fail "the notebook was not shown"
waitlog "test-hook projectpane 000 - Ground|001 - Walls|002 - Roof|" 50 || fail "the project pane does not list the layers"
app_running || fail "the program ended"
app_quit
echo "the info panel, the layer combo, the preview window, the Option titles and the help of the browser"

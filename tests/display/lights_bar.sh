#!/usr/bin/env bash
# The light sources bar's pencil colour under a window manager, as a user meets it with the mouse: shown from the
# View menu, its colour control shows the colour wheel's cursor over its left half and the palette's over its right
# half (split at 12 of its 24 pixels); a click on the left half opens the colour picker headed by the string table's
# prompt, where a colour typed and OK become the pencil's colour; a click on the right half opens the palette, whose
# hovered entry the control and the shaded view's edges show while the point of view keeps its colour, until the
# palette closes without a choice; a click on an entry makes it the pencil's colour. The sliders' tips name the
# lights as the string table does, a light dragged in the azimuths' circle is told by the angle's name, the pointer
# over a light's spot shows that light's cursor, the wheel steps a light's slider by 254 and the pencil's width by
# one, and the controls' help tags are the table's.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/pencil_colour.sh"
wm_start

shown_of="lights bar"

open_two_boxes
menu_choose "View" "=vlit"
modal_wait "Lights"
bar=$(win_wait "^Lights$")
wait_shown "pencil 0,0,0 " "the bar did not show with the document's black pencil"
# The pencil colour's control lies at 192, 186 in the bar, 24 by 22.
find_swatch 192 186
view_left=$((sx + 220)) view_bottom=1000

# ---- The cursors: the wheel's over the left half, the palette's over the right half, the arrow beside.
cursor_steps "$bar" 192 197 230 1:c130 6:c130 11:c130 12:c129 18:c129 23:c129
echo "the cursors over the pencil colour: the colour wheel over 0 to 11, the palette over 12 to 23"

# ---- A click at 8 of 24: the colour picker; one at 16 of 24: the palette, its hovered entry previewed while the
# point of view keeps its colour.
picker_steps "$bar" 200 197
wait_shown "pencil 0,255,0 " "the colour chosen in the picker is not the point of view's pencil"
while_hovered() { shown | grep -q "pencil 0,255,0 " || fail "hovering the palette changed the pencil: $(shown)"; }
palette_steps "$bar" 208 197 0,255,0
wait_shown "pencil $picked " "the entry clicked in the palette is not the point of view's pencil"

# ---- The tips: the sliders' from the string table, a light dragged round the azimuths' circle by the angle's name.
status_after() {  # COUNT PATTERN: whether a status tip after the first COUNT ones matches
  grep "^test-hook status	3	" "$home/log" | tail -n +$(($1 + 1)) | grep -q "^test-hook status	3	$2"
}
for slider in 1:18:409 2:42:410 5:114:413; do
  IFS=: read -r n y s <<<"$slider"
  before=$(grep -c "^test-hook status	3	" "$home/log")
  win_click "$bar" 200 "$y"
  wait_until "status_after $before '$(text_of "$s"): [0-9]*$'" 50 ||
    fail "a click on slider $n gave the tip $(grep "^test-hook status	3	" "$home/log" | tail -1)"
done
echo "the sliders' tips: \"$(text_of 409)\", \"$(text_of 410)\" and \"$(text_of 413)\""
# Light 1's spot in the azimuths' circle (centre 65, 343 in the bar, radius 51) at the document's 45 degrees; the
# pointer over it shows light 1's cursor; dragged down to 90 degrees, the tip names the angle.
lx=$((10 + 55 + 36)); ly=$((288 + 55 + 36))
xdotool mousemove --window "$bar" "$lx" "$ly"
wait_shown " cursor cursors/164.png " "the pointer over light 1's spot did not show its cursor"
before=$(grep -c "^test-hook status	3	" "$home/log")
xdotool mousedown 1; sleep 0.2
for i in 1 2 3 4 5; do xdotool mousemove --window "$bar" $((lx - 7 * i)) $((ly + 3 * i)); sleep 0.1; done
xdotool mouseup 1
wait_until "status_after $before '$(text_of 2) 1 : [0-9]*$'" 50 ||
  fail "dragging light 1 gave the tip $(grep "^test-hook status	3	" "$home/log" | tail -1)"
echo "light 1's spot shows its cursor; dragged, its tip reads $(grep "^test-hook status	3	" "$home/log" | tail -1 | cut -f3)"

# ---- The wheel: over light 2's slider 254 a notch (away from the user raises it), over the pencil's width one.
sliders() { shown | sed 's/.* sliders \([0-9 ]*\) pen .*/\1/'; }
pen() { shown | sed 's/.* pen \([0-9]*\) .*/\1/'; }
wheel() {  # X Y BUTTON COUNT, in the bar's own coordinates
  xdotool mousemove --window "$bar" "$1" "$2"; sleep 0.3
  xdotool click --repeat "$4" --delay 60 "$3"; sleep 0.5
}
read -r light1 light2 light3 light4 ambient <<<"$(sliders)"
wheel 150 42 4 2
wait_shown " sliders $light1 $((light2 + 508)) $light3 $light4 $ambient " "two notches over light 2's slider did not raise it by 508"
wheel 150 42 5 1
wait_shown " sliders $light1 $((light2 + 254)) $light3 $light4 $ambient " "one notch towards the user did not lower light 2's slider by 254"
width=$(pen)
wheel 166 197 4 3
wait_shown " pen $((width + 3)) " "three notches over the pencil's width did not widen it by 3"
wheel 115 197 5 1
wait_shown " pen $((width + 2)) " "a notch towards the user over the width's arrows did not narrow it by 1"
# The width typed into its field takes at each key.
win_click "$bar" 166 197
keys ctrl+a
xdotool type --delay 60 '40'
wait_shown " pen 40 " "the width typed into its field is not the pencil's"
echo "the wheel: light 2's slider $light2, then $((light2 + 508)) and $((light2 + 254)); the pencil $width wide," \
  "then $((width + 2)); typed, $(pen)"

# The pencil off: its colour opens nothing and the wheel leaves its width; on again, the wheel steps it.
win_click "$bar" 20 197
before=$(grep -c "^test-hook modal	" "$home/log")
win_click "$bar" 208 197
wheel 166 197 4 2
sleep 0.5
[ "$(grep -c "^test-hook modal	" "$home/log")" -eq "$before" ] || fail "a click on the pencil's colour switched off opened a window"
shown | grep -q " pen 40 " || fail "the wheel changed the width of the pencil switched off: $(shown)"
win_click "$bar" 20 197
wheel 166 197 4 1
wait_shown " pen 41 " "the wheel did not step the width of the pencil switched on again"
echo "the pencil off: its colour opens nothing, the wheel leaves its width; on again the width steps to 41"

# ---- The help tags: the pointer resting on a control shows the string table's text below it.
for tag in 192:197:418 8:141:414 150:18:409; do
  IFS=: read -r x y s <<<"$tag"
  xdotool mousemove 5 5; no_tooltip
  xdotool mousemove --window "$bar" "$x" "$y"; sleep 0.2
  xdotool mousemove_relative 1 1
  waitlog "^test-hook helptag	$(text_of "$s")$" 40 ||
    fail "the control at $x, $y of the bar showed no help tag \"$(text_of "$s")\": $(grep "^test-hook helptag" "$home/log" | tail -1)"
done
echo "the help tags \"$(text_of 418)\", \"$(text_of 414)\" and \"$(text_of 409)\" are shown over their controls"
echo "vornik: the light sources bar's pencil colour, its tips and its help tags answer the user"

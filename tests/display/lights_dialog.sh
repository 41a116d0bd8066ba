#!/usr/bin/env bash
# The light sources dialog under a window manager, as a user meets it with the mouse: opened from the Render menu,
# the wheel over its empty space makes it more or less see-through (with the translucency cursor, never below a
# tenth), over light 2's slider it moves the slider by 254 a notch, over light 2's azimuth arrows it steps the
# angle (clicks on them go round a full turn from 359 to 0 and back), over the edge pen's arrows it steps the width
# within their range; the pointer over a light's spot shows that light's cursor (the highest-numbered one where
# spots lie on one another), the arrow elsewhere.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool openbox; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
wm_start

shown() { grep "^test-hook lights dialog: " "$home/log" | tail -1; }
# The dialog's line once it matches PATTERN.
wait_shown() {  # PATTERN WHAT-FAILED
  for _ in $(seq 1 60); do shown | grep -q -- "$1" && return 0; sleep 0.1; done
  fail "$2: $(shown)"
}
field() { shown | sed "s/.* $1 \([^ ]*\).*/\1/"; }   # the word after NAME in the dialog's line
sliders() { shown | sed 's/.* sliders \([0-9 ]*\) alpha .*/\1/'; }
spot() { shown | sed 's/.* spots //; s/ content .*//' | tr ' ' '\n' | sed -n "$(($1 + 1))p" | tr ',' ' '; }
wheel() {  # X Y BUTTON COUNT, in the dialog's own coordinates
  xdotool mousemove --window "$dialog" "$1" "$2"
  sleep 0.3
  xdotool click --repeat "$4" --delay 60 "$3"
  sleep 0.5
}

app_start lights
menu_choose "Render" "Light Sources.*"
modal_wait "Light Sources"
dialog=$(win_wait "^Light Sources$")
wait_shown "levels 2 4 0 0 0 azimuths 45 0 0 0 .* alpha 75 " "the dialog did not open with a new document's lights"

# Over empty space (right of the ambient picture, above the sliders): three notches towards the user, 0.03 more
# see-through, with the translucency cursor; the arrow comes back when the pointer moves on.
wheel 300 20 5 3
wait_shown " alpha 72 cursor cursors/c132.png " "three notches over empty space did not take 0.03 of the opacity"
xdotool mousemove_relative 4 0
wait_shown " cursor arrow " "the arrow did not come back over empty space"
# Seventy more notches stop at a tenth; five away from the user give 0.05 back.
wheel 300 20 5 70
wait_shown " alpha 10 " "the opacity did not stop at a tenth"
wheel 300 20 4 5
wait_shown " alpha 15 " "five notches away from the user did not give 0.05 back"
echo "the wheel over empty space: opacity 0.75, 0.72, then 0.10 at the least, then 0.15"

# Light 2's slider (the third from the top): two notches away from the user raise it by 508, one towards lowers it
# by 254.
before=$(sliders)
read -r ambient sun light2 light3 light4 <<<"$before"
wheel 275 96 4 2
wait_shown " sliders $ambient $sun $((light2 + 508)) $light3 $light4 " "two notches over light 2's slider did not raise it by 508"
wheel 275 96 5 1
wait_shown " sliders $ambient $sun $((light2 + 254)) $light3 $light4 " "one notch towards the user did not lower light 2's slider by 254"
echo "the wheel over light 2's slider: $before, then $(sliders)"

# Light 2's azimuth arrows: three notches away from the user step the angle up by three, one towards the user down.
wheel 200 215 4 3
wait_shown "azimuths 45 3 0 0 " "three notches over light 2's azimuth arrows did not step it to 3"
wheel 200 215 5 1
wait_shown "azimuths 45 2 0 0 " "a notch towards the user did not step light 2's azimuth back to 2"
echo "the wheel over light 2's azimuth arrows: 0, 3, then 2 degrees"
# Past a full turn by clicks on the arrows: 358 typed, then up to 359, 0 (a full turn shows as 0) and 1, and down
# again to 0 and 359.
win_click "$dialog" 232 214
keys ctrl+a
xdotool type --delay 40 358
keys Tab
wait_shown "azimuths 45 358 0 0 " "the typed azimuth 358 was not taken"
for step in 209:359 209:0 209:1 221:0 221:359; do
  win_click "$dialog" 200 "${step%%:*}"
  wait_shown "azimuths 45 ${step#*:} 0 0 " "a click on light 2's azimuth arrow did not step it to ${step#*:}"
done
echo "light 2's azimuth by its arrows: 358, 359, 0, 1, then 0 and 359"

# The edge pen's width typed as 37, beyond its arrows' 1 to 10: a notch away from the user over the arrows brings it
# to their 10, one towards the user to 9.
win_click "$dialog" 175 369
keys ctrl+a
xdotool type --delay 40 37
keys Tab
wait_shown " pen 37 " "the typed pen width was not taken"
wheel 120 369 4 1
wait_shown " pen 10 " "a notch over the pen width's arrows did not bring the width to 10"
wheel 120 369 5 1
wait_shown " pen 9 " "a notch towards the user did not step the pen width down to 9"
echo "the wheel over the pen width's arrows: 37, 10, then 9"

# The pointer over the spots: the sun's azimuth spot shows light 1's cursor; lights 2 to 4 at about the same
# azimuth lie on one another, and the last of them, light 4, gives its cursor; the sun's elevation spot light 1's
# again; between the spots and outside the picture, the arrow.
hover() {  # SPOT CURSOR
  read -r x y <<<"$(spot "$1")"
  [ -n "${y:-}" ] || fail "no place logged for spot $1: $(shown)"
  xdotool mousemove $((x - 30)) "$y"
  sleep 0.3
  xdotool mousemove "$x" "$y"
  wait_shown " cursor $2 " "the pointer over spot $1 did not show $2"
}
hover 0 cursors/164.png
hover 1 cursors/167.png
hover 4 cursors/164.png
read -r x y <<<"$(spot 0)"
xdotool mousemove $((x - 66)) $((y + 34))   # inside the picture, left of the two views' spots
wait_shown " cursor arrow " "the arrow did not come back between the spots"
hover 5 cursors/167.png
wheel 300 20 5 1
wait_shown " cursor cursors/c132.png " "the wheel over empty space did not show the translucency cursor"
xdotool mousemove_relative 0 4
wait_shown " cursor arrow " "the arrow did not come back over the dialog's empty space"
echo "the cursors over the spots: light 1, light 4 over lights 2 to 4, light 1, the arrow between them"

modal_click "Light Sources" "Cancel"
win_gone "^Light Sources$"
echo "vornik: the light sources dialog answers the wheel and shows the lights' cursors over their spots"

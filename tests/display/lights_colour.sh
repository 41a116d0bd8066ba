#!/usr/bin/env bash
# The light sources dialog's pencil colour and its pictures under a window manager, as a user meets them with the
# mouse: opened from the Render menu, the colour's control shows the colour wheel's cursor over its left half and
# the palette's over its right half; a click left of its middle (at 15 of its 36 pixels) opens the colour picker
# headed by the string table's prompt, where a colour typed and OK become the pencil's colour; a click right of its
# middle opens the palette, whose hovered entry the control and the shaded view's edges show until the palette
# closes without a choice, and a click on an entry makes it the pencil's colour; with the pencil off the control is
# grey and opens nothing. Each light's spot carries its dark grey half circle of radius 15 on the side away from its
# view's centre; the sliders' tips name the lights as the string table does.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/pencil_colour.sh"
wm_start

shown_of="lights dialog"
spot() { shown | sed 's/.* spots //; s/ content .*//' | tr ' ' '\n' | sed -n "$(($1 + 1))p" | tr ',' ' '; }

open_two_boxes
menu_choose "Render" "Light Sources.*"
modal_wait "Light Sources"
dialog=$(win_wait "^Light Sources$")
wait_shown "azimuths 45 0 0 0 elevations 315 0 0 0 " "the dialog did not open with a new document's lights"
# The pencil colour's control lies at 210, 358 in the dialog, 36 by 22.
find_swatch 210 358
view_left=$((cx + 405)) view_bottom=$((cy + 350))

# ---- The cursors: the wheel's over the left half, the palette's over the right half, the arrow beside.
cursor_steps "$dialog" 210 369 300 2:c130 15:c130 17:c130 19:c129 33:c129
echo "the cursors over the pencil colour: the colour wheel over its left half, the palette over its right half"

# ---- A click at 15 of 36: the colour picker; one right of the middle: the palette, its hovered entry previewed.
picker_steps "$dialog" 225 369
palette_steps "$dialog" 240 369 0,255,0

# The pencil off: the control greys, shows the arrow and opens nothing; on again, it shows the colour.
win_click "$dialog" 30 369
wait_swatch 192,192,192 "the pencil switched off did not grey its colour"
xdotool mousemove --window "$dialog" 215 369
wait_shown " cursor arrow " "the pointer over the greyed control did not keep the arrow"
before=$(grep -c "^test-hook modal	" "$home/log")
win_click "$dialog" 240 369
sleep 1
[ "$(grep -c "^test-hook modal	" "$home/log")" -eq "$before" ] || fail "a click on the greyed control opened a window"
win_click "$dialog" 30 369
wait_swatch "$picked" "the pencil switched on again did not show its colour"
echo "the pencil off greys the control, which then opens nothing; on again it shows $picked"

# ---- The spots' half circles: dark grey pixels 13.5 to 16.5 pixels from a spot's centre, on the half away from
# its view's centre (the light's angle gives the direction), and none on the half towards it.
shot "$home/spots.png"
ring() {  # SPOT ANGLE: "outer inner", the dark grey ring pixels on each side
  local x y
  read -r x y <<<"$(spot "$1")"
  convert "$home/spots.png" -crop 41x41+$((x - 20))+$((y - 20)) +repage txt:- | awk -F'[(),: ]+' -v a="$2" '
    NR > 1 && $3 >= 118 && $3 <= 138 && $4 >= 118 && $4 <= 138 && $5 >= 118 && $5 <= 138 {
      dx = $1 - 20; dy = $2 - 20; r = sqrt(dx * dx + dy * dy)
      if (r < 13.5 || r > 16.5) next
      d = atan2(dy, dx) * 180 / 3.14159265 - a
      while (d > 180) d -= 360; while (d < -180) d += 360
      if (d < 0) d = -d
      if (d < 80) outer++; else if (d > 110) inner++ }
    END { print outer + 0, inner + 0 }'
}
for case in 0:45:20 4:315:20 1:0:40 5:0:40; do
  IFS=: read -r s a least <<<"$case"
  read -r outer inner <<<"$(ring "$s" "$a")"
  echo "spot $s at $a degrees: $outer dark grey ring pixels away from its view's centre, $inner towards it"
  [ "$outer" -ge "$least" ] && [ "$inner" -le 3 ] || fail "spot $s has no half circle on its outer side"
done

# ---- The sliders' tips: light 1's, light 2's and the ambient light's names from the string table.
tip() {  # X Y NAME: a click on a slider's track, then its tip in the status bar
  local before
  before=$(grep -c "^test-hook status	3	" "$home/log")
  win_click "$dialog" "$1" "$2"
  for _ in $(seq 1 50); do
    grep "^test-hook status	3	" "$home/log" | tail -n +$((before + 1)) | grep -q "^test-hook status	3	$3: [0-9]*$" &&
      return 0
    sleep 0.1
  done
  fail "a click on the slider of \"$3\" gave the tip $(grep "^test-hook status	3	" "$home/log" | tail -1)"
}
tip 340 70 "$(text_of 409)"
tip 340 96 "$(text_of 410)"
tip 340 44 "$(text_of 413)"
echo "the sliders' tips: \"$(text_of 409)\", \"$(text_of 410)\" and \"$(text_of 413)\""

modal_click "Light Sources" "Cancel"
win_gone "^Light Sources$"
echo "vornik: the light sources dialog's pencil colour, its spots' half circles and its sliders' tips answer the user"

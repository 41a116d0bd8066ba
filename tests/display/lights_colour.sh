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
for tool in xdotool openbox convert; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
strings="$(dirname "$0")/../../resources/strings/Localizable.strings"
text_of() { awk -F'\t' -v n="$1" '$1 == n { print $2 }' "$strings"; }
wm_start

shown() { grep "^test-hook lights dialog: " "$home/log" | tail -1; }
wait_shown() {  # PATTERN WHAT-FAILED
  for _ in $(seq 1 60); do shown | grep -q -- "$1" && return 0; sleep 0.1; done
  fail "$2: $(shown)"
}
spot() { shown | sed 's/.* spots //; s/ content .*//' | tr ' ' '\n' | sed -n "$(($1 + 1))p" | tr ',' ' '; }
content() { shown | sed 's/.* content //' | tr ',' ' '; }

# Two boxes seen from the top, drawn shaded by the fast sort with their edges in the pencil's colour, the live
# preview on.
cp "$(dirname "$0")/../data/documents/two-boxes.vrxx" "$home/"
app_start lights "$home/two-boxes.vrxx"
menu_choose "Render" "=srap"
menu_choose "Render" "Light Sources.*"
modal_wait "Light Sources"
dialog=$(win_wait "^Light Sources$")
wait_shown "azimuths 45 0 0 0 elevations 315 0 0 0 " "the dialog did not open with a new document's lights"
# The pencil colour's control lies at 210, 358 in the dialog, 36 by 22.
read -r cx cy <<<"$(content)"
sx=$((cx + 210)); sy=$((cy + 358))
# The control's colour, read in a screenshot at its left end (the palette opens right of the pointer).
swatch() { shot "$home/swatch.png"; pixel "$home/swatch.png" $((sx + 6)) $((sy + 11)); }
wait_swatch() {  # R,G,B WHAT-FAILED
  local now
  for _ in $(seq 1 30); do now=$(swatch); [ "$now" = "$1" ] && return 0; sleep 0.2; done
  fail "$2: the control shows $now"
}
wait_swatch 0,0,0 "the pencil's colour is not the document's black"
# The pixels of a colour in the view right of the dialog (above where the palette opens).
in_view() {  # R G B
  shot "$home/view.png"
  count_colour "$home/view.png" $((cx + 405)) 150 $((1450 - cx - 405)) $((cy + 350 - 150)) "$1" "$2" "$3" 60
}

# ---- The cursors: the wheel's over the left half, the palette's over the right half, the arrow beside.
for at in 2:c130 15:c130 17:c130 19:c129 33:c129; do
  xdotool mousemove --window "$dialog" $((210 + ${at%%:*})) 369
  wait_shown " cursor cursors/${at#*:}.png " "the pointer at ${at%%:*} of the control's 36 pixels did not show ${at#*:}"
done
xdotool mousemove --window "$dialog" 300 369
wait_shown " cursor arrow " "the arrow did not come back beside the control"
echo "the cursors over the pencil colour: the colour wheel over its left half, the palette over its right half"

# ---- A click at 15 of 36: the colour picker, headed by the table's prompt; a colour typed and OK take.
prompt=$(text_of 418)
win_click "$dialog" 225 369
modal_wait "$prompt"
# The field of the colour's HTML form, by its label's key.
grep -qP "^test-hook modaltext\t$prompt\t&HTML:" "$home/log" || fail "the colour picker shows no HTML field"
keys alt+h ctrl+a
xdotool type --delay 30 '#00ff00'
modal_click "$prompt" "OK"
modal_closed "$prompt"
wait_swatch 0,255,0 "the colour chosen in the picker is not the pencil's"
echo "a click at 15 of 36 opened the colour picker \"$prompt\"; its green became the pencil's colour"

# ---- A click right of the middle: the palette; the hovered entry shown in the control, put back by Escape.
cell() {  # INDEX: "x y" of the palette's cell, as shown last
  grep -P "^test-hook palettecell\t$1\t" "$home/log" | tail -1 | cut -f4
}
colour_of() { grep -P "^test-hook palettecell\t$1\t" "$home/log" | tail -1 | cut -f3 | tr ' ' ','; }
open_palette() {
  win_click "$dialog" 240 369
  modal_wait "Palette"
  waitlog "test-hook paletteshown" 30 || fail "the palette showed no cells"
  sleep 0.3
}
open_palette
# The first entry of pure magenta: hovered, the control shows it.
magenta=$(grep -P "^test-hook palettecell\t[0-9]+\t255 0 255\t" "$home/log" | tail -256 | head -1 | cut -f2)
[ -n "$magenta" ] || fail "the palette has no magenta entry"
read -r x y <<<"$(cell "$magenta")"
xdotool mousemove $((x - 1)) "$y"; sleep 0.2; xdotool mousemove "$x" "$y"
wait_swatch 255,0,255 "the hovered entry $magenta is not shown in the control"
edges=$(in_view 255 0 255)
[ "$edges" -gt 100 ] || fail "the hovered entry $magenta is not shown in the view's edges ($edges pixels)"
keys Escape
modal_closed "Palette"
wait_swatch 0,255,0 "the palette closed without a choice did not give the control its colour back"
left=$(in_view 255 0 255)
[ "$left" -eq 0 ] || fail "the view kept the hovered entry's colour after the palette closed ($left pixels)"
echo "the palette's hovered entry $magenta showed in the control and in $edges pixels of the view's edges;" \
  "Escape put the green back"
# A click on another entry: the pencil takes it.
open_palette
red=$(grep -P "^test-hook palettecell\t[0-9]+\t255 0 0\t" "$home/log" | tail -256 | head -1 | cut -f2)
[ -n "$red" ] || fail "the palette has no red entry"
read -r x y <<<"$(cell "$red")"
xdotool mousemove $((x - 1)) "$y"; sleep 0.2
click_at "$x" "$y"
modal_closed "Palette"
wait_swatch "$(colour_of "$red")" "the entry $red clicked in the palette is not the pencil's colour"
echo "a click right of the middle opened the palette; entry $red clicked became the pencil's colour"

# The pencil off: the control greys, shows the arrow and opens nothing; on again, it shows the colour.
picked=$(colour_of "$red")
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

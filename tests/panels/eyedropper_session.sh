#!/usr/bin/env bash
# The colour picker's eyedropper under a virtual display with a window manager: the picker of the dimension line's
# colour, opened from the dimension palette (itself from the Dimensions menu), is left by the pointer for a window of
# another program that shows one colour of the palette; a click there picks that colour's entry. Escape out there
# closes the picker with no colour, and a pointer that comes back over the sheet picks a cell again. The palette
# editor's eyedropper, pressed and dragged over that window, shows it magnified and takes its colour into a cell.
# A palette made in the editor is saved with the arrangement (the Window menu's save, and at quit) and listed again
# at the next start, where the first palette is the standard one again.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in convert display xdotool; do command -v $tool >/dev/null || fail "$tool is missing"; done
wm_start
app_start dimension-palette
item() {   # the screen middle of a palette item, as last logged
  grep "test-hook palette items:" "$home/log" | tail -1 | tr ' ' '\n' | awk -F'[@,]' -v n="$1" '$1 == n { print $2, $3 }'
}
colour() { grep "test-hook palette style:" "$home/log" | tail -1 | awk '{ print $7 }'; }
waitcolour() {  # until the palette's dimension line colour is $1
  for _ in $(seq 1 50); do [ "$(colour)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
menu_choose "Dimensions" "Dimension Palette"
waitlog "test-hook palette items: 1@" 50 || fail "the palette did not open from its menu item"
sleep 0.5
# The picker of the dimension line's colour, opened by a click on its well; sx sy sw sh: its sheet on the screen.
open_picker() {
  # shellcheck disable=SC2046
  xdotool mousemove $(item 56)
  sleep 0.3
  xdotool click 1
  modal_wait "Palette"
  read -r sx sy sw sh <<<"$(win_geometry "$modal")"
  sleep 0.5
}
move_to() {  # the pointer moved in steps, as a hand does, from where it is to x y
  local x0 y0
  [ -n "${swatch:-}" ] && xdotool windowraise "$swatch"  # clear of the program's windows
  eval "$(xdotool getmouselocation --shell)"
  x0=$X y0=$Y
  for i in $(seq 1 10); do xdotool mousemove $((x0 + ($1 - x0) * i / 10)) $((y0 + ($2 - y0) * i / 10)); sleep 0.05; done
  sleep 0.3
}

open_picker
shot "$home/picker.png"
# The colour of every cell (index i in column i / 16 and row i mod 16, its middle 8 + 11 x column, 8 + 11 x row).
convert "$home/picker.png" -crop "${sw}x${sh}+$sx+$sy" +repage -depth 8 txt:- |
  awk '/^[0-9]+,[0-9]+:/ { split($1, p, /[,:]/); x = p[1]; y = p[2]
         if (x >= 8 && y >= 8 && (x - 8) % 11 == 0 && (y - 8) % 11 == 0 && x <= 8 + 15 * 11 && y <= 8 + 15 * 11)
           { match($0, /#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]/); print ((x - 8) / 11) * 16 + (y - 8) / 11, substr($0, RSTART, 7) } }' |
  sort -n >"$home/cells.txt"
[ "$(wc -l <"$home/cells.txt")" -eq 256 ] || fail "the picker does not show 256 cells: $(wc -l <"$home/cells.txt")"
keys Escape
modal_closed "Palette"
before=$(colour)
# The colour of cell 37 (column 2, row 5); the entry a pick of it gives is the first of that colour.
hex=$(awk '$1 == 37 { print $2 }' "$home/cells.txt")
want=$(awk -v h="$hex" '$2 == h { print $1; exit }' "$home/cells.txt")
echo "cell 37 shows $hex, first shown by entry $want; the line colour is $before"
[ "$want" != "$before" ] || fail "the line colour is already entry $want"
convert -size 160x160 "xc:$hex" "$home/swatch.png"
display -geometry +1420+960 -title "swatch" "$home/swatch.png" &
swatch_pid=$!
trap 'kill $swatch_pid 2>/dev/null; desktop_cleanup' EXIT
swatch=$(win_wait "^swatch$")
read -r wx wy ww wh <<<"$(win_geometry "$swatch")"
cx=$((wx + ww / 2)) cy=$((wy + wh / 2))
shot "$home/swatchshown.png"
r=$((16#${hex:1:2})) g=$((16#${hex:3:2})) b=$((16#${hex:5:2}))
[ "$(pixel "$home/swatchshown.png" "$cx" "$cy")" = "$r,$g,$b" ] ||
  fail "the swatch window does not show $hex: $(pixel "$home/swatchshown.png" "$cx" "$cy")"

# Out of the sheet over the swatch, a click there picks the swatch's entry.
open_picker
move_to "$cx" "$cy"
shot "$home/over.png"
xdotool click 1
modal_closed "Palette"
waitcolour "$want" || fail "the eyedropper over the swatch gave the line colour $(colour), not $want"
# Escape out there closes the picker with no colour.
open_picker
move_to "$cx" "$cy"
keys Escape
modal_closed "Palette"
sleep 0.5
[ "$(colour)" = "$want" ] || fail "Escape in the eyedropper changed the line colour to $(colour)"
# Out, then back over the sheet: a click on cell 2 (column 0, row 2) picks it.
open_picker
move_to "$cx" "$cy"
move_to $((sx + 8)) $((sy + 2 * 11 + 8))
xdotool click 1
modal_closed "Palette"
waitcolour 2 || fail "back over the sheet, a click on cell 2 gave the line colour $(colour)"

# The palette editor's eyedropper, from the Render menu's item: cell 40 made the current colour by a click, then a
# press on the eyedropper dragged over the swatch shows the swatch magnified in the grid's place, and the release
# gives cell 40 the swatch's colour.
menu_choose "Render" "=vpal"
modal_wait "Palettes"
editor=$modal
read -r ex ey _ _ <<<"$(win_geometry "$editor")"
c40x=$((ex + 224 + 2 + 2 * 11 + 5)) c40y=$((ey + 12 + 2 + 8 * 11 + 5))
click_at "$c40x" "$c40y"
sleep 0.5
shot "$home/editor.png"
[ "$(pixel "$home/editor.png" "$c40x" "$c40y")" != "$r,$g,$b" ] || fail "cell 40 shows the swatch's colour already"
xdotool mousemove $((ex + 412 + 22)) $((ey + 188 + 14))
sleep 0.3
xdotool mousedown 1
sleep 0.3
move_to "$cx" "$cy"
xdotool mousemove $((cx + 1)) "$cy"
shot_until '[ "$(count_colour "$home/loupe.png" $((ex + 225)) $((ey + 13)) 179 179 "$r" "$g" "$b" 2)" -gt 20000 ]' "$home/loupe.png"
magnified=$(count_colour "$home/loupe.png" $((ex + 225)) $((ey + 13)) 179 179 "$r" "$g" "$b" 2)
xdotool mouseup 1
shot_until '[ "$(pixel "$home/taken.png" "$c40x" "$c40y")" = "$r,$g,$b" ] &&
            [ "$(count_colour "$home/taken.png" $((ex + 225)) $((ey + 13)) 179 179 "$r" "$g" "$b" 2)" -lt 2000 ]' "$home/taken.png"
echo "the grid during the drag: $magnified pixels of the swatch's colour"
[ "$magnified" -gt 20000 ] || fail "the grid does not show the swatch magnified during the drag ($magnified pixels)"
[ "$(pixel "$home/taken.png" "$c40x" "$c40y")" = "$r,$g,$b" ] ||
  fail "the eyedropper did not give cell 40 the swatch's colour: $(pixel "$home/taken.png" "$c40x" "$c40y")"
[ "$(count_colour "$home/taken.png" $((ex + 225)) $((ey + 13)) 179 179 "$r" "$g" "$b" 2)" -lt 2000 ] ||
  fail "the grid still shows the magnified screen after the release"

# A palette of the user's own kept with the arrangement of the bars: a new palette "Sunset" made in the editor (New…,
# its name typed, the name's OK), the environment saved from the Window menu, and the program quit and started again:
# the editor lists the palette again, and its first palette is the standard one (cell 40 no longer the swatch's).
# With a CHECK, taken again until it passes on FILE (a loaded machine draws the list late).
list_shot() {  # the editor's list of palettes, first row chosen, into FILE [CHECK]
  click_at $((ex + 12 + 60)) $((ey + 12 + 8))
  sleep 0.5
  shot_until "convert \"\$home/whole.png\" -crop \"196x177+\$((ex + 14))+\$((ey + 14))\" +repage \"$1\" && ${2:-true}" "$home/whole.png"
}
list_shot "$home/list-standard.png"
modal_click "Palettes" "New…"
sleep 0.5
xdotool type --delay 30 "Sunset"
click_at $((ex + 12 + 48)) $((ey + 228 + 13))  # the name's OK, shown under the list with the name
sleep 0.5
list_shot "$home/list-sunset.png" '[ "$(region_diff "$home/list-standard.png" "$home/list-sunset.png" 0 0 196 177)" -gt 40 ]'
added=$(region_diff "$home/list-standard.png" "$home/list-sunset.png" 0 0 196 177)
echo "the new palette's row: $added pixels"
[ "$added" -gt 40 ] || fail "the new palette is not listed in the editor ($added pixels changed)"
modal_click "Palettes" "Close"
modal_closed "Palettes"
menu_choose "Window" "=envs"
panel "^Save the environment as:$" "$home/mine.env"
for _ in $(seq 1 50); do [ -s "$home/mine.env" ] && break; sleep 0.1; done
grep -aq "Sunset" "$home/mine.env" || fail "the environment saved from the menu does not hold the palette Sunset"
app_quit
grep -aq "Sunset" "$XDG_DATA_HOME/vornik/UserEnvV19_00.env" || fail "the arrangement saved at quit does not hold Sunset"
app_start dimension-palette
menu_choose "Render" "=vpal"
modal_wait "Palettes"
read -r ex ey _ _ <<<"$(win_geometry "$modal")"
c40x=$((ex + 224 + 2 + 2 * 11 + 5)) c40y=$((ey + 12 + 2 + 8 * 11 + 5))
list_shot "$home/list-again.png" '[ "$(region_diff "$home/list-sunset.png" "$home/list-again.png" 0 0 196 177)" -lt 20 ]'
again=$(region_diff "$home/list-sunset.png" "$home/list-again.png" 0 0 196 177)
echo "the list after the new start differs from the one with Sunset by $again pixels"
[ "$again" -lt 20 ] || fail "the palette Sunset is not listed again after the new start ($again pixels differ)"
[ "$(pixel "$home/whole.png" "$c40x" "$c40y")" != "$r,$g,$b" ] ||
  fail "the first palette came back with the colour taken into cell 40, not as the standard palette"
modal_click "Palettes" "Close"
modal_closed "Palettes"
app_quit
echo "eyedropper: entry $want picked from the swatch ($hex), Escape kept it, the sheet picked entry 2 again; the editor's took $hex into cell 40; the palette Sunset came back with the arrangement"

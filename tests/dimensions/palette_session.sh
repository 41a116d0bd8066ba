#!/usr/bin/env bash
# Under a virtual display with a window manager: the dimension palette is opened from the Dimensions menu; its type
# (aligned), the colour of the dimension line (a cell of the colour picker) and its first end (a dot) are changed by
# clicks and keys; a dimension made by clicks with the tool afterwards must carry them, on the model and on the
# screen. The palette's text is edited in the enlarged text window, its wild cards chosen from its button, a right
# click and a Control click in the text; the dimension shows the first document's name (of letters beyond the old
# Western text) as written. The settings are saved as a named style from
# the menu and into a style file from the styles dialog; in a new document the style is deleted, loaded back from
# its file, picked in the palette's style pop-up, and the next dimension made carries it again; a document style
# saved with the first document is merged into the second from the menu. The criteria
# dialog of the selection by style is answered by a click. An image is chosen from a file for the image type, its
# transparency level set by the picker held and dragged, and the fill colour of an area taken by the eyedropper.
# In a second start, the alignment of dimensions that are not linear, and of dimensions of two types, is refused
# by alerts answered by clicks.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"
wm_start
cp "$(dirname "$0")/../data/lattice.txt" "$home/lattice.txt"
# The first document's name has letters beyond the old Western text, for the wild cards of its name.
docname="Бюро 事务所 ł"
cp "$home/lattice.txt" "$home/$docname.txt"
app_start dimension-palette "$home/$docname.txt"
waitlog "test-hook node 8" || fail "no lattice on screen"
. "$(dirname "$0")/palette_lib.sh"
top_view

menu_choose "Dimensions" "Dimension Palette"
waitlog "test-hook palette items: 1@" 50 || fail "the palette did not open from its menu item"
sleep 0.5
# The type: the pop-up opened by a click, two entries down (aligned).
# shellcheck disable=SC2046
click $(item 1)
keys Down Down Return
waitstyle "type 2 " || fail "the palette's type did not change: $(stylelog)"
# The colour of the dimension line: the colour picker opened by a click on its well, a cell of its first column picked.
# shellcheck disable=SC2046
click $(item 56)
modal_wait "Palette"
eval "$(xdotool getwindowgeometry --shell "$modal")"
click $((X + 8)) $((Y + 2 * 11 + 8))
waitstyle "type 2 colour [1-9]" || fail "the picked colour is not the palette's: $(stylelog)"
colour=$(stylelog | awk '{ print $7 }')
# The first end: from the arrow six entries down to the dot.
# shellcheck disable=SC2046
click $(item 57)
keys Down Down Down Down Down Down Return
sleep 0.5
# The enlarged text window, a sheet of the palette: the text typed there becomes the palette's.
# shellcheck disable=SC2046
click $(item 191)
modal_wait "Dimension Text"
palette_win=$(xdotool search --onlyvisible --name '^Dimension Palette$' | head -1)
owner=$(xprop -id "$modal" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
[ -n "$owner" ] && [ "$((owner))" = "$palette_win" ] || fail "the enlarged text is no sheet of the palette ($owner)"
keys ctrl+a
xdotool type --delay 20 'L = '
# A click beside the controls takes the keyboard from the text: what is typed then goes nowhere.
# The gap lies between the text and the row of the buttons and the hint, half a button's height above their middle.
read -r hx hy < <(awk -F'\t' '$1 == "test-hook modaltext" && $2 == "Dimension Text" { p = $5 } END { print p }' "$home/log")
[ -n "${hy:-}" ] || fail "the enlarged text shows no hint"
click "$hx" $((hy - 18))
xdotool type --delay 20 'zz'
# A plain click at the end of the text's line only puts the caret there.
click $((X + 400)) $((Y + 20))
# Each wild card of the menu, by a right click in the text (or a Control click, Super here) and a click on its item
# where the menu shows it; a bar typed after each.
wild_card_in_text() {  # CLICK-COMMAND ITEM-TITLE
  local before at
  eval "$(xdotool getwindowgeometry --shell "$modal")"
  before=$(grep -c "^test-hook menushown	Wild Cards$" "$home/log")
  xdotool mousemove $((X + 200)) $((Y + 80)); sleep 0.3
  $1
  for _ in $(seq 1 50); do
    [ "$(grep -c "^test-hook menushown	Wild Cards$" "$home/log")" -gt "$before" ] && break; sleep 0.1
  done
  at=$(ITEM="$2" awk -F'\t' '$1 == "test-hook menuitem" && $2 == "Wild Cards" && $3 == ENVIRON["ITEM"] { p = $6 }
    END { print p }' "$home/log")
  [ "$(grep -c "^test-hook menushown	Wild Cards$" "$home/log")" -gt "$before" ] && [ -n "$at" ] ||
    fail "\"$1\" in the enlarged text showed no item \"$2\""
  sleep 0.3
  # shellcheck disable=SC2086
  click $at
}
wild_cards=('\M - the measure' '\m - the measure in the second unit' '\U - the unit' '\u - the second unit'
  '\X - the x of the first point' '\Y - the y of the first point' '\Z - the height of the first point'
  '\∆ - the height between the end points' '\% - the slope between the end points, in percent'
  '\D - the date, day/month/year' '\d - the date, month.day.year' '\T - the time, 24-hour clock'
  '\t - the time, 12-hour clock' '\F - the document'"'"'s file' '\f - the document'"'"'s name'
  '\I - the automatic index' '\O - the operator')
for w in "${wild_cards[@]}"; do
  wild_card_in_text "xdotool click 3" "$w"
  keys bar
done
# The view scale by a Control click, in place of the selection.
xdotool type --delay 20 'xy'
keys shift+Left shift+Left
wild_card_in_text "xdotool keydown Super_L click 1 keyup Super_L" '\S - the view scale'
keys bar
# The variable from the menu's last item: its name goes in whole.
eval "$(xdotool getwindowgeometry --shell "$modal")"
before=$(grep -c "^test-hook menushown	Variables$" "$home/log")
xdotool mousemove $((X + 200)) $((Y + 80)); sleep 0.3
xdotool click 3
sleep 0.8
at=$(awk -F'\t' '$1 == "test-hook menuitem" && $2 == "Wild Cards" && $3 == "Variables" { p = $6 } END { print p }' "$home/log")
[ -n "$at" ] || fail "the wild-card menu has no item Variables"
# shellcheck disable=SC2086
xdotool mousemove $at; sleep 0.3; xdotool click 1
for _ in $(seq 1 50); do
  [ "$(grep -c "^test-hook menushown	Variables$" "$home/log")" -gt "$before" ] && break; sleep 0.1
done
at=$(awk -F'\t' '$1 == "test-hook menuitem" && $2 == "Variables" && $3 == "Distance" { p = $6 } END { print p }' "$home/log")
[ -n "$at" ] || fail "the variables' submenu does not list the variable Distance"
read -r vx vy <<<"$at"
xdotool mousemove $((vx - 20)) "$vy"; sleep 0.3
click "$vx" "$vy"
modal_click "Dimension Text" "OK"
modal_closed "Dimension Text"
template='L = \M |\m |\U |\u |\X |\Y |\Z |\∆ |\% |\D |\d |\T |\t |\F |\f |\I |\O |\S |Distance'
waittext "$template" || fail "the enlarged text did not reach the palette: $(stylelog)"
# A right click on the palette's text field: the wild-card menu at the pointer; the unit chosen goes in at the caret.
# shellcheck disable=SC2046
click $(item 19)
keys End
before=$(grep -c "^test-hook menushown	Wild Cards$" "$home/log")
# shellcheck disable=SC2046
xdotool mousemove $(item 19); sleep 0.3; xdotool click 3
for _ in $(seq 1 50); do
  [ "$(grep -c "^test-hook menushown	Wild Cards$" "$home/log")" -gt "$before" ] && break; sleep 0.1
done
unit=$(awk -F'\t' '$1 == "test-hook menuitem" && $2 == "Wild Cards" && $3 ~ /^.U - / { p = $6 } END { print p }' "$home/log")
[ -n "$unit" ] || fail "a right click on the text field showed no wild-card menu"
sleep 0.3
# shellcheck disable=SC2086
click $unit
waittext "$template\U " || fail "the wild card chosen did not reach the palette's text: $(stylelog)"

# A dimension by clicks with the tool.
dimension
waitstyle "last type 2 colour $colour ends 8 2" || fail "the dimension does not carry the palette's settings: $(stylelog)"
# What each wild card chosen shows in the dimension: numbers for the measures, coordinates, height and slope, the
# units' names, today's date and the clock's time in their forms, the document's file and its name, the index, the
# view scale; no wild card left over.
shown=$(grep "^test-hook last dimension shows: '" "$home/log" | tail -1 | sed "s/^test-hook last dimension shows: '\(.*\)'\$/\1/")
echo "the dimension shows: $shown"
IFS='|' read -r -a part <<<"${shown#L = }"
[ "${#part[@]}" = 19 ] || fail "the dimension shows ${#part[@]} parts, not 19: $shown"
for i in "${!part[@]}"; do part[i]=${part[i]% }; done
number='^-?[0-9]+(\.[0-9]*)?$'
shows() {  # INDEX WHAT TEST
  [[ ${part[$1]} =~ $3 ]] || fail "the wild card of $2 shows '${part[$1]}': $shown"
}
for i in 0 1 4 5 6 7; do shows "$i" "${wild_cards[i]}" "$number"; done
shows 2 "the unit" '^[[:alpha:]]+$'
shows 3 "the second unit" '^[[:alpha:]]+$'
shows 8 "the slope" '^[0-9]+(\.[0-9]*)? %$'
shows 9 "the date" "^$(date +%d/%m/%Y)\$"
shows 10 "the date" "^$(date +%m.%d.%y)\$"
shows 11 "the time" "^($(date -d '-1 min' +%H:%M)|$(date +%H:%M))\$"
shows 12 "the twelve-hour time" "^($(date -d '-1 min' +%I:%M%P)|$(date +%I:%M%P))\$"
# The document's name shows as written (a system font draws the dimension), no letter as "?".
[ "${part[13]}" = "$home/$docname.txt" ] && [ "${part[14]}" = "$docname" ] ||
  fail "the document's file and name show '${part[13]}' and '${part[14]}', not '$home/$docname.txt' and '$docname'"
shows 15 "the automatic index" '^[[:alnum:]]+$'
shows 17 "the view scale" '^(1/)?[0-9]+(\.[0-9]*)?$'
shows 18 "the variable's name (then the unit chosen in the palette's field)" '^Distance[[:alpha:]]+$'
[[ $shown != *\\* ]] || fail "a wild card of the menu is left in the dimension's text: $shown"
rgb=$(stylelog | sed 's/.* rgb \([0-9,]*\).*/\1/')
shot_until '[ "$(count_colour "$home/made.png" $((x0 - 20)) $((y0 - 10)) $((x2 - x0 + 40)) $(( (y0 - y3) + 20 )) ${rgb//,/ } 30)" -gt 40 ]' "$home/made.png"
ink=$(count_colour "$home/made.png" $((x0 - 20)) $((y0 - 10)) $((x2 - x0 + 40)) $(( (y0 - y3) + 20 )) ${rgb//,/ } 30)
echo "dimension pixels in the picked colour ($rgb): $ink"
[ "$ink" -gt 40 ] || fail "the dimension is not drawn in the picked colour ($ink pixels of $rgb)"

# The palette's text size, bold and centre given to the dimension: typed and clicked in the palette, then applied
# after Select All from the Dimensions menu; the dimension takes them, and one undo gives its own back.
lastof() { stylelog | sed "s/.* last .* $1 \([0-9]*\).*/\1/"; }
size0=$(lastof size) bold0=$(lastof bold) align0=$(lastof align)
size_bold_centre() {   # the palette's text size 24 typed, bold and centre clicked
  # shellcheck disable=SC2046
  click $(item 8)
  keys ctrl+a
  xdotool type --delay 20 '24'
  keys Tab
  # shellcheck disable=SC2046
  click $(item 11)
  # shellcheck disable=SC2046
  click $(item 17)
}
size_bold_centre
win_focus "$main"
keys ctrl+a
sleep 0.5
menu_choose "Dimensions" "Apply the Palette to the Dimensions"
waitstyle "size 24 bold 1 align 2" || fail "the palette's size, bold and centre did not reach the dimension: $(stylelog)"
win_focus "$main"
keys ctrl+z
waitstyle "size $size0 bold $bold0 align $align0" || fail "one undo did not give the dimension its text back: $(stylelog)"
# The same by clicks: with nothing selected, the palette given the size, bold and centre again (a selected
# dimension shows its own in the palette), Apply the Palette to Dimensions by Clicks, then a click on the
# dimension's text (drawn over the middle of its line) after a click beside it; one undo gives the dimension its own
# text back.
tx=$(( (x0 + x2) / 2 )) ty=$(( y0 + (y0 - y3) / 2 - 7 ))
click "$tx" $((ty + 60))
sleep 0.5
size_bold_centre
win_focus "$main"
menu_choose "Dimensions" "Apply the Palette to Dimensions by Clicks"
sleep 0.5
# A click beside the dimension finds none: the tool waits for the next click.
click "$tx" $((ty - 60))
click "$tx" "$ty"
waitstyle "size 24 bold 1 align 2" || fail "a click on the dimension's text did not give it the palette's style: $(stylelog)"
win_focus "$main"
keys ctrl+z
waitstyle "size $size0 bold $bold0 align $align0" || fail "one undo did not take back the style given by a click: $(stylelog)"

# The palette's settings as a named style (a name in other letters, kept as typed), then into a style file.
house="House Дом 家 ł"
keys_for_letters "$house"
menu_choose "Dimensions" "New Dimension Style…"
modal_wait "New Dimension Style"
win_focus "$modal"
xdotool type --delay 80 "$house"
modal_click "New Dimension Style" "OK"
modal_closed "New Dimension Style"
waitstyle "styles 1 '$house'" || fail "no named style made: $(stylelog)"
menu_choose "Dimensions" "Dimension Styles…"
modal_wait "Dimension Styles"
modal_click "Dimension Styles" "Save As…"
panel "Save the dimension styles as:" "$home/house.sty"
modal_click "Dimension Styles" "OK"
modal_closed "Dimension Styles"
for _ in $(seq 1 30); do [ -s "$home/house.sty" ] && break; sleep 0.1; done
[ "$(head -c 4 "$home/house.sty")" = "DSTY" ] || fail "no style file written"

# A style of the document's own, and the document saved with it.
menu_choose "Dimensions" "New Dimension Style…"
modal_wait "New Dimension Style"
xdotool type --delay 20 "Plan"
modal_click "New Dimension Style" "Keep in the library of styles"
modal_click "New Dimension Style" "OK"
modal_closed "New Dimension Style"
waitstyle "styles 2 '$house' 'Plan'" || fail "no document style made: $(stylelog)"
win_focus "$main"
keys ctrl+s
panel "Save" "$home/plan.vrxx"
for _ in $(seq 1 50); do [ -s "$home/plan.vrxx" ] && break; sleep 0.1; done
[ -s "$home/plan.vrxx" ] || fail "the document was not saved"

# A new document: the document's style goes, the library's stays; the palette back to its standard settings;
# the style deleted and loaded from its file.
win_focus "$main"
keys ctrl+n
modal_wait "New"
modal_click "New" "New Document"
modal_closed "New"
waitlog "test-hook dimensions: tool 0 picked 0 count 0" 50 || fail "no new document"
# The lattice's document opened into it by File > Open, in the top view.
win_focus "$main"
keys ctrl+o
panel "Open a document:" "$home/lattice.txt"
for _ in $(seq 1 100); do [ "$(grep -c "^Opened " "$home/log")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c "^Opened " "$home/log")" -ge 2 ] || fail "File > Open did not open the lattice"
top_view
waitstyle "styles 1 '$house'" || fail "the document's style outlived it or the library's went: $(stylelog)"
# shellcheck disable=SC2046
click $(item 3)
waitstyle "type 0 colour 0 " || fail "the palette did not go back to its standard settings: $(stylelog)"
menu_choose "Dimensions" "Dimension Styles…"
modal_wait "Dimension Styles"
# The first row of the list, left of the buttons (as the dialog lays them out, from the place of Rename).
read -r rx ry < <(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Dimension Styles" && $3 == "Rename" { p = $5 }
  END { print p }' "$home/log")
click $((rx - 236)) $((ry - 95))
modal_click "Dimension Styles" "Delete"
waitstyle "styles 0" || fail "the style was not deleted: $(stylelog)"
modal_click "Dimension Styles" "Load…"
panel "Open dimension styles:" "$home/house.sty"
waitstyle "styles 1 '$house'" || fail "the style was not loaded from its file: $(stylelog)"
modal_click "Dimension Styles" "OK"
modal_closed "Dimension Styles"
# Picked in the palette's style pop-up, the style comes back into the palette.
# shellcheck disable=SC2046
click $(item 189)
keys Down Return
waitstyle "type 2 colour $colour text 'L = " || fail "the loaded style did not reach the palette: $(stylelog)"
dimension
waitstyle "last type 2 colour $colour ends 8 2" || fail "the dimension does not carry the loaded style: $(stylelog)"

# The document styles of the saved document merged into this one.
menu_choose "Dimensions" "Merge Dimension Styles…"
panel "Open a document:" "$home/plan.vrxx"
waitstyle "styles 2 '$house' 'Plan'" || fail "the saved document's style was not merged: $(stylelog)"

# The criteria of the selection by style, answered by a click.
menu_choose "Dimensions" "Criteria of the Selection by Style…"
modal_wait "Select by Dimension Style"
modal_click "Select by Dimension Style" "OK"
modal_closed "Select by Dimension Style"
# The image type: an image chosen from a file by the palette's button shows its name and size.
convert -size 30x10 xc:gray "$home/wall.png"
# shellcheck disable=SC2046
click $(item 1)
keys Down Down Down Down Down Down Down Down Down Down Return
waitstyle "type 10 " || fail "the palette's type is not the image: $(stylelog)"
for _ in $(seq 1 30); do [ -n "$(item 194)" ] && break; sleep 0.1; done
# shellcheck disable=SC2046
click $(item 194)
panel "Choose an image" "$home/wall.png"
waitstyle "image 'wall.png (30 x 10)'" || fail "the chosen image is not in the palette's well: $(stylelog)"

# The image's transparency level: a press on its well opens the picker at the pointer, which follows the pointer
# while the button is held; released at once, the level stays.
level() { stylelog | sed 's/.* transparency \([0-9]*\).*/\1/'; }
for _ in $(seq 1 30); do [ -n "$(item 209)" ] && break; sleep 0.1; done
read -r tx ty <<<"$(item 209)"
before=$(level)
xdotool mousemove "$tx" "$ty"; sleep 0.3; xdotool mousedown 1; sleep 0.6; xdotool mouseup 1; sleep 0.6
[ "$(level)" = "$before" ] || fail "a click on the transparency well changed the level ($before, then $(level))"
# Held and moved 60 points towards the middle of the bar (200 points for 100 %): 30 % nearer 50.
step=10 want=$((before - 30))
[ "$before" -lt 50 ] && step=-10 want=$((before + 30))
xdotool mousemove "$tx" "$ty"; sleep 0.3; xdotool mousedown 1; sleep 0.6
for _ in 1 2 3 4 5 6; do xdotool mousemove_relative -- 0 "$step"; sleep 0.1; done
sleep 0.3
xdotool mouseup 1
for _ in $(seq 1 50); do [ "$(level)" != "$before" ] && break; sleep 0.1; done
got=$(level)
[ $((got - want)) -le 1 ] && [ $((want - got)) -le 1 ] ||
  fail "the transparency picker dragged by 60 points gave $got %, not $want % (from $before %)"
echo "the transparency picker: $before %, held and dragged: $got %"

# The eyedropper of the fill colour (the area type): after its button, a press on the palette dragged onto the
# palette's title bar takes the palette colour nearest the title bar's colour there.
# shellcheck disable=SC2046
click $(item 1)
keys Up Up Up Up Return
waitstyle "type 7 " || fail "the palette's type is not the area: $(stylelog)"
for _ in $(seq 1 30); do [ -n "$(item 100)" ] && break; sleep 0.1; done
palette=$(win_wait "^Dimension Palette$")
fill_before=$(stylelog | sed 's/.* fill \([0-9]*\) .*/\1/')
# shellcheck disable=SC2046
click $(item 100)
read -r px py pw _ <<<"$(xwininfo -id "$palette" | awk '/Absolute upper-left X/ { x = $NF }
  /Absolute upper-left Y/ { y = $NF } /^ *Width:/ { w = $NF } END { print x, y, w }')"
tbx=$((px + pw / 4)) tby=$((py - 4))
shot "$home/eyedropper.png"
want=$(pixel "$home/eyedropper.png" "$tbx" "$tby")
xdotool mousemove $((px + 5)) $((py + 5)); sleep 0.3; xdotool mousedown 1; sleep 0.3
for i in 1 2 3 4 5; do xdotool mousemove $((px + 5 + i * (tbx - px - 5) / 5)) $((py + 5 + i * (tby - py - 5) / 5)); sleep 0.1; done
sleep 0.3
xdotool mouseup 1
for _ in $(seq 1 50); do stylelog | grep -q " fill $fill_before " || break; sleep 0.1; done
got=$(stylelog | sed 's/.* fillrgb \([0-9,]*\) .*/\1/')
echo "the eyedropper: fill colour $fill_before, then $(stylelog | sed 's/.* fill \([0-9]*\) .*/\1/') ($got) over $want"
IFS=, read -r r1 g1 b1 <<<"$want"
IFS=, read -r r2 g2 b2 <<<"$got"
for d in $((r1 - r2)) $((g1 - g2)) $((b1 - b2)); do
  [ "${d#-}" -le 40 ] || fail "the eyedropper took $got over the title bar's $want"
done
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=""

# ---- Dimensions that are not all linear, or not all of one type, cannot be aligned: a second start on the
# lattice, the selection tools' toolbar shown; two aligned dimensions made with the palette's type, both selected in
# the dimension selection mode (its button): the dimension's pop-up menu's "Align on This Dimension" says that only
# linear ones can be; then a horizontal one beside them, all selected: it says that they are not all of one type.
# Each alert's OK leaves the dimensions and the undo steps as they were.
arrangement tool-bars.env
app_start dimension-palette "$home/lattice.txt"
waitlog "test-hook node 8" || fail "no lattice on screen in the second start"
top_view
dims() { grep "test-hook dimensions: " "$home/log" | tail -1; }
undo_steps() { grep -a "^test-hook status	2	Undo steps" "$home/log" | tail -1 | grep -o "[0-9]*$"; }
palette_type() {  # keys that move the type's pop-up from where it is, the type then shown
  # shellcheck disable=SC2046
  click $(item 1)
  keys "$@" Return
}
menu_choose "Dimensions" "Dimension Palette"
for _ in $(seq 1 50); do [ -n "$(item 1)" ] && break; sleep 0.1; done
sleep 0.5
palette_type Down Down
waitstyle "type 2 " || fail "the palette's type did not change: $(stylelog)"
dimension
for _ in $(seq 1 50); do dims | grep -q "tool 0 picked 0 count 1 type 2 " && break; sleep 0.1; done
dimension
for _ in $(seq 1 50); do dims | grep -q "tool 0 picked 0 count 2 type 2 " && break; sleep 0.1; done
made=$(dims)
echo "two dimensions: $made"
echo "$made" | grep -q "tool 0 picked 0 count 2 type 2 " || fail "the aligned dimensions were not made: $made"
dimension_selection_mode
# Everything selected, then "Align on This Dimension" from the pop-up menu of the dimensions' line: the alert's text,
# then its OK; nothing changed.
align_refused() {  # the alert's text
  win_focus "$main"
  keys ctrl+a
  sleep 0.5
  made=$(dims)
  steps=$(undo_steps)
  read -r x0 y0 < <(pos "node 0"); read -r x2 y2 < <(pos "node 2"); read -r x3 y3 < <(pos "node 3")
  xdotool mousemove $(( (x0 + x2) / 2 )) $(( y0 + (y0 - y3) / 2 - 7 )); sleep 0.3; xdotool click 3
  popup_choose "" "Align on This Dimension"
  modal_wait "vornik"
  grep -aF "test-hook modaltext	Warning — Vornik	$1" "$home/log" >/dev/null ||
    fail "aligning the dimensions did not say \"$1\""
  modal_click "vornik" "OK"
  modal_closed "vornik"
  sleep 1
  [ "$(dims)" = "$made" ] || fail "the refused alignment changed the dimensions: $(dims)"
  [ "$(undo_steps)" = "$steps" ] || fail "the refused alignment recorded an undo step ($steps, then $(undo_steps))"
}
align_refused "Only linear dimensions can be aligned."
palette_type Up Up
waitstyle "type 0 " || fail "the palette's type did not go back to horizontal: $(stylelog)"
dimension
for _ in $(seq 1 50); do dims | grep -q "tool 0 picked 0 count 3 type 0 " && break; sleep 0.1; done
dims | grep -q "tool 0 picked 0 count 3 type 0 " || fail "the horizontal dimension was not made: $(dims)"
align_refused "The selected dimensions are not all of the same type."
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=""
echo "the palette's settings, made by clicks, reached the dimensions, a named style and its file"

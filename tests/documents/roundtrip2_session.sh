#!/usr/bin/env bash
# What a user makes through the program's own tools and dialogs comes back with the document, in the running program
# under a window manager: on the lattice opened with Open, dimensions of eight kinds made by clicks with the dimension
# palette's types (horizontal, vertical, aligned, along a direction, a hatched region, an angle between two lines,
# an angle by three points, and a topographic point with a text of its own), a dimension style of the document's
# own, the dimension scale, a pen added in the pen sizes dialog, the sun of the sun study given to the first light,
# a layout made from the Layouts menu and the layer positions locked. Saved with Save As and the program quit;
# started again, the document opened with Open shows each of them (the dimensions, the style, the scale in the
# palette, the layout in the Layouts menu, the pen in its dialog, the lock in the Layers menu), and saved again it
# holds, chunk by chunk, what was saved the first time, and so does the one saved compressed and opened again.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/work.sh"
fixtures=$2
docs=$home/docs
mkdir -p "$docs"
cp "$fixtures/lattice.txt" "$docs/lattice.txt"
wm_start

pos() { grep -a "test-hook $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep 0.5; }
item() {  # the screen middle of a palette item, as last logged
  grep -a "test-hook palette items:" "$home/log" | tail -1 | tr ' ' '\n' | awk -F'[@,]' -v n="$1" '$1 == n { print $2, $3 }'
}
dims() { grep -a "test-hook dimensions:" "$home/log" | tail -1; }
stylelog() { grep -a "test-hook palette style:" "$home/log" | tail -1; }
# Starts the program with the dimension palette's hook and opens PATH with Open, not at launch.
start_and_open() {  # PATH
  app_start dimension-palette
  open_doc "$1"
}
# The top view by its button, until the nodes are placed in it anew.
top_view() {
  local before x y
  before=$(grep -ac "test-hook nodes placed in view 1$" "$home/log")
  read -r x y < <(grep -ao "test-hook button 327 [0-9]* [0-9]*" "$home/log" | tail -1 | cut -d' ' -f4-)
  [ -n "${x:-}" ] || fail "no top view button on screen"
  click "$x" "$y"
  for _ in $(seq 1 100); do
    [ "$(grep -ac "test-hook nodes placed in view 1$" "$home/log")" -gt "$before" ] && return 0
    sleep 0.1
  done
  fail "the top view button did not show the top view"
}
# The Layouts menu's items, as the menu shows them now.
menu_items() {  # MENU
  local before
  before=$(grep -ac "^test-hook menuitem	$1	" "$home/log")
  menu_open "$1"
  sleep 0.5
  keys Escape
  grep -a "^test-hook menuitem	$1	" "$home/log" | tail -n +$((before + 1)) | cut -f3,5,8
}

start_and_open "$docs/lattice.txt"
waitlog "test-hook node 8" || fail "no lattice on screen"
top_view
menu_choose "Dimensions" "Dimension Palette"
waitlog "test-hook palette items: 1@" 50 || fail "the palette did not open from its menu item"
sleep 0.5

# The dimension tool started from the Dimensions menu with the palette's type taken from its pop-up (ENTRY rows
# down); sets $count, the dimensions of the layer before.
dimension_tool() {  # ENTRY
  # shellcheck disable=SC2046
  click $(item 1)
  keys Home
  for ((i = 0; i < $1; i++)); do keys Down; done
  keys Return
  sleep 0.5
  count=$(dims | sed 's/.* count \([0-9]*\).*/\1/')
  win_focus "$main"
  xdotool mousemove 1000 900; sleep 0.3
  keys alt+m; sleep 0.5
  keys Return; sleep 0.6
}
node_click() { local x y; read -r x y < <(pos "node $1"); click "$x" "$y"; }
dimension_made() {  # ENTRY
  for _ in $(seq 1 50); do
    dims | grep -q "tool 0 picked 0 count $((count + 1)) " && return 0
    sleep 0.1
  done
  fail "no dimension made with the palette's row $1: $(dims)"
}
# A dimension made by clicks: the nodes clicked (a long press on the last ends them), then a click for the place of
# its line or text (with more places, more clicks).
dimension() {  # ENTRY NODE… -- X Y [X Y…]
  local entry=$1 x y
  shift
  dimension_tool "$entry"
  while [ "$2" != -- ]; do node_click "$1"; shift; done
  read -r x y < <(pos "node $1")
  xdotool mousemove "$x" "$y"; sleep 0.3; xdotool mousedown 1; sleep 0.8; xdotool mouseup 1; sleep 0.4
  shift 2
  while [ $# -gt 0 ]; do click "$1" "$2"; shift 2; done
  dimension_made "$entry"
}
dimension 0 0 2 -- 720 830;          dims | grep -q "type 0 nodes 0 2 " || fail "no horizontal dimension: $(dims)"
dimension 1 2 8 -- 1040 700;         dims | grep -q "type 1 nodes 2 8 " || fail "no vertical dimension: $(dims)"
dimension 2 0 4 -- 700 720;          dims | grep -q "type 2 nodes 0 4 " || fail "no aligned dimension: $(dims)"
# Along a direction: the direction's two points, then the line's place.
dimension 3 0 4 -- 700 700 760 760 800 800
dims | grep -q "type 3 nodes 0 4$" || fail "no dimension along a direction: $(dims)"
dimension 7 0 1 4 3 -- 700 700;      dims | grep -q "type 6 nodes 0 1 4 3$" || fail "no hatched region: $(dims)"
dimension 9 0 1 0 3 -- 760 500;      dims | grep -q "type 8 nodes 0 1 0 3$" || fail "no angle between two lines: $(dims)"
dimension 10 3 0 1 -- 760 500;       dims | grep -q "type 12 " || fail "no angle by three points: $(dims)"
# A text: the palette's text typed, then a topographic point made by one click on node 8.
# shellcheck disable=SC2046
click $(item 19)
keys ctrl+a
xdotool type --delay 20 "Spring"
keys Tab
dimension_tool 11
node_click 8
dimension_made 11
dims | grep -q "type 9 nodes 8$" || fail "no topographic point: $(dims)"
made=$(dims)
echo "made: $made"

# The dimension scale: 1:50 chosen in the palette's scale pop-up (the seventh of its standard scales).
# shellcheck disable=SC2046
click $(item 2)
keys Home Down Down Down Down Down Down Return
sleep 0.8
# The palette's scale pop-up, shot into FILE; with a CHECK, shot again until it passes (a loaded machine draws the
# palette late).
scale_shot() {  # FILE [CHECK]
  local x y
  read -r x y < <(item 2)
  xdotool mousemove 20 20
  sleep 0.5
  shot_until "convert \"\$home/screen.png\" -crop \"60x18+\$((x - 30))+\$((y - 9))\" +repage \"$1\" && ${2:-true}" "$home/screen.png"
}
scale_shot "$home/scale-made.png"

# A dimension style of the document's own (not kept in the library of styles).
menu_choose "Dimensions" "New Dimension Style…"
modal_wait "New Dimension Style"
xdotool type --delay 20 "Section"
modal_click "New Dimension Style" "Keep in the library of styles"
modal_click "New Dimension Style" "OK"
modal_closed "New Dimension Style"
for _ in $(seq 1 50); do stylelog | grep -q "styles 1 'Section'" && break; sleep 0.1; done
stylelog | grep -q "styles 1 'Section'" || fail "no document style made: $(stylelog)"

# A pen of the user's own, 0.35 mm, added in the pen sizes dialog.
menu_choose "Window" "Pen Sizes…"
modal_wait "Pen Sizes"
sleep 0.5
xdotool type --delay 20 "0.35"
modal_click "Pen Sizes" "User pen"
modal_click "Pen Sizes" "Add"
sleep 0.5
shot "$home/pens-made.png" "$modal"
modal_click "Pen Sizes" "OK"
modal_closed "Pen Sizes"

# The sun of the sun study given to the first light of the point of view.
menu_choose "Window" "Heliodon"
sun=$(win_wait "^Sun study$")
sleep 0.5
modal_click "Sun study" "Apply"
sleep 0.5
win_close "$sun"

# The layer positions locked, from the Layers menu.
menu_choose "Layers" "Lock the Layer Positions"
sleep 0.5
menu_items "Layers" | grep -q "^Unlock the Layer Positions	enabled" || fail "Lock the Layer Positions did not lock them"

# A layout made from the Layouts menu: its page set-up and its name.
menu_choose "Layouts" "New Layout…"
modal_wait "Page Setup"
modal_click "Page Setup" "OK"
modal_wait "New Layout.*"
keys ctrl+a
xdotool type --delay 30 "Ground plan"
modal_click "New Layout.*" "OK"
modal_closed "New Layout.*"
sleep 1
menu_choose "Layouts" "Back to the Model"
sleep 1

save_as "$docs/first.vrxx"
app_quit

# Started again, the document opened with Open.
start_and_open "$docs/first.vrxx"
sleep 1
for _ in $(seq 1 50); do [ "$(dims)" = "$made" ] && break; sleep 0.1; done
[ "$(dims)" = "$made" ] || fail "the dimensions did not come back: $(dims), not $made"
# The palette, shown at the quit, comes back with the program: the menu item shows or hides it.
shown=$(grep -ac "test-hook palette items: 1@" "$home/log")
for _ in 1 2; do
  menu_choose "Dimensions" "Dimension Palette"
  for _ in $(seq 1 30); do [ "$(grep -ac "test-hook palette items: 1@" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
  [ "$(grep -ac "test-hook palette items: 1@" "$home/log")" -gt "$shown" ] && break
done
grep -a "test-hook palette items:" "$home/log" | tail -1 | grep -q " 1@" || fail "the Dimensions menu did not show the palette"
for _ in $(seq 1 50); do stylelog | grep -q "styles 1 'Section'" && break; sleep 0.1; done
stylelog | grep -q "styles 1 'Section'" || fail "the document's style did not come back: $(stylelog)"
sleep 0.5
scale_shot "$home/scale-back.png" \
  '[ "$(compare -metric AE -fuzz 10% "$home/scale-made.png" "$home/scale-back.png" null: 2>&1 | grep -o "^[0-9]*")" -lt 20 ]'
[ "$(compare -metric AE -fuzz 10% "$home/scale-made.png" "$home/scale-back.png" null: 2>&1 | grep -o "^[0-9]*")" -lt 20 ] ||
  fail "the palette's scale pop-up does not show the dimension scale the document was saved with"
layouts=$(menu_items "Layouts")
echo "$layouts" | grep -q "^Ground plan	" || fail "the layout did not come back: $layouts"
locked=$(menu_items "Layers" | grep -i "lock the Layer Positions	")
echo "$locked" | grep -q "^Unlock the Layer Positions	enabled" || fail "the layer positions did not come back locked: $locked"
menu_choose "Window" "Pen Sizes…"
modal_wait "Pen Sizes"
sleep 0.5
win_click "$modal" 40 118  # the eighth row, where the pen was added
shot_until '[ "$(compare -metric AE -fuzz 10% "$home/pens-made.png" "$home/pens-back.png" null: 2>&1 | grep -o "^[0-9]*")" -lt 50 ]' \
  "$home/pens-back.png" "$modal"
modal_click "Pen Sizes" "Cancel"
modal_closed "Pen Sizes"
[ "$(compare -metric AE -fuzz 10% "$home/pens-made.png" "$home/pens-back.png" null: 2>&1 | grep -o "^[0-9]*")" -lt 50 ] ||
  fail "the pen sizes dialog does not show the pen added, a user pen of 0.35 mm, as it was left"

save_as "$docs/again.vrxx"
alike "$docs/first.vrxx" "$docs/again.vrxx" "the document opened again is not the one saved"
# Saved compressed, opened again in a new run and saved plain: the same document.
save_as "$docs/packed.vrzz"
[ "$(dd if="$docs/packed.vrzz" bs=1 skip=4 count=4 2>/dev/null)" = VRYZ ] || fail "Save As .vrzz wrote no compressed document"
app_quit
app_start dimension-palette
open_doc "$docs/packed.vrzz"
save_as "$docs/unpacked.vrxx"
alike "$docs/first.vrxx" "$docs/unpacked.vrxx" "the compressed document did not bring back what was saved"
app_quit
echo "vornik (plain and compressed): dimensions of eight kinds with a text, a document style, the dimension scale, a pen, the sun's light, a layout and the locked layer positions came back"

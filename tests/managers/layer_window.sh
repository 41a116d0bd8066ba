#!/usr/bin/env bash
# The layer window as a user meets it, under a virtual display with a window manager: a document of three layers
# of lines (each layer in its own colour) is opened and the layer window shown from the Display menu; a shift-click
# on the icon of layer 1 hides it (its colour leaves the screenshot), a click makes layer 2 current, an option-drag
# on the window's background changes its translucency, a double-click on the current layer opens the edit dialog,
# where the name typed is taken as written (letters of any script); opened from the Layers menu, the edit dialog gives the layer a building type chosen
# by clicks in its type menu's submenu; the combinations editor, opened from the Layers menu, makes a combination of the
# visible layers, lists it with the renamed layer's name as written and shows it alone; the object manager, from the
# Window menu, shows that name in its layer popup. An older document's Mac Roman layer name shows in both as its user
# always read it. Saved, closed and opened again, the names, the building type, the visibility,
# the current layer, the combination and the layer window are back; the combination is shown alone from the Layers menu, a new
# stack is placed by a click and takes a layer dropped on it, the new-layers dialog makes a layer, and the number
# shift opens a gap.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/layers.sh"
layer_session "$2"
# The window manager without its alt-drag binding: the option-drag belongs to the program.
python3 - /etc/xdg/openbox/rc.xml "$home/rc.xml" <<'PY'
import re, sys
s = open(sys.argv[1]).read()
s = re.sub(r'<mousebind button="A-[^"]*"[^>]*>.*?</mousebind>', '', s, flags=re.S)
open(sys.argv[2], 'w').write(s)
PY
openbox --sm-disable --config-file "$home/rc.xml" >"$home/wm.log" 2>&1 &
wm=$!
for _ in $(seq 1 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

last() { grep "test-hook layer $1 " "$home/log" | tail -1; }
icon() { last "$1" | sed 's/.* icon \([0-9]*\) \([0-9]*\).*/\1 \2/'; }
control() { grep "test-hook control $1 " "$home/log" | tail -1 | awk '{print int(($4 + $6) / 2), int(($5 + $7) / 2)}'; }
colour() { sed -n "$(($1 + 1))p" "$home/colours.txt" | awk '{printf "rgb(%d,%d,%d)", $2, $3, $4}'; }
count() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray -format '%[fx:round(mean*w*h)]' info:; }
shiftclick() { xdotool mousemove $(icon "$1"); sleep 0.3; xdotool keydown shift click 1 keyup shift; }
# The layer bar in front (the main window, raised for its menus, may lie over it).
front() { win_focus "$(win_wait "^Layers$")"; }
opendoc() {  # document, "menu" when the layer window is to be shown from the Display menu
  : >"$home/log"
  app_start layer-window "$1"
  standard_perspective
  if [ "${2:-}" = menu ]; then
    menu_choose "Display" "Layers window"
    waitlog "test-hook layerwin" 50 || fail "the Display menu did not show the layer window"
    # Moved below the menu bar's titles, as a user puts it aside.
    xdotool windowmove "$(win_wait "^Layers$")" 250 880
    waitlog "test-hook layerwin [0-9]* [89][0-9][0-9] " 50 || fail "the layer window did not move"
  else
    waitlog "test-hook layerwin" 50 || fail "the layer window shown when the program quit is not shown again"
  fi
  waitlog "test-hook layer 2 " 50 || fail "the layer window shows no layer 2"
  sleep 1
}

opendoc "$home/layers.vrx" menu
shot "$home/before.png"
walls=$(colour 1); ground=$(colour 0)
[ "$(count "$home/before.png" "$walls")" -gt 300 ] || fail "layer 1 is not drawn at first"

# A shift-click on layer 1's icon hides it: its lines leave the drawing.
front
shiftclick 1
waitlog "test-hook layer 1 Walls .* hidden" 50 || fail "the shift-click did not hide layer 1"
shot_until '[ "$(count "$home/hidden.png" "$walls")" -lt 20 ] && [ "$(count "$home/hidden.png" "$ground")" -gt 300 ]' "$home/hidden.png"
echo "layer 1 pixels: $(count "$home/before.png" "$walls") before, $(count "$home/hidden.png" "$walls") hidden"
[ "$(count "$home/hidden.png" "$walls")" -lt 20 ] || fail "the hidden layer is still drawn"
[ "$(count "$home/hidden.png" "$ground")" -gt 300 ] || fail "layer 0 went with it"

# A click on layer 2's icon makes it current.
click_at $(icon 2)
waitlog "test-hook layer 2 Roof .* current" 50 || fail "the click did not make layer 2 current"

# An option-drag to the right on the background makes the window more translucent (0.005 a pixel).
read -r left top _ _ <<<"$(grep "test-hook layerwin" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
x=$((left + 250)); y=$((top + 20))
xdotool mousemove $x $y; sleep 0.3
xdotool keydown alt mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove $((x + 20 * step)) $y; sleep 0.05; done
xdotool mouseup 1 keyup alt
waitlog "test-hook layerwin .* alpha 40" 30 || fail "the option-drag did not change the translucency"

# A double-click on the current layer opens the edit dialog; the name typed there is taken with Return. A name in
# letters the old Western text has no room for is kept whole, as written.
rename_layer 2 "Attic Стены 壁 ł" || fail "the edit dialog did not rename layer 2 as written: $(last 2)"

# The edit dialog from the Layers menu: its building-type button shows the layer's type and pops the type menu up;
# the first type of a category's submenu, clicked there, is the layer's after OK, and the dialog opened again shows
# it on its button (then cancelled).
# The title and middle of the building-type button of the edit dialog last shown: its first button (the X-ray box,
# OK and Cancel follow it).
typebutton() {
  awk -F'\t' '$1 == "test-hook modal" && $2 == "Edit the Layer" { found = p; p = "" }
    $1 == "test-hook modalbutton" && $2 == "Edit the Layer" && p == "" { p = $3 "\t" $5 }
    END { print found }' "$home/log"
}
last 2 | grep -q " type 0$" || fail "layer 2 does not start with the default building type: $(last 2)"
modal_seen["Edit the Layer"]=$(modal_count "Edit the Layer")
modal_closed_seen["Edit the Layer"]=$(grep -c "^test-hook modalclosed	Edit the Layer$" "$home/log")
win_focus "$main"
menu_choose "Layers" "=lren"
modal_wait "Edit the Layer"
first=$(typebutton)
[ -n "$first" ] || fail "the edit dialog has no building-type button"
# shellcheck disable=SC2046
ifc_choose $(echo "$first" | cut -f2)
sleep 0.5
modal_click "Edit the Layer" "OK"
modal_closed "Edit the Layer"
waitlog "test-hook layer 2 Attic .* type [1-9][0-9]*$" 50 || fail "the type chosen (${ifc_chosen}) did not go to layer 2: $(last 2)"
type2=$(last 2 | awk '{print $NF}')
echo "layer 2 given the building type $type2 (\"${ifc_chosen% ~}\") in the edit dialog"
win_focus "$main"
menu_choose "Layers" "=lren"
modal_wait "Edit the Layer"
shown=$(typebutton | cut -f1)
[ "$shown" = "${ifc_chosen% ~}" ] || fail "the edit dialog shows \"$shown\" for the type chosen, \"${ifc_chosen% ~}\""
[ "$shown" != "$(echo "$first" | cut -f1)" ] || fail "the button showed the chosen type before it was chosen"
modal_click "Edit the Layer" "Cancel"
modal_closed "Edit the Layer"
sleep 0.5
last 2 | grep -q " type $type2$" || fail "Cancel changed layer 2's building type: $(last 2)"

# The combinations editor from the Layers menu: unlocked, a new combination of the visible layers (2 and 0).
win_focus "$main"
menu_choose "Layers" "(Layer Combination Editor|The layer-combination editor|Layer Combinations…)"
waitlog "test-hook control ADDE" 50 || fail "the Layers menu did not open the combinations editor"
click_at $(control Cad3)
click_at $(control ADDE)
waitlog "test-hook combinations 1 New Group:2,0," 50 || fail "the editor made no combination of the visible layers"
# Its lists show the renamed layer as written: among the new combination's layers, and in the menu of the layers to
# add.
editorlists() { grep -a "^test-hook editorlists	" "$home/log" | tail -1; }
waitlog "^test-hook editorlists	New Group	(0002)-Attic Стены 壁 ł|(0000)-Ground	" 50 ||
  fail "the combination's layers are not shown as named: $(editorlists)"
editorlists | grep -qF "|002 - Attic Стены 壁 ł" || fail "the editor's layer menu does not show the name as written: $(editorlists)"
# Layer 1 shown and layer 0 hidden from the layer window; showing the combination alone reverses both.
front
shiftclick 1
shiftclick 0
waitlog "test-hook layer 0 Ground .* hidden" 50 || fail "layer 0 was not hidden"
click_at $(control CAct)
waitlog "test-hook layer 0 Ground .* visible" 50 || fail "showing the combination did not show layer 0"
sleep 0.5
last 1 | grep -q hidden || fail "showing the combination alone left layer 1 shown"
click_at $(control OK__)
win_gone "^Layer Combinations$"

# The object manager, from the Window menu: its layer popup shows the current layer by its name as written, and
# the others; chosen again, the menu item hides it.
win_focus "$main"
menu_choose "Window" "Object Manager"
waitlog "^test-hook objlayers	3 000 - Ground|001 - Walls|002 - Attic Стены 壁 ł$" 50 ||
  fail "the object manager's layer popup does not show the layers as named: $(grep -a "^test-hook objlayers" "$home/log" | tail -1)"
mark=$(wc -l <"$home/log")
menu_choose "Window" "Object Manager"
for _ in $(seq 1 50); do tail -n +"$mark" "$home/log" | grep -q "^test-hook objlayers	hidden$" && break; sleep 0.1; done
tail -n +"$mark" "$home/log" | grep -q "^test-hook objlayers	hidden$" || fail "the Window menu did not hide the object manager"

# Saved under a new name; the document opened again has all of it.
win_focus "$main"
keys ctrl+shift+s
panel=$(win_wait "Save")
sleep 0.5
xdotool key ctrl+a; xdotool type --delay 20 "$home/again.vrxx"; keys Return
for _ in $(seq 1 50); do [ -s "$home/again.vrxx" ] && break; sleep 0.1; done
[ -s "$home/again.vrxx" ] || fail "the document was not saved"
sleep 0.5
app_quit
opendoc "$home/again.vrxx"
last 2 | grep -q "Attic Стены 壁 ł icon .* current" || fail "the renamed current layer did not come back whole: $(last 2)"
last 2 | grep -q " type $type2$" || fail "the building type of layer 2 did not come back: $(last 2)"
last 1 | grep -q "Walls .* hidden" || fail "the hidden layer did not come back hidden: $(last 1)"
last 0 | grep -q "Ground .* visible" || fail "layer 0 did not come back shown: $(last 0)"
waitlog "test-hook combinations 1 New Group:2,0," 20 || fail "the combination did not come back"
shot "$home/reopened.png"
[ "$(count "$home/reopened.png" "$walls")" -lt 20 ] || fail "the hidden layer is drawn after reopening"

# The combination shown alone from the Layers menu's combinations: layer 1, shown again, goes.
front
shiftclick 1
waitlog "test-hook layer 1 Walls .* visible" 50 || fail "layer 1 was not shown again"
win_focus "$main"
menu_open "Layers"
sub=$(menu_item_line "Layers" "Show a Combination")
[ -n "$sub" ] || fail "the Layers menu has no combinations"
# shellcheck disable=SC2046
xdotool mousemove $(echo "$sub" | cut -f6); sleep 0.2; xdotool mousemove_relative 10 0
for _ in $(seq 1 30); do [ -n "$(menu_item_line "Show a Combination" "New Group")" ] && break; sleep 0.1; done
item=$(menu_item_line "Show a Combination" "New Group")
[ -n "$item" ] || { keys Escape Escape; fail "the combinations submenu does not list the combination"; }
# shellcheck disable=SC2046
click_at $(echo "$item" | cut -f6)
waitlog "test-hook layer 1 Walls .* hidden" 50 || fail "the combination chosen in the menu did not show it alone"

# A new stack from the Layers menu: named in its sheet, placed by a click in the layer window; a layer dragged
# onto it joins it.
menu_choose "Layers" "New Layer Stack…"
dialog=$(win_wait "^New Layer Stack$" 50)
win_focus "$dialog"
win_click "$dialog" 170 57
xdotool type --delay 30 "Upper"
win_click "$dialog" 335 102
win_gone "^New Layer Stack$"
read -r left top right bottom <<<"$(grep "test-hook layerwin" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
front
click_at $((left + 200)) $((bottom - 70))
waitlog "test-hook combinations 2 New Group:2,0, Upper:$" 50 || fail "the stack was not placed"
stack=$(grep "test-hook stack 1 " "$home/log" | tail -1 | awk '{print $5, $6}')
[ -n "$stack" ] || fail "the stack has no icon"
xdotool mousemove $(icon 1); sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $(echo "$(icon 1) $stack $step" | awk '{print int($1 + ($3 - $1) * $5 / 8), int($2 + ($4 - $2) * $5 / 8)}'); sleep 0.05; done
xdotool mouseup 1
waitlog "test-hook combinations 2 New Group:2,0, Upper:1,$" 50 || fail "the layer dropped on the stack did not join it"

# New Layers from the Layers menu: a name typed and Create clicked makes layer 3; Close ends the dialog.
win_focus "$main"
menu_choose "Layers" "New Layers…"
dialog=$(win_wait "^New Layers$" 50)
win_focus "$dialog"
win_click "$dialog" 280 61
xdotool type --delay 30 "Cellar"
win_click "$dialog" 315 268
sleep 0.5
win_click "$dialog" 215 268
win_gone "^New Layers$"
waitlog "test-hook layer 3 Cellar" 50 || fail "the new-layers dialog made no layer 3"

# The number shift from the Layers menu, after its question: from the current layer 2, raised by 3.
win_focus "$main"
menu_choose "Layers" "Shift the Layer Numbers…"
sleep 0.5
keys Return
dialog=$(win_wait "^Shift the Layer Numbers$" 50)
win_focus "$dialog"
win_click "$dialog" 275 65
xdotool key ctrl+a; xdotool type --delay 30 "3"
win_click "$dialog" 275 122
win_gone "^Shift the Layer Numbers$"
waitlog "test-hook layer 5 Attic" 50 || fail "the number shift did not move layer 2 to 5"
waitlog "test-hook layer 6 Cellar" 20 || fail "the number shift did not move layer 3 to 6"
last 0 | grep -q Ground || fail "the number shift moved layer 0"

# The layer browser from the Layers menu, put aside at the bottom right: a double-click on layer 1's state cell
# shows it (its lines come back into the drawing), one on layer 0's number makes it current; layer 6's row
# chosen, New makes a copy under the first free number (2), renamed in its name cell; Hide hides it.
win_focus "$main"
menu_choose "Layers" "Layer Browser"
browser=$(win_wait "^Layer Browser$" 50)
xdotool windowmove "$browser" 580 660
for _ in $(seq 1 50); do [ "$(grep "test-hook control NGrp " "$home/log" | tail -1 | awk '{print $4}')" -gt 900 ] 2>/dev/null && break; sleep 0.1; done
[ "$(grep "test-hook control NGrp " "$home/log" | tail -1 | awk '{print $4}')" -gt 900 ] || fail "the layer browser did not move"
waitlog "test-hook layerrow 6 Cellar number" 50 || fail "the layer browser shows no row for layer 6"
sleep 0.5
cell() { grep "test-hook layerrow $1 " "$home/log" | tail -1 | sed "s/.* $2 \([0-9-]*\) \([0-9-]*\).*/\1 \2/"; }
dclick() { xdotool mousemove $1 $2; sleep 0.3; xdotool click --repeat 2 --delay 80 1; }
win_focus "$browser"
dclick $(cell 1 state)
waitlog "test-hook layer 1 Walls .* visible" 50 || fail "a double-click on the state cell did not show layer 1"
shot_until '[ "$(count "$home/browser.png" "$walls")" -gt 300 ]' "$home/browser.png"
echo "layer 1 pixels with the browser: $(count "$home/browser.png" "$walls")"
[ "$(count "$home/browser.png" "$walls")" -gt 300 ] || fail "the layer shown from the browser is not drawn"
dclick $(cell 0 number)
waitlog "test-hook layer 0 Ground .* current" 50 || fail "a double-click on the number cell did not make layer 0 current"
click_at $(cell 6 number)
sleep 0.3
click_at $(control LNew)
waitlog "test-hook layerrow 2 " 50 || fail "New made no copy of layer 6 under number 2"
sleep 0.5
dclick $(cell 2 name)
sleep 0.5
xdotool key ctrl+a; xdotool type --delay 30 "Loft"; keys Return
waitlog "test-hook layer 2 Loft" 50 || fail "the name typed in the browser was not taken"
click_at $(cell 2 number)
sleep 0.3
click_at $(control LUgp)
waitlog "test-hook layer 2 Loft .* hidden" 50 || fail "Hide did not hide the selected layer"
win_focus "$main"
menu_choose "Layers" "Layer Browser"
win_gone "^Layer Browser$"

# The layout by slices from the Layers menu: Closed Up puts layer 5 right after layer 2 (layers 3 and 4 are
# missing); OK closes the dialog.
gap() { echo "$(icon 5) $(icon 2)" | awk '{print $1 - $3, $2 - $4}'; }
[ "$(gap)" != "23 0" ] || fail "layer 5 already stood right after layer 2"
menu_choose "Layers" "Lay Out the Layer Icons by Slices…"
modal_wait "Lay Out the Layer Icons by Slices"
modal_click "Lay Out the Layer Icons by Slices" "Closed Up"
for _ in $(seq 1 50); do [ "$(gap)" = "23 0" ] && break; sleep 0.1; done
[ "$(gap)" = "23 0" ] || fail "Closed Up did not put layer 5 right after layer 2: $(gap)"
modal_click "Lay Out the Layer Icons by Slices" "OK"
win_gone "^Lay Out the Layer Icons by Slices$"

# A right click on the stack "Upper" (holding layer 1) shows its menu: Hide Its Layers hides layer 1, Show Its
# Layers shows it again.
until_last() { for _ in $(seq 1 50); do last "$1" | grep -q "$2" && return 0; sleep 0.1; done; return 1; }
stackmenu() {  # the command of the item to choose
  front
  xdotool mousemove $(grep "test-hook stack 1 " "$home/log" | tail -1 | awk '{print $5, $6}'); sleep 0.3
  local before
  before=$(grep -c "^test-hook menushown	Stack\$" "$home/log")
  xdotool click 3
  for _ in $(seq 1 30); do [ "$(grep -c "^test-hook menushown	Stack\$" "$home/log")" -gt "$before" ] && break; sleep 0.1; done
  item=$(menu_item_line "Stack" "=$1")
  [ -n "$item" ] || { keys Escape; fail "the right click on the stack showed no menu with $1"; }
  # shellcheck disable=SC2046
  click_at $(echo "$item" | cut -f6)
}
until_last 1 visible || fail "layer 1 is not shown before the stack's menu"
stackmenu sUsl
until_last 1 hidden || fail "the stack's Hide Its Layers did not hide layer 1"
sleep 0.5
stackmenu sSel
until_last 1 visible || fail "the stack's Show Its Layers did not show layer 1"

# Fitted to its icons from the Layers menu, the layer window takes another size; chosen again, its own size back.
bounds() { grep "test-hook layerwin" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}'; }
own=$(bounds)
win_focus "$main"
menu_choose "Layers" "Fit the Layer Window to Its Icons"
for _ in $(seq 1 50); do [ "$(bounds)" != "$own" ] && break; sleep 0.1; done
[ "$(bounds)" != "$own" ] || fail "fitting the layer window to its icons did not change its size"
echo "layer window $own, fitted $(bounds)"
menu_choose "Layers" "Fit the Layer Window to Its Icons"
for _ in $(seq 1 50); do [ "$(bounds)" = "$own" ] && break; sleep 0.1; done
[ "$(bounds)" = "$own" ] || fail "the layer window did not get its size back: $(bounds), was $own"
win_focus "$main"
before=$(stat -c %Y "$home/again.vrxx")
sleep 1
keys ctrl+s
for _ in $(seq 1 50); do [ "$(stat -c %Y "$home/again.vrxx")" != "$before" ] && break; sleep 0.1; done
[ "$(stat -c %Y "$home/again.vrxx")" != "$before" ] || fail "Save did not write the document"
app_quit

# An older document's layer name, in Mac Roman ("Café"): the object manager's layer popup and the combinations
# editor's menu of layers show it as its user always read it.
opendoc "$home/oldnames.vrx"
waitlog "test-hook layer 1 Café icon" 50 || fail "the layer window does not show the older document's name: $(last 1)"
win_focus "$main"
menu_choose "Window" "Object Manager"
waitlog "^test-hook objlayers	1 000 - Ground|001 - Café|002 - Roof$" 50 ||
  fail "the object manager's layer popup does not show the older name: $(grep -a "^test-hook objlayers" "$home/log" | tail -1)"
win_focus "$main"
menu_choose "Layers" "(Layer Combination Editor|The layer-combination editor|Layer Combinations…)"
waitlog "^test-hook editorlists			1 000 - Ground|001 - Café|002 - Roof$" 50 ||
  fail "the combinations editor's menu of layers does not show the older name: $(editorlists)"
click_at $(control OK__)
win_gone "^Layer Combinations$"
# (Its OK marks the document changed.)
app_quit_discarding
echo "the layer window hides, makes current, fades and renames; the combination is made and shown; all of it is kept"

#!/usr/bin/env bash
# The commands that came last to the menus and to the toolbar classes, under a window manager as a user meets them:
# a box opened on the command line, chosen by menu clicks and by the buttons of toolbars made from their classes in
# the customisation dialog, each dialog answered by a click, each effect read in the observing hook's log (with the
# turn of the facets on the screen, for the orientation to the view). In a second start, the model check's repair of a
# faulty square says what it did.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool xwininfo openbox convert; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
# A companion exchange program on the search path, which leaves a mark when it runs.
mkdir -p "$home/bin"
printf '#!/bin/sh\ntouch "%s/companion-ran"\n' "$home" >"$home/bin/Quillport"
chmod +x "$home/bin/Quillport"
export PATH="$home/bin:$PATH"
# Two boxes in two groups, which become two objects: "Zeta#3" (a numbered name without its plain one), then "Alpha".
# Both are written inside out (each face's corners in the reverse order), so that the facets the view shows face
# away from it until they are turned to the view.
box_obj "$home/a.obj" 0 0 0 2 2 2
box_obj "$home/b.obj" 3 0 0 5 2 2
inside_out() { grep "^f " "$1" | awk -v k="$2" '{ printf "f"; for (i = NF; i >= 2; --i) printf " %d", $i + k; print "" }'; }
{ grep "^v " "$home/a.obj"; grep "^v " "$home/b.obj"; echo "g Zeta#3"; inside_out "$home/a.obj" 0; echo "g Alpha"
  inside_out "$home/b.obj" 8
} >"$home/box.obj"
export VORNIK_TEST_WATCH=facing
wm_start
app_start view-log "$home/box.obj"
obj_opened "$home/box.obj" "the box"
last() { grep "^test-hook $1" "$home/log" | tail -1; }
await() {  # LINE-KIND PATTERN WHAT
  for _ in $(seq 1 100); do last "$1" | grep -qE "$2" && return 0; sleep 0.1; done
  fail "$3: $(last "$1")"
}
item_state() {  # MENU =CODE: enabled or disabled, and the item's text
  menu_open "$1"
  local line
  line=$(menu_item_line "$1" "$2")
  keys Escape
  echo "$(echo "$line" | cut -f5) $(echo "$line" | cut -f3)"
}
menu_choose "Edit" "=sall"
await "model:" "selected [1-9]" "Select All selected nothing"

# The Layers menu's switches: the current layer that follows the pick, and the layer icons locked in place.
menu_choose "Layers" "=868 "
await "options:" "pick-layer 1" "Automatic Current Layer did not switch on"
menu_choose "Layers" "=lokp"
await "options:" "layer-lock 1" "the layer positions were not locked"
[ "$(item_state Layers =lokp | cut -d' ' -f1)" = "enabled" ] || fail "the lock item is not offered"

# The selected vectors hidden and shown again.
menu_choose "Construct" "=sInv"
await "objects:" "hidden-vectors [1-9]" "Hide the Selected Vectors hid nothing"
menu_choose "Construct" "=sVis"
await "objects:" "hidden-vectors 0 " "Show the Selected Vectors left vectors hidden"

# A block of the selection, named in its dialog (OK clicked).
menu_choose "Construct" "=cbws"
modal_wait "Block Name"
modal_click "Block Name" "OK"
modal_closed "Block Name"
await "objects:" "blocks 1 " "no block was made of the selection"
# The instances the selection touches made plain objects again.
menu_choose "Construct" "=obSZ"
await "objects:" "instances 0 " "the selected instances were not turned into objects"
# The object names cleaned ("Zeta#3" becomes "Zeta"), then the objects sorted by name.
last "objects:" | grep -q "names .*Zeta#3" || fail "the box's objects are not as written: $(last "objects:")"
menu_choose "Construct" "=obNT"
await "objects:" "names (.*,)?Zeta(,|$)" "the object names were not cleaned"
menu_choose "Construct" "=oSrt"
await "objects:" "names (.*,)?Alpha,(.*,)?Zeta" "the objects were not sorted"

# The model check: its dialog shown, with the selection cleared first, and closed by a click.
menu_choose "Construct" "=tver"
modal_wait "Check the Model"
await "model:" "selected 0 " "the model check kept the selection"
modal_click "Check the Model" "Close"
modal_closed "Check the Model"
# One layer per facet colour: the box's facets share one colour, which gets a layer of its own.
layers0=$(last "model:" | awk '{print $4}')
menu_choose "Construct" "=tven"
await "model:" "layers $((layers0 + 1)) " "One Layer per Facet Colour made no layer"

# The thick polyline's settings from the Draw menu, cancelled by a click.
menu_choose "Draw" "=815 "
modal_wait "Thick Polyline"
modal_click "Thick Polyline" "Cancel"
modal_closed "Thick Polyline"

# The Window items that stand for no window of their own are disabled.
[ "$(item_state Window =vpil | cut -d' ' -f1)" = "disabled" ] || fail "the Dialog Bar item is offered"
[ "$(item_state Window =lcpa | cut -d' ' -f1)" = "disabled" ] || fail "the Layer Combination Palette item is offered"

# The Library folder shown from the Help menu.
menu_choose "Help" "=oBIB"
waitlog "^Folder shown: " 50 || fail "the Library folder was not shown"
# The companion exchange program: named in the File menu, started from it.
state=$(item_state File =oDWG)
echo "the File menu offers: $state"
[ "$state" = "enabled Open in Quillport…" ] || fail "the companion program's item reads \"$state\""
menu_choose "File" "=oDWG"
for _ in $(seq 1 50); do [ -e "$home/companion-ran" ] && break; sleep 0.1; done
[ -e "$home/companion-ran" ] || fail "the companion program did not run"

# The toolbar-only commands: a toolbar made from each one's class in the customisation dialog (the class typed
# into its list, then "Toolbar from the class" clicked), then its buttons pressed. Each new toolbar comes over the
# last one.
toolbar_of() {  # CLASS
  local before
  before=$(grep -c "^test-hook buttons logged" "$home/log")
  menu_choose "Window" "=tcus"
  modal_wait "Customise the Toolbars"
  eval "$(xwininfo -id "$modal" | awk '/Absolute upper-left X/ {print "cx=" $NF} /Absolute upper-left Y/ {print "cy=" $NF}')"
  click_at $((cx + 40)) $((cy + 42))   # the first class, then typed to
  xdotool type --delay 80 "$1"
  sleep 0.4
  modal_click "Customise the Toolbars" "Toolbar from the class"
  sleep 0.4
  modal_click "Customise the Toolbars" "Close"
  modal_closed "Customise the Toolbars"
  for _ in $(seq 1 50); do
    [ "$(grep -c "^test-hook buttons logged" "$home/log")" -gt "$before" ] && return 0
    sleep 0.1
  done
  fail "no toolbar of the class $1 came"
}
button() {  # ID: its place, as last logged
  grep "^test-hook button $1 " "$home/log" | tail -1 | awk '{print $4, $5}'
}
press() {  # ID
  local at
  at=$(button "$1")
  [ -n "$at" ] || fail "no button $1 on the toolbars"
  # shellcheck disable=SC2086
  click_at $at
}
# A yes/no option: its button, its dialog's check box clicked, OK clicked, the option logged as turned over.
option() {  # ID TITLE CHECKBOX OPTION
  local was
  was=$(last "options:" | tr ' ' '\n' | grep -A1 "^$4\$" | tail -1)
  press "$1"
  modal_wait "$2"
  # The box itself, at the left end of its line (328 pixels wide): a short text leaves the middle empty.
  local at
  at=$(awk -F'\t' -v t="$2" -v b="$3" '$1 == "test-hook modalbutton" && $2 == t && $3 == b { p = $5 } END { print p }' \
    "$home/log")
  [ -n "$at" ] || fail "the dialog \"$2\" has no box \"$3\""
  click_at $((${at% *} - 164 + 10)) "${at#* }"
  sleep 0.3
  modal_click "$2" "OK"
  modal_closed "$2"
  await "options:" "$4 $((1 - was)) " "the button $1 did not turn its option over"
}
toolbar_of Construction
option 603 "Confirm the choice of objects" "Ask for confirmation when objects are chosen" object-choice
option 612 "Profile only" "A cut creates only the profile" profile-only
toolbar_of Layers
option 638 "Current layer" "Picking an entity makes its layer current" pick-layer
toolbar_of Interface
option 668 "Scale automatically" "Scale automatically" auto-scale
toolbar_of Application
press 637
await "options:" "polish 1" "the polish button did not switch polish mode on"
press 644
await "options:" "one-shot 0" "the repeat button did not make the tools repeat"
# The facets turned to the viewer by the button of the Meshes class, in the wireframe drawn with its facets (from
# the Render menu): the box's facets that the view shows turn over, the hidden ones stay.
menu_choose "Render" "=646 "
await "render" "render 10$" "the Render menu did not draw the wireframe with its facets"
sleep 1
facing=$(last "facing" | cut -d' ' -f3)
echo "the box's facets as seen before: $facing"
toolbar_of Meshes
press 670
for _ in $(seq 1 50); do [ "$(last "facing" | cut -d' ' -f3)" != "$facing" ] && break; sleep 0.1; done
turned=$(last "facing" | cut -d' ' -f3)
echo "and after: $turned"
# The facets shown turn as the facets seen from behind do (clockwise on the screen), which stay as they were.
[ "$turned" = "$(echo "$facing" | tr '+' '-')" ] || fail "Orient the Facets to the View turned $facing into $turned"
# The favourite preferences reloaded from the Window menu keep the bars as they are: the layer window, shown and
# put aside, stays where it was put.
win_focus "$main"
[ -n "$(win_find "^Layers$")" ] || menu_choose "Display" "Layers window"
xdotool windowmove "$(win_wait "^Layers$" 50)" 250 900
sleep 0.5
layers_at=$(win_geometry "$(win_wait "^Layers$" 50)")
menu_choose "Window" "Reload the Favourite Preferences"
sleep 1
[ "$(win_geometry "$(win_wait "^Layers$" 50)")" = "$layers_at" ] ||
  fail "the reload of the favourite preferences moved the layer window from $layers_at to $(win_geometry "$(win_find "^Layers$")")"
# Quit: the changed document is not saved (Don't Save clicked).
menu_choose "File" "=quit"
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit

# The model check on a square given twice and a facet of two corners, its report in the notebook unchecked: Repair
# says on its sheet that faults were found and repaired (the sheet had no text), and the facet of two corners is gone.
printf 'v 0 0 0\nv 4 0 0\nv 4 4 0\nv 0 4 0\nf 1 2 3 4\nf 1 2 3 4\nf 1 2 2\n' >"$home/faulty.obj"
app_start view-log "$home/faulty.obj"
obj_opened "$home/faulty.obj" "the faulty square"
await "model:" "facets 3 " "the faulty square was not read as written"
menu_choose "Construct" "=tver"
modal_wait "Check the Model"
modal_click "Check the Model" "Write a report in the notebook"
sleep 0.3
modal_click "Check the Model" "Repair"
waitlog "^Sheet shown: Information$" 50 || fail "Repair showed no sheet"
sheet_ok
# The sheet's two lines, as the log writes them.
waitlog "^What could be repaired was repaired\. \[answered: OK\]$" 50 &&
  grep -aA1 "^Alert: Information — Faults were found\.$" "$home/log" | tail -1 | grep -q "^What could be repaired was repaired\. " ||
  fail "the repair's sheet does not say what was done: $(grep -aA1 "^Alert: " "$home/log" | tail -2)"
await "model:" "facets 2 " "the repair did not take the facet of two corners away"
modal_click "Check the Model" "Close"
modal_closed "Check the Model"
menu_choose "File" "=quit"
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
echo "the last commands ran from their menus and buttons, their dialogs answered by clicks"

#!/usr/bin/env bash
# What the program tells a user drawing a house, in the running program under a virtual display with a window
# manager (openbox), by clicks and keys; the "job" test hook only watches (the running tool, the layers, the
# current layer's counts, the status bar's prompt, the menus' items with their help and the modal windows). Each
# row is one thing the user does and what must follow:
#   opened_only         in a new document, Render > Palettes... left by Escape and Render > Points of view list opened
#                       and closed leave the document unchanged (its window's title has no change mark)
#   facade_help         the pointer on View > Façade view: the status bar's help reads "façade" in its own letters
#   no_combination      the Layers menu of a document without layer combinations shows Show a Combination disabled
#   escape_after_panel  the File menu opened and left by Escape, the open panel by Ctrl+O and Escape, then View >
#                       Line of Sight and View > Camera presets: Escape ends each tool
#   full_screen_back    View > Full screen or its button, then Escape or the button again, four rounds: the main
#                       window covers the screen and the status bar says how to leave, then has its place and size
#                       again
#   dimension_reason    in a new document (its layer empty) the Dimensions menu's Add a Dimension by Clicks is
#                       disabled and its item says why, whole, in a tooltip beside it (the open menu covers the
#                       status bar): the current layer by name, with no nodes, and what to do
#   opening_again_once  a rectangle drawn, a click beside it, then Draw > Opening in a Vector Again: one alert says
#                       how the command is used while the status bar asks for no click; after Return the tool has
#                       ended and the rectangle is whole; its two corners clicked first, it cuts the opening
#   cancelled_dialogs   with the rectangle selected, Construct > Wrapping... and Triangulate the Nodes... left by
#                       Escape: no undo step is added and the model is the same
#   check_returned      the document saved, Check the Model answered by Return analyses only: the document stays
#                       unchanged
#   facet_prompt        Draw > Add a Facet by Clicks asks for the first node of the facet
#   pyramid_prompts     the pyramid by clicks on three typed base corners asks for its height and says how to type
#                       it, and the typed height makes it; set to be made by numbers, the placing says which point
#                       of it the pointer holds
#   keyboard_dialog     Display > Keyboard, voice and gestures: the menu it shows for the chosen command reads its
#                       items without their mnemonic marks ("New", not "&New"); Escape, the key field holding the
#                       keyboard, cancels the dialog as in every other one
#   light_convention    Render > Light Sources...: beside the lights' azimuths and elevations the dialog says how
#                       they are measured (how the sun study's 9° above the horizon reads there), and its fields
#                       show a new document's angles and levels, and the elevations a click on the tower gives, that
#                       way (0 to 359); then Cancel
#   view_deleted        a new layout with a view over the whole page, then Views of the Layout > Delete the View:
#                       the sheet's layer holds no node of the frame any more; back to the model, the status bar
#                       counts the model's undo steps
#   vector_refusals     a rectangle drawn; the fillet tool on its two long sides, which are parallel, and Selection >
#                       Delete a Vector after clicks on two opposite corners: each says why by an alert answered by
#                       OK, and leaves the model and the count of undo steps as they were
#   triangulation_refused
#                       three corners of that rectangle selected by a click and two Shift+clicks, then in the front
#                       view, where they lie on one line, Construct > Triangulate the Nodes... answered by Facets and
#                       Vectors: the alert says why nothing can be triangulated, and OK leaves the model and the
#                       count of undo steps as they were, and the corners' deletion undone before can still be
#                       redone
#   plane_refused       back in the top view, Render > Working Plane by Clicks on three points of a line across the
#                       rectangle: the alert says they make no plane, and OK adds none; on three corners the name
#                       is asked in words, and OK adds the plane under the name typed
#   line_intersections  the Intersect Two Vectors tool takes a click on a rectangle's corner as its node, and two
#                       corners as the side between them; on a rectangle's two sides that face each other it says
#                       they are parallel (OK), then on two vectors that cross in the top view a metre apart in height asks
#                       whether to use the nearest points: OK to the first and Cancel leave the model and the undo
#                       steps as they were, OK puts a node where the lines come nearest, in one undo step
#   asked_facet_object  the preferences' automatic facets and objects set to ask each time, then a rectangle: the
#                       question of a facet answered by Cancel makes none while OK to the object's makes it; a
#                       second rectangle with the answers the other way round; the preferences set back
#   hidden_wires        with the hidden surfaces drawn by the painter, Construct > Hidden Wires puts the wires the
#                       view shows into a new layer and asks whether to merge its coincident points: Cancel leaves
#                       them, and after an undo, OK merges them (the new layer has fewer nodes)
#   vector_context_length
#                       a rectangle's side, its right-click menu's Change the Vector's Length: the tool has that
#                       vector and asks only where its end goes; a click there gives the side its new length
#   visible_facets      with the painter again, Construct > Hidden Wires of the Visible Facets in the hidden wires'
#                       layer, which has no facet, alone: the alert says there is no facet to work on, and OK makes
#                       nothing; in all layers it copies the facets seen into new layers and says so, naming the
#                       layer combination that shows them: OK leaves the new layers, and Layers > Show a Combination
#                       offers that combination
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/house_lib.sh"

prompt() { grep -a "test-hook prompt: " "$home/log" | tail -1; }

facade_help() {
  local line
  menu_open View
  line=$(menu_item_line View "Façade view")
  [ -n "$line" ] || { keys Escape; echo "no Façade view item"; return 1; }
  # shellcheck disable=SC2046
  xdotool mousemove $(echo "$line" | cut -f6); sleep 0.3; xdotool mousemove_relative 2 0; sleep 1
  keys Escape
  grep -a "^test-hook status	3	" "$home/log" | tail -1
  grep -aq "^test-hook status	3	Look at a façade of the model" "$home/log" ||
    { echo "the help does not read \"façade\""; return 1; }
}

no_combination() {
  local line
  menu_open Layers
  line=$(menu_item_line Layers "Show a Combination")
  keys Escape
  echo "$line" | cut -f3,5,7
  [ "$(echo "$line" | cut -f5,7)" = "disabled	submenu" ] || { echo "Show a Combination is not a disabled submenu"; return 1; }
}

escape_after_panel() {
  menu_open File
  keys Escape
  sleep 0.5
  keys ctrl+o
  modal_wait "Open a document:" || return 1
  sleep 0.5
  keys Escape
  modal_closed "Open a document:" || return 1
  sleep 0.5
  local item
  for item in "Line of Sight" "Camera presets"; do
    menu_choose View "$item"
    await state "tool 1 " 30 || return 1
    keys Escape
    await state "tool 0 " 30 || { echo "Escape did not end $item"; return 1; }
  done
}

# Where the Full screen button is now (the hook logs the buttons again when they move), in x and y.
full_screen_button() {
  read -r x y <<<"$(grep -ao "test-hook button 322 [0-9]* [0-9]*" "$home/log" | tail -1 | cut -d' ' -f4-)"
  [ -n "$x" ] || { echo "no Full screen button on screen"; return 1; }
}

full_screen_back() {
  local before after way x y placed
  before=$(win_geometry "$main")
  full_screen_button || return 1
  placed="$x $y"
  # Three rounds in, by the menu and by the button, and out by Escape; then the button both ways.
  for way in "menu Escape" "button Escape" "menu Escape" "button button"; do
    set -- $way
    if [ "$1" = menu ]; then
      menu_choose View "Full screen"
    else
      # The button is clicked once the toolbar, laid out again as the window came back, has logged it in its place.
      wait_until '[ "$(grep -ao "test-hook button 322 [0-9]* [0-9]*" "$home/log" | tail -1 | cut -d" " -f4-)" = "$placed" ]' 50
      full_screen_button && click_at "$x" "$y"
    fi
    # Until the window covers the screen (late on a loaded machine).
    wait_until '[ "$(win_geometry "$main")" = "0 0 1600 1200" ]' 50
    echo "full screen by the $1: $(win_geometry "$main")"
    [ "$(win_geometry "$main")" = "0 0 1600 1200" ] || { echo "the drawing does not cover the screen"; return 1; }
    # The status bar says the way back.
    wait_until 'grep -a "^test-hook status	3	" "$home/log" | tail -1 | grep -q "Escape .*gives the window back"' 30 ||
      { echo "full screen does not say the way back: $(grep -a "^test-hook status	3	" "$home/log" | tail -1)"; return 1; }
    if [ "$2" = Escape ]; then win_focus "$main"; keys Escape; else full_screen_button && click_at "$x" "$y"; fi
    wait_until '[ "$(win_geometry "$main")" = "$before" ]' 50
    after=$(win_geometry "$main")
    echo "back by $2: before: $before, after: $after"
    [ "$after" = "$before" ] || { echo "the main window did not get its place and size back"; return 1; }
  done
}

dimension_reason() {
  local line help before after x y
  menu_open Dimensions
  line=$(menu_item_line Dimensions "Add a Dimension by Clicks")
  [ "$(echo "$line" | cut -f5)" = disabled ] || { keys Escape; echo "the item is not disabled: $line"; return 1; }
  help=$(echo "$line" | cut -f11)
  echo "its help: $help"
  case "$help" in
    *'current layer "Layer 0" has no nodes'*'make the layer of the drawing current'*) ;;
    *) keys Escape; echo "the item does not say why it is disabled"; return 1 ;;
  esac
  read -r x y <<<"$(echo "$line" | cut -f6)"
  xdotool mousemove "$x" "$y"; sleep 0.3
  shot "$home/menu-before-tip.png"
  xdotool mousemove $((x + 3)) "$y"
  shot_until '[ "$(region_diff "$home/menu-before-tip.png" "$home/menu-tip.png" $((x - 300)) $((y + 10)) 600 90)" -gt 1500 ]' \
    "$home/menu-tip.png"
  keys Escape
  # The tooltip is drawn just below the pointer, wrapped to a few lines, on both sides of the item's middle.
  after=$(region_diff "$home/menu-before-tip.png" "$home/menu-tip.png" $((x - 300)) $((y + 10)) 600 90)
  echo "pixels the tooltip changed below the item: $after"
  [ "$after" -gt 1500 ] || { echo "no tooltip beside the disabled item"; return 1; }
}

# A rectangle between two typed corners in the top view, drawn once the state matches $5, the view then fitted.
rectangle() {  # x0 y0 x1 y1 state
  menu_choose View "Top view"
  fit_all
  tool_button 412 || return 1
  type_point "$1" "$2" && type_point "$3" "$4" || return 1
  await state "tool 0 $5" 30 || return 1
  fit_smaller
}

opening_again_once() {
  rectangle 0 0 4 3 ".* nodes 4 vectors 4 " || return 1
  local mark shown
  click_model 2 1.5
  mark=$(wc -l <"$home/log")
  menu_choose Draw "Opening in a Vector Again"
  modal_wait "vornik" || return 1
  sleep 0.8
  shown=$(tail -n +"$mark" "$home/log" | grep -a "^Alert shown\|^test-hook prompt: \|^test-hook status	3")
  echo "$shown"
  keys Return
  modal_closed "vornik" || return 1
  grep -aq "^Alert: No Vector Chosen — Opening in a Vector Again works on the vector whose two nodes you clicked" "$home/log" ||
    { echo "the alert does not say how the command is used"; return 1; }
  if echo "$shown" | grep -q "Click a vector"; then echo "the status bar asks for a click the tool will not take"; return 1; fi
  await state "tool 0 .* nodes 4 vectors 4 " 30 || return 1
  [ "$(modal_count "vornik")" -eq 1 ] || { echo "more than one alert"; return 1; }
  # The way it says: the two ends of a side clicked, then the command.
  click_model 0 0
  click_model 4 0
  menu_choose Draw "Opening in a Vector Again"
  await state "tool 0 .* nodes 6 vectors 5 " 30
}

unchanged() {  # what was done
  sleep 0.8
  case "$(xdotool getwindowname "$main")" in
    *"*") echo "$1 marked the document changed: $(xdotool getwindowname "$main")"; return 1 ;;
  esac
}

opened_only() {
  unchanged "nothing" || return 1
  menu_choose Render "Palettes…"
  win_wait "^Palettes$" >/dev/null || return 1
  sleep 0.5
  keys Escape
  win_gone "^Palettes$" || return 1
  unchanged "the palettes left by Escape" || return 1
  menu_choose Render "Points of view list"
  local list
  list=$(win_wait "^Points of View$") || return 1
  sleep 0.5
  unchanged "the points of view's list opened" || return 1
  win_close "$list"
  win_gone "^Points of View$" || return 1
  unchanged "the points of view's list closed"
}

check_returned() {
  menu_choose File "Save As…"
  panel "Save the document as:" "$home/words.vrxx"
  win_wait "^Vornik \\(words" 50 >/dev/null || return 1
  unchanged "saving" || return 1
  menu_choose Construct "Check the model"
  modal_wait "Check the Model" || return 1
  sleep 0.5
  keys Return
  sleep 2
  grep -aq "^test-hook status	3	No fault was found" "$home/log" ||
    { echo "Return did not analyse the model"; return 1; }
  keys Return   # the result's message
  sleep 1
  modal_click "Check the Model" "Close"
  modal_closed "Check the Model" || return 1
  unchanged "Check the Model answered by Return"
}

undo_steps() { grep -a "^test-hook status	2	Undo steps" "$home/log" | tail -1 | grep -o "[0-9]*$"; }

cancelled_dialogs() {
  win_focus "$main"
  keys ctrl+a
  await state "selected [1-9]" 30 || return 1
  local steps model
  sleep 0.5
  steps=$(undo_steps); model=$(state | sed 's/ picked [0-9]*//')
  echo "undo steps $steps, $model"
  menu_choose Construct "Wrapping…"
  modal_wait "Wrapping" || return 1
  sleep 0.5
  keys Escape
  modal_closed "Wrapping" || return 1
  menu_choose Construct "Triangulate the Nodes…"
  modal_wait "vornik" || return 1
  sleep 0.5
  keys Escape
  modal_closed "vornik" || return 1
  sleep 1
  echo "undo steps $(undo_steps), $(state)"
  [ "$(undo_steps)" = "$steps" ] || { echo "a cancelled dialog added an undo step"; return 1; }
  [ "$(state | sed 's/ picked [0-9]*//')" = "$model" ] || { echo "a cancelled dialog changed the model"; return 1; }
}

facet_prompt() {
  menu_choose Draw "Add a Facet by Clicks"
  await state "tool 1 command 773 " 30 || return 1
  sleep 0.5
  echo "$(prompt)"
  prompt | grep -q "Click the first node of the facet" || { echo "the prompt does not ask for the facet's first node"; return 1; }
  context_item "Cancel the Tool" || return 1
  await state "tool 0 " 30
}

pyramid_settings() {  # "By numbers" or "By clicks"
  menu_choose Draw "Primitive Settings" "Pyramid Settings.*"
  modal_wait "Primitive Settings"
  modal_click "Primitive Settings" "$1"
  modal_click "Primitive Settings" "OK"
  modal_closed "Primitive Settings"
}

pyramid_prompts() {
  menu_choose View "Top view"
  fit_all
  local nodes
  nodes=$(state | grep -o "nodes [0-9]*" | cut -d' ' -f2)
  tool_button 487 || return 1
  type_point 10 0 && type_point 14 0 && type_point 14 3 || return 1
  await state "picked 4 " 30 || return 1
  sleep 0.5
  echo "$(prompt)"
  prompt | grep -q "Click the height, or type the top point" || { echo "the height's prompt does not say it can be typed"; return 1; }
  type_field 2 2 || return 1
  keys Return
  await state "tool 0 .* nodes $((nodes + 5)) " 30 || return 1
  pyramid_settings "By numbers"
  tool_button_nowait 487
  modal_wait "Primitive - Pyramid"
  modal_click "Primitive - Pyramid" "OK"
  modal_closed "Primitive - Pyramid"
  await state "tool 1 command 454 " 30 || return 1
  sleep 0.5
  echo "$(prompt)"
  prompt | grep -q "Pyramid: the pointer holds the middle of its base; click where it goes" ||
    { echo "the placing does not say which point the pointer holds"; return 1; }
  context_item "Cancel the Tool" || return 1
  await state "tool 0 " 30 || return 1
  pyramid_settings "By clicks"
}

# Opens a dialog from its menu item and prints what the hook told of it as it was shown, one line each: the items
# of one kind ("modalpopup" entries of its pop-ups, "modaltext" its texts).
dialog_shown() {  # kind title menu item
  win_focus "$main"
  local mark
  mark=$(wc -l <"$home/log")
  menu_choose "$3" "$4"
  modal_wait "$2" >/dev/null || return 1
  sleep 1
  tail -n +"$mark" "$home/log" | awk -F'\t' -v k="test-hook $1" -v t="$2" '$1 == k && $2 == t { print $3 }'
}

keyboard_dialog() {
  local entries
  entries=$(dialog_shown modalpopup "Keyboard, Voice and Gestures" Display "=tcmd") || return 1
  echo "$entries" | grep -q "^New$" || { keys Escape; echo "the command's menu does not read \"New\": $(echo "$entries" | grep -i new)"; return 1; }
  if echo "$entries" | grep -q "&"; then keys Escape; echo "items with their marks: $(echo "$entries" | grep "&" | head -3)"; return 1; fi
  keys Escape
  modal_closed "Keyboard, Voice and Gestures" 30 || return 1
}

light_convention() {
  local texts lights x y w h
  texts=$(dialog_shown modaltext "Light Sources" Render "Light Sources…") || return 1
  # A new document's lights as the fields show them: the sun from 45° at 315 (45° up) with level 4 of 15, the
  # ambient light at 2, the other lights off.
  await lights "angles 45 0 0 0 315 0 0 0 levels 2 4 0 0 0$" 30 || return 1
  # A click on the tower of the elevation view spreads the four lights' elevations, shown from 0 to 359.
  read -r x y w h <<<"$(win_geometry "$(win_wait "^Light Sources$")")"
  click_at $((x + 62)) $((y + 180))
  await lights "angles 45 0 0 0 300 340 20 60 levels" 30 || return 1
  modal_click "Light Sources" "Cancel"
  win_gone "^Light Sources$" || return 1
  echo "$texts" | grep "clockwise"
  echo "$texts" | grep -q "0 points right and angles grow clockwise.*9° above the horizon has the elevation 351" ||
    { echo "the dialog does not say how its angles are measured"; return 1; }
}

view_deleted() {
  local model_steps
  model_steps=$(undo_steps)
  new_layout
  local empty
  empty=$(state)
  echo "the sheet: $empty"
  menu_choose Layouts "Views of the Layout" "View over the Whole Page"
  await state "tool 0 .* nodes 4 .* objects 1 " 30 || return 1
  menu_choose Layouts "Views of the Layout" "Delete the View"
  await state "tool 0 .* nodes 0 vectors 0 .* objects 0 " 30 || return 1
  echo "undo steps on the sheet: $(undo_steps)"
  menu_choose Layouts "Back to the Model"
  sleep 1
  # The status bar counts the model's undo steps again, not the sheet's.
  echo "undo steps: $model_steps in the model before, $(undo_steps) after"
  [ "$(undo_steps)" = "$model_steps" ] || { echo "the status bar still counts the sheet's undo steps"; return 1; }
}

# A refused tool says why and leaves the model and the undo journal as they were (an undo step for nothing is an
# Undo that does nothing).
refused_unchanged() {  # what was refused, the state and undo steps before
  sleep 1
  echo "after: undo steps $(undo_steps), $(state)"
  [ "$(state | grep -o "nodes [0-9]* vectors [0-9]* facets [0-9]*")" = "$(echo "$2" | grep -o "nodes [0-9]* vectors [0-9]* facets [0-9]*")" ] ||
    { echo "$1 changed the model"; return 1; }
  [ "$(undo_steps)" = "$3" ] || { echo "$1 added an undo step"; return 1; }
}

vector_refusals() {
  rectangle 20 0 24 3 "" || return 1
  local before steps
  sleep 0.5
  before=$(state); steps=$(undo_steps)
  echo "before: undo steps $steps, $before"
  # The fillet between the rectangle's two long sides, which are parallel: one alert, answered by OK.
  tool_button 426 || return 1
  click_model 22 0
  click_model 22 3
  click_model 22 1.5
  modal_wait "vornik" || return 1
  modal_click "vornik" "OK"
  modal_closed "vornik" || return 1
  grep -aq "^Alert: Fillet — No fillet can join these two vectors. \[answered: OK\]" "$home/log" ||
    { echo "no alert that the fillet cannot be made: $(grep -a "^Alert:" "$home/log" | tail -1)"; return 1; }
  keys Escape
  await state "tool 0 " 30 || return 1
  refused_unchanged "the refused fillet" "$before" "$steps" || return 1
  # Two opposite corners clicked, then Selection > Delete a Vector: no vector joins them.
  click_model 20 0
  click_model 24 3
  menu_choose Selection "Delete a Vector"
  modal_wait "vornik" || return 1
  modal_click "vornik" "OK"
  modal_closed "vornik" || return 1
  grep -aq "^Alert: Delete a Vector — There is no vector between these two nodes. \[answered: OK\]" "$home/log" ||
    { echo "no alert that no vector joins the nodes: $(grep -a "^Alert:" "$home/log" | tail -1)"; return 1; }
  await state "tool 0 " 30 || return 1
  refused_unchanged "Delete a Vector of two nodes that no vector joins" "$before" "$steps"
}

triangulation_refused() {
  local before steps
  sleep 0.5
  click_model 20 0
  local corner
  for corner in "24 0" "24 3"; do
    # shellcheck disable=SC2086
    point_at $(sx ${corner% *}) $(sy ${corner#* }); xdotool keydown shift; xdotool click 1; xdotool keyup shift
    sleep 0.5
  done
  await state "selected 3$" 30 || return 1
  # Something to redo: the three corners deleted by Edit > Delete, and Ctrl+Z.
  local kept nodes
  kept=$(state)
  nodes=$(echo "$kept" | grep -o "nodes [0-9]*" | cut -d' ' -f2)
  menu_choose Edit "Delete"
  await state "nodes $(( nodes - 3 )) " 30 || return 1
  win_focus "$main"; keys ctrl+z
  await state "${kept#test-hook state: }" 30 || return 1
  sleep 0.5
  before=$(state); steps=$(undo_steps)
  menu_choose View "Front view"
  sleep 1
  menu_choose Construct "Triangulate the Nodes…"
  modal_wait "vornik" || return 1
  modal_click "vornik" "Facets and Vectors"
  modal_closed "vornik" || return 1
  modal_wait "vornik" 30 || return 1
  modal_click "vornik" "OK"
  modal_closed "vornik" || return 1
  grep -a "^Alert: " "$home/log" | tail -1
  grep -aq "^Alert: Triangulation — Nothing to triangulate: the nodes must give at least three distinct points that are not all on one line in the plane of the view. \[answered: OK\]" "$home/log" ||
    { echo "no alert that the nodes make no triangle"; return 1; }
  refused_unchanged "the triangulation of two nodes" "$before" "$steps" || return 1
  menu_item_enabled Edit "Redo" || { echo "the refused triangulation emptied what could be redone"; return 1; }
}

planes() { grep -a "^test-hook clip: " "$home/log" | tail -1 | grep -o "planes [0-9]*" | cut -d' ' -f2; }

plane_refused() {
  menu_choose View "Top view"
  fit_smaller
  local before
  before=$(planes)
  # Three points on a line across the rectangle, clear of its nodes (all three at the height of the numeric bar's
  # last z): they make no plane.
  menu_choose Render "Working Plane by Clicks"
  await state "tool 1 command 608 " 30 || return 1
  click_model 21 1.5
  click_model 22 1.5
  click_model 23 1.5
  modal_wait "vornik" || return 1
  modal_click "vornik" "OK"
  modal_closed "vornik" || return 1
  grep -a "^Alert: " "$home/log" | tail -1
  grep -aq "^Alert: Working Plane by Clicks — The three points lie on one line: they make no plane. \[answered: OK\]" "$home/log" ||
    { echo "no alert that the points make no plane"; return 1; }
  sleep 0.5
  [ "$(planes)" = "$before" ] || { echo "the refused plane was added: $(planes) planes"; return 1; }
  keys Escape
  await state "tool 0 " 30 || return 1
  # Three corners make one: its name is asked, and OK adds it under that name.
  menu_choose Render "Working Plane by Clicks"
  await state "tool 1 command 608 " 30 || return 1
  click_model 20 0
  click_model 24 0
  click_model 24 3
  modal_wait "New working plane" || return 1
  grep -aP "^test-hook modaltext\tNew working plane\t" "$home/log" | cut -f3 | tr '\n' '|'; echo
  grep -aqP "^test-hook modaltext\tNew working plane\tName:\t" "$home/log" || { echo "the name is not asked in words"; return 1; }
  xdotool type --delay 30 "Roof"
  modal_click "New working plane" "OK"
  modal_closed "New working plane" || return 1
  for _ in $(seq 1 30); do [ "$(planes)" = $((before + 1)) ] && break; sleep 0.1; done
  grep -a "^test-hook clip: " "$home/log" | tail -1 | grep -q "planes $((before + 1)) current [0-9]* \"Roof\"" ||
    { echo "OK did not add the plane Roof: $(grep -a "^test-hook clip: " "$home/log" | tail -1)"; return 1; }
  keys Escape
  await state "tool 0 " 30
}

# Each kind of the model's things the state counts.
count_of() { state | grep -o "$1 [0-9]*" | cut -d' ' -f2; }

# The intersection tool from its button, the first vector given by clicks on its two ends, the second by a click on
# it: the alert answered by a click on BUTTON.
# Each vector is clicked on its line, away from its nodes.
intersect_answered() {  # x y on the first vector, x y on the second, the button, the alert's text
  tool_button 402 || return 1
  click_model "$1" "$2"
  await state "tool 1 command 402 picked 2 " 30 || return 1
  click_model "$3" "$4"
  modal_wait "vornik" || { echo "no alert after the click on the second vector: $(state)"; return 1; }
  modal_click "vornik" "$5"
  modal_closed "vornik" || return 1
  grep -a "^Alert: " "$home/log" | tail -1 | grep -qF "Intersection of two lines — $6 [answered: $5]" ||
    { echo "not \"$6\" answered by $5: $(grep -a "^Alert: " "$home/log" | tail -1)"; return 1; }
  keys Escape
  await state "tool 0 " 30
}

line_intersections() {
  # Beside the origin, where the clicks fall closest to the model points: a rectangle, and a second one a metre
  # higher whose left side crosses the first one's lower side in the top view.
  rectangle -6 0 -2 3 "" || return 1
  rectangle -4 -2 -1 1 "" || return 1
  lift 1 || return 1
  fit_smaller
  local before steps
  sleep 0.5
  before=$(state); steps=$(undo_steps)
  echo "before: undo steps $steps, $before"
  # A click on a corner is a click on its node, as the tool takes a vector by its two ends: the lower side's left end,
  # then its right end.
  tool_button 402 || return 1
  click_model -6 0
  await state "tool 1 command 402 picked 1 " 30 || { echo "a click on a corner took more than its node"; return 1; }
  click_model -2 0
  await state "tool 1 command 402 picked 2 " 30 || { echo "the second corner did not end the first vector"; return 1; }
  keys Escape
  await state "tool 0 " 30 || return 1
  intersect_answered -5 0 -5 3 OK "The two lines are parallel." || return 1
  refused_unchanged "the intersection of parallel lines" "$before" "$steps" || return 1
  intersect_answered -5 0 -4 -1 Cancel "The two lines do not meet: they pass too far apart. Use the nearest points?" ||
    return 1
  refused_unchanged "the intersection cancelled" "$before" "$steps" || return 1
  intersect_answered -5 0 -4 -1 OK "The two lines do not meet: they pass too far apart. Use the nearest points?" ||
    return 1
  sleep 1
  echo "after OK: undo steps $(undo_steps), $(state)"
  local nodes
  nodes=$(echo "$before" | grep -o "nodes [0-9]*" | cut -d' ' -f2)
  [ "$(count_of nodes)" = $((nodes + 1)) ] && [ "$(undo_steps)" = $((steps + 1)) ] ||
    { echo "OK did not put a node where the two lines come nearest, in an undo step"; return 1; }
}

# Display > Preferences…: the radio button of each text given clicked (the first of that text in the dialog, or
# the one after a first when the text is there twice: "Facets" before "Objects"), then OK.
preferences() {  # text [second]...
  menu_choose Display "Preferences.*"
  modal_wait "Preferences" || return 1
  sleep 0.5
  local text n place
  for text in "$@"; do
    n=1
    case "$text" in *" second") n=2; text=${text% second} ;; esac
    place=$(awk -F'\t' -v t="$(modal_title "Preferences")" -v b="$text" -v n="$n" '
      $1 == "test-hook modal" && $2 ~ t { found = p; p = ""; k = 0 }
      $1 == "test-hook modalbutton" && $2 ~ t && $3 == b && ++k == n { p = $5 }
      END { print found }' "$home/log")
    [ -n "$place" ] || { keys Escape; echo "the preferences show no \"$text\" ($n)"; return 1; }
    # shellcheck disable=SC2086
    click_at $place; sleep 0.3
  done
  modal_click "Preferences" "OK"
  modal_closed "Preferences"
}

# A rectangle by two typed corners whose facet and object are asked for: each question answered by a click.
asked_rectangle() {  # x0 y0 x1 y1, the answers to the facet's and the object's questions
  tool_button 412 || return 1
  type_field 0 "$1" && type_field 1 "$2" || return 1
  keys Return; sleep 0.5
  type_field 0 "$3" && type_field 1 "$4" || return 1
  keys Return
  local question answer
  for question in "Make facets from the selected nodes?:$5" "Make an object of the selected nodes?:$6"; do
    answer=${question##*:}; question=${question%:*}
    modal_wait "vornik" || return 1
    modal_click "vornik" "$answer"
    modal_closed "vornik" || return 1
    grep -a "^Alert: " "$home/log" | tail -1 | grep -qF "Rectangle — $question [answered: $answer]" ||
      { echo "not \"$question\" answered by $answer: $(grep -a "^Alert: " "$home/log" | tail -1)"; return 1; }
  done
  await state "tool 0 " 30
}

asked_facet_object() {
  menu_choose View "Top view"
  fit_all
  preferences "Ask each time" "Ask each time second" || return 1
  local nodes facets objects
  sleep 0.5
  nodes=$(count_of nodes); facets=$(count_of facets); objects=$(count_of objects)
  echo "before: $(state)"
  asked_rectangle 50 0 54 3 Cancel OK || return 1
  await state "nodes $((nodes + 4)) vectors [0-9]* facets $facets objects $((objects + 1)) " 30 ||
    { echo "Cancel to the facet and OK to the object did not make the object alone"; return 1; }
  asked_rectangle 56 0 60 3 OK Cancel || return 1
  await state "nodes $((nodes + 8)) vectors [0-9]* facets $((facets + 1)) objects $((objects + 1)) " 30 ||
    { echo "OK to the facet and Cancel to the object did not make the facet alone"; return 1; }
  preferences "Facets" "Objects"
}

# The last layer of the hook's layers line: its number and its nodes.
last_layer() { layers | grep -o "\[[0-9]* '[^']*' [0-9]*/" | tail -1; }

# Construct > Hidden Wires, its question answered by a click on BUTTON: prints the new layer's nodes.
hidden_wires_answered() {  # button
  local before
  before=$(last_layer)
  menu_choose Construct "=hiwi"
  modal_wait "vornik" >&2 || return 1
  modal_click "vornik" "$1"
  modal_closed "vornik" >&2 || return 1
  grep -a "^Alert: " "$home/log" | tail -1 | grep -qE "^Alert: Hidden Wires — The hidden wires are in layer .*\. Merge its coincident points\? \[answered: $1\]" ||
    { echo "not the hidden wires' question answered by $1: $(grep -a "^Alert: " "$home/log" | tail -1)" >&2; return 1; }
  await layers "." 10 >/dev/null
  for _ in $(seq 1 50); do [ "$(last_layer)" != "$before" ] && break; sleep 0.1; done
  [ "$(last_layer)" != "$before" ] || { echo "no new layer of the hidden wires: $(layers)" >&2; return 1; }
  echo "$1: $(last_layer)" >&2
  last_layer | grep -o "[0-9]*/$" | tr -d /
}

hidden_wires() {
  menu_choose View "Top view"
  fit_all
  menu_choose Render "=spai"
  sleep 1
  local kept merged
  kept=$(hidden_wires_answered Cancel) || return 1
  # The command shows the new layer in the wire view: the undo takes the layer away, the painter is chosen again.
  win_focus "$main"
  keys ctrl+z
  sleep 1
  menu_choose Render "=spai"
  sleep 1
  merged=$(hidden_wires_answered OK) || { echo "$merged"; return 1; }
  echo "the hidden wires' layer: $kept nodes after Cancel, $merged after OK"
  [ "$merged" -lt "$kept" ] || { echo "OK did not merge the coincident points"; return 1; }
  menu_choose Render "=wirf"
}

visible_facets() {
  local before alert name line
  menu_choose Render "=spai"
  sleep 1
  before=$(last_layer)
  menu_choose Construct "=EVis"
  modal_wait "vornik" || return 1
  modal_click "vornik" OK
  modal_closed "vornik" || return 1
  grep -a "^Alert: " "$home/log" | tail -1
  grep -a "^Alert: " "$home/log" | tail -1 | grep -qF "Alert: No facet is in the layers the commands act on. — " ||
    { echo "not the alert that there is no facet to work on"; return 1; }
  sleep 1
  [ "$(last_layer)" = "$before" ] || { echo "the refused command made a layer: $(layers)"; return 1; }
  menu_choose Layers "=alay"
  menu_choose Construct "=EVis"
  modal_wait "vornik" || return 1
  modal_click "vornik" OK
  modal_closed "vornik" || return 1
  alert=$(grep -a "^Alert: " "$home/log" | tail -1)
  echo "$alert"
  name=$(echo "$alert" | grep -oE "^Alert: Information — The facets with a visible edge were copied into new layers, shown by the layer combination \"COVIS[0-9]+-[0-9]+\"\. \[answered: OK\]$" |
    grep -oE "COVIS[0-9]+-[0-9]+")
  [ -n "$name" ] || { echo "not the report of the visible facets answered by OK"; return 1; }
  for _ in $(seq 1 50); do [ "$(last_layer)" != "$before" ] && break; sleep 0.1; done
  [ "$(last_layer)" != "$before" ] || { echo "no new layer of the visible facets: $(layers)"; return 1; }
  menu_open Layers
  line=$(menu_item_line Layers "Show a Combination")
  keys Escape
  [ "$(echo "$line" | cut -f5,7)" = "enabled	submenu" ] || { echo "Show a Combination is not offered: $line"; return 1; }
  menu_choose Layers "Show a Combination" "$name" || { echo "the combination $name is not offered"; return 1; }
  menu_choose Render "=wirf"
}

vector_context_length() {
  rectangle 30 0 34 3 ".* nodes [0-9]+ vectors [0-9]+ " || return 1
  # The drawing's menu on the lower side nearer its end at 30, so that the tool moves the other end, at 34 (at the
  # side's very middle a fraction of a pixel decides which), then Change the Vector's Length: the tool has the
  # vector and asks only for its new end; a click two units past 34 makes it about 6 long (the click snaps along
  # the side).
  point_at "$(sx 31)" "$(sy 0)"
  xdotool click 3
  popup_choose "" "=sLon"
  await state "tool 1 command 397 picked 3 " 30 || return 1
  echo "$(prompt)"
  case "$(prompt)" in
    *"Click a vector"*) echo "the tool asks again for the vector the menu was opened on"; return 1 ;;
    *"Click where the end of the vector goes"*) ;;
    *) echo "the tool does not ask for the vector's new end"; return 1 ;;
  esac
  click_model 36 0
  await state "tool 0 " 30 || return 1
  await geometry "\(3[56]\.[0-9]+,0\.000,0\.000\)" 30 || return 1
  geometry | grep -q "(34.000,0.000,0.000)" && { echo "the side's end did not move"; return 1; }
  return 0
}

failed=()
wm_start
app_start job
refs
for row in ${HOUSE_ROWS:-opened_only facade_help no_combination escape_after_panel full_screen_back dimension_reason opening_again_once cancelled_dialogs check_returned facet_prompt pyramid_prompts keyboard_dialog light_convention view_deleted vector_refusals vector_context_length triangulation_refused plane_refused line_intersections asked_facet_object hidden_wires visible_facets}; do
  echo "--- $row"
  $row || failed+=("$row")
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the program told the user what it does and why"

#!/usr/bin/env bash
# The layer questions answered by Escape in the running program under a window manager: with layer 1 made current
# by a click in the layer window, Escape answers Cancel to the lock question (the layer stays unlocked, so the
# question comes again); the question before the layer numbers are shifted has a Cancel button, and Escape opens
# nothing more; the layer window's right-click menu is enabled and checked as the Layers menu of the menu bar; a
# click on OK in the lock question locks the layer. Then the layer browser's alerts, a drawing tool's in a locked
# layer made current from the browser, the new-layers dialog's refusal and the questions of a layer's icon dropped
# on another or on the trash are answered by clicks (below).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/layers.sh"
make_layer_document "$2"
unset QT_QPA_PLATFORM
wm_start
last() { grep "test-hook layer $1 " "$home/log" | tail -1; }
icon() { last "$1" | sed 's/.* icon \([0-9]*\) \([0-9]*\).*/\1 \2/'; }
app_start desk-objects "$home/layers.vrx"
standard_perspective
show_layer_window
sleep 1
win_focus "$(win_wait "^Layers$")"
# shellcheck disable=SC2046
click_at $(icon 1)
waitlog "test-hook layer 1 Walls .* current" 50 || fail "the click did not make layer 1 current"
win_focus "$main"

for round in 1 2; do
  before=$(modal_count "vornik")
  menu_choose "Layers" "Lock the Current Layer"
  modal_wait "vornik"
  awk -F'\t' -v t="$(modal_title vornik)" '$1 == "test-hook modalbutton" && $2 ~ t && $3 == "Cancel" { f = 1 }
    END { exit !f }' "$home/log" || fail "the lock question has no Cancel"
  sleep 0.3
  keys Escape
  modal_closed "vornik"
  [ "$(modal_count "vornik")" -eq $((before + 1)) ] || fail "the lock question came more than once"
done
last 1 | grep -q "locked" && fail "Escape locked the layer: $(last 1)"

menu_choose "Layers" "Shift the Layer Numbers…"
modal_wait "vornik"
waitlog "Alert shown: Layers" 30 || fail "the layer-shift question was not asked"
awk -F'\t' -v t="$(modal_title vornik)" '$1 == "test-hook modalbutton" && $2 ~ t { b = b "|" $3 }
  $1 == "test-hook modal" && $2 ~ t { last = b; b = "" } END { print last }' "$home/log" | grep -q "|Cancel" ||
  fail "\"Move the layers in the hierarchy?\" has no Cancel"
shown=$(grep -c "^test-hook modal	" "$home/log")
sleep 0.3
keys Escape
modal_closed "vornik"
sleep 1
[ "$(grep -c "^test-hook modal	" "$home/log")" -eq "$shown" ] || fail "Escape went on to shift the numbers"

# The layer window's right-click menu is enabled and checked as the menu bar's Layers menu.
items_since() {  # mark: the Layers items logged after that line, "text<TAB>enabled<TAB>checked", sorted
  tail -n +"$1" "$home/log" | awk -F'\t' '$1 == "test-hook menuitem" && $2 == "Layers" { print $3 "\t" $5 "\t" $8 }' | sort -u
}
mark=$(($(wc -l <"$home/log") + 1))
menu_open "Layers"
sleep 0.3
keys Escape
bar=$(items_since "$mark")
[ -n "$bar" ] || fail "the Layers menu logged no items"
echo "$bar" | grep -qP "\tdisabled\t" || fail "no item of the Layers menu is disabled: nothing to compare"
sleep 0.5
read -r left top _ _ <<<"$(grep "test-hook layerwin" "$home/log" | tail -1 | awk '{print $3, $4, $5, $6}')"
win_focus "$(win_wait "^Layers$")"
shown=$(grep -c "^test-hook menushown	Layers$" "$home/log")
mark=$(($(wc -l <"$home/log") + 1))
click_at $((left + 250)) $((top + 20)) 3
for _ in $(seq 1 50); do [ "$(grep -c "^test-hook menushown	Layers$" "$home/log")" -gt "$shown" ] && break; sleep 0.1; done
sleep 0.3
keys Escape
popup=$(items_since "$mark")
[ -n "$popup" ] || fail "the right click on the layer window showed no Layers menu"
differ=$(comm -13 <(echo "$bar") <(echo "$popup"))
[ -z "$differ" ] || fail "the right-click menu differs from the Layers menu: $differ"
sleep 0.5

# A click on OK locks the current layer, and layer 0 becomes current.
win_focus "$main"
menu_choose "Layers" "Lock the Current Layer"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "test-hook layer 1 Walls .* locked" 50 || fail "OK did not lock layer 1: $(last 1)"
last 1 | grep -q " current" && fail "the locked layer stayed current: $(last 1)"

# The layer browser's questions, each answered by a click. With no row selected, New and Delete say to select a
# layer first and make or delete nothing (Delete asked whether to delete the selected layers when none was, and
# then deleted nothing); Insert on layer 0 asks before the layers above are renumbered: Cancel leaves three layers,
# OK inserts a copy of layer 0 as layer 1 (named after its number); Delete on a selected row asks first: Cancel keeps the layer, OK deletes it.
layers_now() {  # the layer numbers and names the layer window last showed, in order, "0:Ground|1:Walls|..."
  awk '$1 == "test-hook" && $2 == "layerwin" { delete n; k = 0 }
    $1 == "test-hook" && $2 == "layer" { name = $4; for (i = 5; $i != "icon"; i++) name = name " " $i; n[++k] = $3 ":" name }
    END { for (i = 1; i <= k; i++) print n[i] }' "$home/log" | sort -n | paste -sd'|'
}
layers_are() { for _ in $(seq 1 "${2:-30}"); do [ "$(layers_now)" = "$1" ] && return 0; sleep 0.1; done; return 1; }
control() { grep "test-hook control $1 " "$home/log" | tail -1 | awk '{print int(($4 + $6) / 2), int(($5 + $7) / 2)}'; }
cell() { grep "test-hook layerrow $1 " "$home/log" | tail -1 | sed "s/.* number \([0-9-]*\) \([0-9-]*\).*/\1 \2/"; }
browser_click() {  # control: clicked in the browser, and the alert it brings waited for
  win_focus "$browser"
  # shellcheck disable=SC2046
  click_at $(control "$1")
  modal_wait "vornik"
}
answered() {  # headline text button: the program's log of the alert last answered
  waitlog "Alert: $1 — $2 \[answered: $3\]" 30 || fail "no alert \"$1 — $2\" answered by $3: $(grep "Alert:" "$home/log" | tail -2)"
}
win_focus "$main"
show_layer_browser
layers_are "0:Ground|1:Walls|2:Roof" || fail "the document does not start with three layers: $(layers_now)"
for button in LNew:"New layers" LDel:"Delete layers"; do
  browser_click "${button%%:*}"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  answered "${button#*:}" "Select a layer first." "OK"
done
sleep 1
layers_are "0:Ground|1:Walls|2:Roof" || fail "New or Delete with no row selected changed the layers: $(layers_now)"

win_focus "$browser"
# shellcheck disable=SC2046
click_at $(cell 0)
sleep 0.5
browser_click LIns
modal_click "vornik" "Cancel"
modal_closed "vornik"
answered "Insert a layer" "The layers above will be renumbered. Go on?" "Cancel"
sleep 1
layers_are "0:Ground|1:Walls|2:Roof" || fail "Cancel inserted a layer all the same: $(layers_now)"
browser_click LIns
modal_click "vornik" "OK"
modal_closed "vornik"
answered "Insert a layer" "The layers above will be renumbered. Go on?" "OK"
layers_are "0:Ground|1:Layer 1|2:Walls|3:Roof" 50 || fail "OK did not insert a copy of layer 0: $(layers_now)"

waitlog "test-hook layerrow 3 Roof number" 50 || fail "the layer browser shows no row for the renumbered roof"
win_focus "$browser"
# shellcheck disable=SC2046
click_at $(cell 3)
sleep 0.5
browser_click LDel
modal_click "vornik" "Cancel"
modal_closed "vornik"
answered "Delete layers" "Delete the selected layers?" "Cancel"
sleep 1
layers_are "0:Ground|1:Layer 1|2:Walls|3:Roof" || fail "Cancel deleted the layer all the same: $(layers_now)"
browser_click LDel
modal_click "vornik" "OK"
modal_closed "vornik"
answered "Delete layers" "Delete the selected layers?" "OK"
layers_are "0:Ground|1:Layer 1|2:Walls" 50 || fail "OK did not delete the roof: $(layers_now)"

# A drawing tool in a locked current layer (a double click on a row's number in the browser makes that layer
# current, the lock kept). Locked until unlocked: the alert says why nothing can be drawn, and OK starts no tool. Locked for
# now: the question whether to unlock it; Cancel starts no tool and the lock stays, OK lifts the lock and the tool
# starts (its prompt asks for a click).
current_from_browser() {  # layer number, the layer window's line wanted
  win_focus "$browser"
  # shellcheck disable=SC2046
  xdotool mousemove $(cell "$1"); sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  waitlog "$2" 50 || fail "the browser's double click did not make layer $1 current: $(last "$1")"
  win_focus "$main"
}
no_tool() {  # what
  sleep 1
  grep -a "^test-hook status	3	" "$home/log" | tail -1 | grep -q "Click" && fail "$1 started the tool"
  return 0
}
current_from_browser 2 "test-hook layer 2 Walls .* current locked"
menu_choose "Draw" "Spline"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
answered "Nothing can be drawn in a locked layer." "The current layer \"Walls\" is locked.*" "OK"
no_tool "A tool in a layer locked until unlocked"
current_from_browser 1 "test-hook layer 1 Layer 1 .* current type"
menu_choose "Layers" "Lock the Current Layer for Now"
waitlog "test-hook layer 1 Layer 1 .* locked" 50 || fail "the layer was not locked for now: $(last 1)"
current_from_browser 1 "test-hook layer 1 Layer 1 .* current locked"
for button in Cancel OK; do
  menu_choose "Draw" "Spline"
  modal_wait "vornik"
  modal_click "vornik" "$button"
  modal_closed "vornik"
  answered "Locked layer" "The current layer is locked for the moment. Unlock it?" "$button"
  [ "$button" = OK ] || { no_tool "Cancel"; last 1 | grep -q " locked" || fail "Cancel unlocked the layer: $(last 1)"; }
done
waitlog "test-hook layer 1 Layer 1 .* current type" 50 || fail "OK did not unlock the current layer: $(last 1)"
for _ in $(seq 1 30); do grep -a "^test-hook status	3	" "$home/log" | tail -1 | grep -q "Click" && break; sleep 0.1; done
grep -a "^test-hook status	3	" "$home/log" | tail -1 | grep -q "Click" || fail "OK did not start the tool"
echo "the tool's prompt: $(grep -a "^test-hook status	3	" "$home/log" | tail -1 | cut -f3)"
grep -a "^Alert: .*locked" "$home/log"
keys Escape
win_focus "$main"
menu_choose "Layers" "Layer Browser"
win_gone "^Layer Browser$"

# New Layers asking for numbers past the last one (three layers from 1998): the alert says so, and a click on its OK
# leaves the dialog open with no layer made.
menu_choose "Layers" "New Layers…"
modal_wait "New Layers"
field() {  # label: the field right of that label of the dialog
  awk -F'\t' -v l="$1" '$1 == "test-hook modaltext" && $2 == "New Layers" && $3 == l { p = $5 } END { print p }' "$home/log"
}
read -r fx fy <<<"$(field "Number of the first layer:")"
click_at $((fx + 135)) "$fy"
keys ctrl+a
xdotool type --delay 30 "1998"
read -r fx fy <<<"$(field "Layers in each run:")"
click_at $((fx + 125)) "$fy"
keys ctrl+a
xdotool type --delay 30 "3"
modal_click "New Layers" "Create"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
answered "New layers" "Not enough free layer numbers." "OK"
sleep 0.5
[ "$(modal_closed_count "New Layers")" -lt "$(modal_count "New Layers")" ] || fail "the refusal closed the new-layers dialog"
modal_click "New Layers" "Close"
modal_closed "New Layers"
sleep 0.5
layers_are "0:Ground|1:Layer 1|2:Walls" || fail "the refused new layers were made: $(layers_now)"

# A layer's icon dropped on another's asks before copying it there: Cancel copies nothing, OK copies its nodes.
# Then, with Confirm Putting Layers in the Trash checked, a layer's icon dropped on the trash asks first: Cancel
# keeps the layer, OK puts it in the trash.
counts() { grep "^test-hook layers:" "$home/log" | tail -1; }
nodes_of() { counts | tr ' ' '\n' | awk -F'[:/]' -v n="$1" '$1 == n { print $2 }'; }
drag_to() {  # x0 y0 x1 y1: pressed, moved in steps and let go, as a hand drags
  xdotool mousemove "$1" "$2"; sleep 0.3; xdotool mousedown 1
  for s in 1 2 3 4 5 6 7 8; do xdotool mousemove $(($1 + ($3 - $1) * s / 8)) $(($2 + ($4 - $2) * s / 8)); sleep 0.05; done
  sleep 0.2; xdotool mouseup 1
}
dropped() {  # layer, place, button, headline, text: the icon dropped there, the question answered by the button
  win_focus "$(win_wait "^Layers$")"
  # shellcheck disable=SC2046
  drag_to $(icon "$1") $2
  modal_wait "vornik"
  modal_click "vornik" "$3"
  modal_closed "vornik"
  answered "$4" "$5" "$3"
  sleep 1
}
n0=$(nodes_of 0); n1=$(nodes_of 1)
[ "$n0" -gt 0 ] && [ -n "$n1" ] || fail "the layers' counts are not logged: $(counts)"
dropped 0 "$(icon 1)" Cancel "Layer" "Copy the layer Ground into the layer Layer 1?"
[ "$(nodes_of 1)" = "$n1" ] || fail "Cancel copied the layer all the same: $(counts)"
dropped 0 "$(icon 1)" OK "Layer" "Copy the layer Ground into the layer Layer 1?"
for _ in $(seq 1 30); do [ "$(nodes_of 1)" = "$((n0 + n1))" ] && break; sleep 0.1; done
[ "$(nodes_of 1)" = "$((n0 + n1))" ] || fail "OK did not copy layer 0's $n0 nodes into layer 1: $(counts)"
[ "$(nodes_of 0)" = "$n0" ] || fail "the copy changed layer 0: $(counts)"

win_focus "$main"
menu_choose "Layers" "Confirm Putting Layers in the Trash"
trash=$(grep "test-hook trash " "$home/log" | tail -1 | awk '{print $3, $4}')
dropped 1 "$trash" Cancel "Layer to the Trash" "Put the layers in the trash?"
layers_are "0:Ground|1:Layer 1|2:Walls" || fail "Cancel put the layer in the trash all the same: $(layers_now)"
dropped 1 "$trash" OK "Layer to the Trash" "Put the layers in the trash?"
layers_are "0:Ground|2:Walls" 50 || fail "OK did not put layer 1 in the trash: $(layers_now)"
app_quit_discarding
echo PASS

#!/usr/bin/env bash
# The merge dialog's Layouts and Blocks tabs as a user works them, under a virtual display with a window manager,
# over the three layers' document, merging from the document of two layouts ("Plan", "Elevation") and two blocks
# ("Door", "Window"). The Layouts tab lists the two layouts, hides the preview, and its Merge button brings the
# chosen one into paper space. In the Blocks tab Door is merged onto the desk; merged again together with Window,
# Door replaces the desk's Door after a notice, and the dialog comes back with Window alone chosen: its Merge
# button brings Window in, its Cancel (another round) would have left it out. A damaged layer is said to be repaired
# when it is previewed, and its colours outside the palette are said to be reset when it is merged.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/layers.sh"
layer_session "$2"

# The names of the blocks on the desk as the hook logged the desk last, sorted.
desk_blocks() {
  awk '/^test-hook layerdesk / { n = 0; delete names } /^test-hook deskobject [0-9]* BLOK / { sub(/.* name /, ""); names[n++] = $0 }
       END { for (i = 0; i < n; i++) print names[i] }' "$home/log" | sort | tr '\n' ' '
}

wm_start
app_start library-drags "$home/layers.vrx"
standard_perspective
show_layer_window
waitlog "^test-hook paper layouts:$" 50 || fail "paper space is not reported empty at the start"

# The Layouts tab: the tab bar's middle tab (Layers, Layouts, Blocks), its list of the document's two layouts.
merge_dialog "$home/blocks.vrx"
tab_click $((tl + 90)) $((tt + 12)) 2 || fail "the Layouts tab of the merge dialog did not show"
shot_until '[ "$(count_drawn "$home/layouts.png" "$vl" "$vt" $((vr - vl)) $((vb - vt)))" -lt 50 ] &&
            [ "$(count_drawn "$home/layouts.png" "$ll" "$lt" 200 40)" -gt 100 ]' "$home/layouts.png"
# The preview is hidden on this tab: its place shows the dialog's plain background, no framed view.
drawn=$(count_drawn "$home/layouts.png" "$vl" "$vt" $((vr - vl)) $((vb - vt)))
echo "the preview's place on the Layouts tab: $drawn pixels drawn"
[ "$drawn" -lt 50 ] || fail "the Layouts tab still shows the preview ($drawn pixels drawn)"
# Its list shows the two names.
listed=$(count_drawn "$home/layouts.png" "$ll" "$lt" 200 40)
[ "$listed" -gt 100 ] || fail "the Layouts tab's list shows no rows ($listed pixels drawn)"
# The second row, Elevation, and the Merge button.
click_at $((ll + 40)) $((lt + 24))
sleep 0.5
modal_click "Merge a document" "Merge"
modal_closed "Merge a document"
waitlog "^test-hook paper layouts: Elevation$" 50 ||
  fail "the chosen layout did not come into paper space: $(grep 'test-hook paper layouts' "$home/log" | tail -1)"

# The Blocks tab (the dialog opens on the tab shown last): Door merged onto the desk.
d0=$(desk_count)
layouts_shown=$(grep -c "^test-hook merge tab 2 " "$home/log")
merge_dialog "$home/blocks.vrx"
more "^test-hook merge tab 2 " "$layouts_shown" 10 || fail "the dialog did not open on the Layouts tab shown last"
tab_click $((tl + 160)) $((tt + 12)) 3 || fail "the Blocks tab of the merge dialog did not show"
click_at $((ll + 40)) $((lt + 8))
waitlog "test-hook merge tab 3 preview Door$" 30 || fail "a click on the first block row did not preview Door"
modal_click "Merge a document" "Merge"
modal_closed "Merge a document"
desk_count_is $((d0 + 1)) || fail "the merged Door block is not on the desk (desk of $(desk_count))"
[ "$(desk_blocks)" = "Door " ] || fail "the desk's blocks are not Door alone: $(desk_blocks)"

# Door and Window together (Shift-click on the second row): Door clashes with the desk's, replaces it after the
# notice, and the dialog asks again with Window chosen.
merge_dialog "$home/blocks.vrx"
click_at $((ll + 40)) $((lt + 8))
waitlog "test-hook merge tab 3 preview Door$" 30 || fail "a click on the first block row did not preview Door"
xdotool keydown shift; click_at $((ll + 40)) $((lt + 24)); xdotool keyup shift
sleep 0.5
asked=$(modal_count "Merge a document")
modal_click "Merge a document" "Merge"
modal_closed "Merge a document"
modal_wait "Merge a document" 60
[ "$(modal_count "Merge a document")" -gt "$asked" ] || fail "after the clash the dialog did not ask again"
# (The clash's notice lies over the drawing, and the dialog, for a second: a click meanwhile goes to it.)
sleep 1.5
[ "$(desk_blocks)" = "Door " ] || fail "Window came in before the dialog asked again: $(desk_blocks)"
waitlog "test-hook merge tab 3 preview Window$" 30 || fail "the dialog asked again without Window chosen"
shot "$home/again.png"
modal_click "Merge a document" "Merge"
modal_closed "Merge a document"
desk_count_is $((d0 + 2)) || fail "Window confirmed is not on the desk (desk of $(desk_count))"
[ "$(desk_blocks)" = "Door Window " ] || fail "the desk's blocks are not Door and Window: $(desk_blocks)"

# The Layers tab shown (a click on it unless the dialog opened there) and the number N typed in its From field.
layers_from() {  # N
  grep "^test-hook merge tab " "$home/log" | tail -1 | grep -q "^test-hook merge tab 1 " ||
    tab_click $((tl + 30)) $((tt + 12)) 1 || fail "the Layers tab of the merge dialog did not show"
  local fl ft fr fb
  read -r fl ft fr fb <<<"$(grep "test-hook control From " "$home/log" | tail -1 | cut -d' ' -f4-)"
  click_at $(((fl + fr) / 2)) $(((ft + fb) / 2))
  keys ctrl+a
  xdotool type --delay 20 "$1"
}
# The dialog's Merge, and the alert that follows answered by OK: the log says it was that alert (PATTERN, after
# "Alert: ").
merge_told() {  # PATTERN, what was not told
  modal_click "Merge a document" "Merge"
  modal_wait "vornik"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  waitlog "^Alert: $1 \\[answered: OK" 50 || fail "$2 was not told: $(grep -a '^Alert: ' "$home/log" | tail -1)"
}
# The layers' line of the hook once it lists layer L.
layers_with() {  # L
  for _ in $(seq 1 30); do grep -q "^test-hook layers: .* $1:" "$home/log" && break; sleep 0.1; done
  grep "^test-hook layers:" "$home/log" | tail -1
}

# The Layers tab: two layers renumbered from the last layer number there is. The first takes it; no number is free
# for the second, which is told, and the merge stops there.
merge_dialog "$home/blocks.vrx"
layers_from 1999
click_at $((ll + 40)) $((lt + 8))
sleep 0.3
xdotool keydown shift; click_at $((ll + 40)) $((lt + 24)); xdotool keyup shift
sleep 0.5
merge_told "Layer numbers — No layer number is free for the merged layer \"001 - Walls\": it and the layers chosen after it were left out\." \
  "the layer without a free number"
layers=$(layers_with 1999)
[[ "$layers" == *" 1999:16/0/0" ]] || fail "the first chosen layer is not merged as layer 1999: $layers"
[ "$(echo "$layers" | wc -w)" = 6 ] || fail "more than the first chosen layer was merged: $layers"

# File > Merge of a file that holds no document: said, no merge dialog, the layers as they were.
printf 'a shopping list\n' >"$home/notes.txt"
dialogs=$(modal_count "Merge a document")
before=$(grep "^test-hook layers:" "$home/log" | tail -1)
win_focus "$main"
menu_choose "File" "=merg"
panel "Open a document" "$home/notes.txt"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "^Alert: Opening the document — \"notes.txt\" is not a document: no reader of the program accepts it\. It was not merged\. \[answered: OK" 50 ||
  fail "the merge of a file without a document was not told: $(grep -a '^Alert: ' "$home/log" | tail -1)"
sleep 0.5
[ "$(modal_count "Merge a document")" = "$dialogs" ] || fail "the merge dialog came for a file without a document"
[ "$(grep "^test-hook layers:" "$home/log" | tail -1)" = "$before" ] || fail "the refused merge changed the layers"

# A layer whose lines are damaged and whose dimension has a colour outside the palette ("Faulty" of faulty.vrx):
# its preview says, by a sheet on the dialog answered by a click on its OK, that its faults are repaired when it is
# merged; merged from the number 50, the alert that its colours were reset is answered by OK, and the layer comes in
# without the vector that joined a node to itself.
vectors() { grep "^test-hook model: " "$home/log" | tail -1 | sed 's/.* vectors \([0-9]*\) .*/\1/'; }
before=$(vectors)
merge_dialog "$home/faulty.vrx"
layers_from 50
click_at $((ll + 40)) $((lt + 8))
sheet_ok
waitlog "^Alert: Information — This layer of the document holds faults: they are repaired when it is merged\. \[answered: OK" 50 ||
  fail "the preview of a damaged layer did not say that it is repaired: $(grep -a '^Alert: ' "$home/log" | tail -1)"
# The alert names the layer by the name it keeps.
merge_told "Colours — Layer \"Faulty\": the colours of its dimensions that lay outside the palette were reset (1)\." \
  "the colours reset by the merge"
layers=$(layers_with 50)
[[ "$layers" == *" 50:4/0/0"* ]] || fail "the damaged layer did not come in as layer 50: $layers"
for _ in $(seq 1 30); do [ "$(vectors)" = $((before + 2)) ] && break; sleep 0.1; done
[ "$(vectors)" = $((before + 2)) ] || fail "the merge did not leave out the vector that joins a node to itself ($before vectors, then $(vectors))"

echo "merge dialog: a layout into paper space; blocks merged, a clash replaced and the rest confirmed again"
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit

#!/usr/bin/env bash
# Dialogs whose items were laid out anew, opened from their menus in the running program under a window manager:
# each shows every text whole, in the application's font (no item in another size), and no item over another, as the
# test hook's layout check sees it on the screen, and a
# click on its Cancel (or Close) button ends it; the dimension palette too, with its More pane opened by a click.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
export HOME=$home
mkdir -p "$home/work" && cd "$home/work" || exit 1

lastlayout() { grep "test-hook layout $1:" "$home/log" | tail -1 | sed "s/.*test-hook layout $1://"; }
# What the check says less the edit fields without a caption of their own (a matter of their own): empty or " fits"
# when all is well.
faults_of() { lastlayout "$1" | sed 's/ unlabelled [^ ]*//g'; }
fit() { [ "$1" = " fits" ] || [ -z "$1" ]; }

# menu, item, the dialog's title, the button that ends it
rows=(
  "Layers|New Layers…|New Layers|Close"
  "Render|Camera by Values…|Camera by Values|Cancel"
  "Render|Light Sources…|Light Sources|Cancel"
  "Draw|Thick Polyline Settings…|Thick Polyline|Cancel"
  "Construct|Automatic contour settings…|Automatic Contour|Cancel"
  "Display|=tcmd|Keyboard, Voice and Gestures|Cancel"
  "Draw|Curve Settings…|Curve Settings|Cancel"
  "Construct|=701|Level Curves|Cancel"
)

failed=()
wm_start
# A document of nodes, for the dialogs that want a selection.
app_start layout "$here/../data/documents/lattice-and-box.vrxx"
waitlog "^Opened " 100 || fail "the document was not opened"
for row in "${rows[@]}"; do
  IFS='|' read -r menu item title button <<<"$row"
  echo "--- $title"
  win_focus "$main"
  [ "$title" = "Level Curves" ] && { keys ctrl+a; sleep 0.5; }
  menu_choose "$menu" "$item"
  modal_wait "$title" 50
  waitlog "test-hook layout $title:" 30 || { echo "$title is not checked"; failed+=("$title"); continue; }
  sleep 0.6
  shot "$home/${title// /_}.png"
  faults=$(faults_of "$title")
  echo "$title:$faults"
  fit "$faults" || failed+=("$title")
  modal_click "$title" "$button"
  win_gone "^$title\$"
done
# The dimension palette stacks its panes as the dimension's kind asks: none over another, also once its More pane
# is opened by a click (the palette grows by it).
echo "--- Dimensions"
menu_choose "Dimensions" "Dimension Palette"
pal=$(win_wait "^Dimension Palette$" 50)
waitlog "test-hook layout Dimension Palette:" 30 || fail "the dimension palette is not checked"
sleep 0.6
read -r _ _ _ h0 <<<"$(win_geometry "$pal")"
closed=$(faults_of "Dimension Palette")
win_click "$pal" 372 119   # More, beside the dimension's text
# The palette grows with the pane (late on a loaded machine), and the hook checks it anew.
wait_until '[ "$(win_geometry "$pal" | cut -d" " -f4)" -gt "$h0" ]' 50
sleep 1.5
read -r _ _ _ h1 <<<"$(win_geometry "$pal")"
opened=$(faults_of "Dimension Palette")
echo "Dimensions:$closed; with More open (height $h0, then $h1):$opened"
fit "$closed" && fit "$opened" && [ "$h1" -gt "$h0" ] || failed+=(Dimensions)
app_quit
[ ${#failed[@]} -eq 0 ] || fail "dialogs failed: ${failed[*]}"

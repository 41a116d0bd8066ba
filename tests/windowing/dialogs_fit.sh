#!/usr/bin/env bash
# Dialogs whose items were laid out anew, opened from their menus in the running program under a window manager:
# each shows every text whole and no item over another, as the test hook's layout check sees it on the screen, and a
# click on its Cancel (or Close) button ends it.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
export HOME=$home
mkdir -p "$home/work" && cd "$home/work" || exit 1

lastlayout() { grep "test-hook layout $1:" "$home/log" | tail -1 | sed "s/.*test-hook layout $1://"; }

# menu, item, the dialog's title, the button that ends it
rows=(
  "Layers|New Layers…|New Layers|Close"
  "Render|Camera by Values…|Camera by Values|Cancel"
  "Render|Light Sources…|Light sources|Cancel"
  "Draw|Thick Polyline Settings…|Thick Polyline|Cancel"
  "Construct|Automatic contour settings…|Automatic Contour|Cancel"
)

failed=()
wm_start
app_start layout
for row in "${rows[@]}"; do
  IFS='|' read -r menu item title button <<<"$row"
  echo "--- $title"
  win_focus "$main"
  menu_choose "$menu" "$item"
  modal_wait "$title" 50
  waitlog "test-hook layout $title:" 30 || { echo "$title is not checked"; failed+=("$title"); continue; }
  sleep 0.6
  shot "$home/${title// /_}.png"
  # The layout's faults less the edit fields without a caption of their own (a matter of their own).
  faults=$(lastlayout "$title" | sed 's/ unlabelled [^ ]*//g')
  echo "$title:$faults"
  [ "$faults" = " fits" ] || [ "$faults" = "" ] || failed+=("$title")
  modal_click "$title" "$button"
  win_gone "^$title\$"
done
app_quit
[ ${#failed[@]} -eq 0 ] || fail "dialogs failed: ${failed[*]}"

#!/usr/bin/env bash
# The display settings' own controls under a window manager, as a user meets them: in the 3D view of a box two
# units high, "From the scene" sets the fading distances from the scene's depth, "Colours…" opens the altitude
# colours spread over the box's heights (OK clicked), and the Engine page's link opens the help page of the scores.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool xwininfo openbox convert; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
box_obj "$home/model.obj" 0 0 0 4 3 2
wm_start
app_start view-log "$home/model.obj"
obj_opened "$home/model.obj" "the model"
menu_choose "Render" "=opgl"
waitlog "test-hook render 11" 50 || fail "the 3D view did not come"
fading() { grep "^test-hook view:" "$home/log" | tail -1 | sed 's/.* fading //'; }
menu_choose "Render" "Display Engine Settings.*"
modal_wait "Display settings"
settings=$(win_wait "^Display settings$")
win_focus "$settings"
# The page that shows the button, reached by the keys that turn the pages.
page_of() {  # BUTTON
  for _ in 1 2 3 4 5 6 7; do
    awk -F'\t' -v b="$1" '$1 == "test-hook modal" && $2 == "Display settings" { last = NR }
         $1 == "test-hook modalbutton" && $2 == "Display settings" && $3 == b { g = NR }
         END { exit !(g > 0 && last > g - 60 && g > last - 60) }' "$home/log" && return 0
    keys ctrl+Tab
    modal_wait "Display settings"
  done
  fail "no page of the display settings shows \"$1\""
}
page_of "From the scene"
before=$(fading)
modal_click "Display settings" "From the scene"
for _ in $(seq 1 50); do [ "$(fading)" != "$before" ] && break; sleep 0.1; done
after=$(fading)
echo "fading from $before to $after"
[ "$after" != "$before" ] || fail "From the scene changed no fading distance"
awk -v f="$after" 'BEGIN { split(f, d, " "); exit !(d[1] > 0 && d[2] > d[1]) }' || fail "the fading distances are off: $after"
modal_click "Display settings" "Colours…"
modal_wait "Colours by Altitude"
modal_click "Colours by Altitude" "OK"
modal_closed "Colours by Altitude"
grep "^test-hook options:" "$home/log" | tail -1 | grep -q "altitudes 0.000000 2.000000" ||
  fail "the altitude colours do not span the box: $(grep "^test-hook options:" "$home/log" | tail -1)"
# The link of the Engine page, beside the video memory (above the "In the view" box).
win_focus "$settings"
page_of "In the view"
at=$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Display settings" && $3 == "In the view" { p = $5 } END { print p }' \
  "$home/log")
click_at $((${at% *} + 10)) $((${at#* } - 31))
waitlog "^Help page opened: .*Profil.htm" 50 || fail "the link did not open the help page of the scores"
modal_click "Display settings" "Close"
win_gone "^Display settings$"
echo "the display settings' scene, altitude and help controls acted"

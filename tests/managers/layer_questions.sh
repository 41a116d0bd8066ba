#!/usr/bin/env bash
# The layer questions answered by Escape in the running program under a window manager: with layer 1 made current
# by a click in the layer window, Escape answers Cancel to the lock question (the layer stays unlocked, so the
# question comes again); the question before the layer numbers are shifted has a Cancel button, and Escape opens
# nothing more; the layer window's right-click menu is enabled and checked as the Layers menu of the menu bar; a
# click on OK in the lock question locks the layer.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
. "$(dirname "$0")/../lib/layers.sh"
make_layer_document "$2"
unset QT_QPA_PLATFORM
wm_start
last() { grep "test-hook layer $1 " "$home/log" | tail -1; }
icon() { last "$1" | sed 's/.* icon \([0-9]*\) \([0-9]*\).*/\1 \2/'; }
app_start layer-window "$home/layers.vrx"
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
app_quit
echo PASS

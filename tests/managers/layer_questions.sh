#!/usr/bin/env bash
# The layer questions answered by Escape in the running program under a window manager: with layer 1 made current
# by a click in the layer window, Escape answers Cancel to the lock question (the layer stays unlocked, so the
# question comes again); the question before the layer numbers are shifted has a Cancel button, and Escape opens
# nothing more.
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
  grep -qP "^test-hook modalbutton\tvornik\tCancel\t" "$home/log" || fail "the lock question has no Cancel"
  sleep 0.3
  keys Escape
  modal_closed "vornik"
  [ "$(modal_count "vornik")" -eq $((before + 1)) ] || fail "the lock question came more than once"
done
last 1 | grep -q "locked" && fail "Escape locked the layer: $(last 1)"

menu_choose "Layers" "Shift the Layer Numbers…"
modal_wait "vornik"
waitlog "Alert shown: Layers" 30 || fail "the layer-shift question was not asked"
awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "vornik" { b = b "|" $3 }
  $1 == "test-hook modal" && $2 == "vornik" { last = b; b = "" } END { print last }' "$home/log" | grep -q "|Cancel" ||
  fail "\"Move the layers in the hierarchy?\" has no Cancel"
shown=$(grep -c "^test-hook modal	" "$home/log")
sleep 0.3
keys Escape
modal_closed "vornik"
sleep 1
[ "$(grep -c "^test-hook modal	" "$home/log")" -eq "$shown" ] || fail "Escape went on to shift the numbers"
app_quit
echo PASS

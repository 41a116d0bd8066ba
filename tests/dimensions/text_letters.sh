#!/usr/bin/env bash
# Under a virtual display with a window manager: a dimension text in letters beyond the old Western text, typed in
# the palette's enlarged text window opened by its button, is carried by a dimension made by clicks with the tool;
# the document saved from the keyboard and opened in a second start shows the text whole, and the palette keeps it
# as its last text; a tag in such letters is added from the dimension's pop-up menu.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
cp "$(dirname "$0")/../data/lattice.txt" "$home/lattice.txt"
typed="Бюро 事务所 ł"
app_start dimension-palette "$home/lattice.txt"
waitlog "test-hook node 8" || fail "no lattice on screen"
. "$(dirname "$0")/palette_lib.sh"
shown() { grep "^test-hook last dimension shows: '" "$home/log" | tail -1 | sed "s/^test-hook last dimension shows: '\(.*\)'\$/\1/"; }
waitshown() {
  for _ in $(seq 1 50); do [[ $(shown) =~ $1 ]] && return 0; sleep 0.1; done
  return 1
}
top_view

menu_choose "Dimensions" "Dimension Palette"
waitlog "test-hook palette items: 1@" 50 || fail "the palette did not open from its menu item"
sleep 0.5
# The enlarged text window by its button: the text typed there, then the measure's wild card.
# shellcheck disable=SC2046
click $(item 191)
modal_wait "Dimension Text"
keys ctrl+a
keys_for_letters "$typed"
xdotool type --delay 40 "$typed \\M"
modal_click "Dimension Text" "OK"
modal_closed "Dimension Text"
waittext "$typed \\M" || fail "the typed text did not reach the palette whole: $(stylelog)"

dimension
number='-?[0-9]+(\.[0-9]*)?'
waitshown "^$typed $number" || fail "the dimension does not show the typed text whole: '$(shown)'"
made=$(shown)
echo "the dimension shows: $made"

win_focus "$main"
keys ctrl+s
panel "Save" "$home/letters.vrxx"
for _ in $(seq 1 50); do [ -s "$home/letters.vrxx" ] && break; sleep 0.1; done
[ -s "$home/letters.vrxx" ] || fail "the document was not saved"
# The document holds the text as UTF-8 after its mark (a text older versions read as Mac Roman has none).
LC_ALL=C grep -qaF $'\xEF\xBB\xBF'"$typed \\M" "$home/letters.vrxx" || fail "the document does not hold the text as typed"
app_quit

# ---- A second start on the saved document, the selection tools' toolbar shown: the dimension shows the same text,
# and the palette opened from its menu holds the text of its last session (kept in the preferences) whole. A tag in
# other letters, added from the dimension's pop-up menu in the dimension selection mode, is taken as written.
arrangement tool-bars.env
app_start dimension-palette "$home/letters.vrxx"
waitlog "test-hook node 8" || fail "no saved document on screen in the second start"
waitshown "^$typed $number\$" || fail "the reopened dimension does not show the typed text whole: '$(shown)'"
[ "$(shown)" = "$made" ] || fail "the reopened dimension shows '$(shown)', not '$made'"
menu_choose "Dimensions" "Dimension Palette"
waitlog "test-hook palette items: 1@" 50 || fail "the palette did not open in the second start"
waittext "$typed \\M" || fail "the palette did not keep its text whole: $(stylelog)"
dimension_selection_mode
win_focus "$main"
read -r x0 y0 < <(pos "node 0"); read -r x2 _ < <(pos "node 2"); read -r _ y3 < <(pos "node 3")
xdotool mousemove $(( (x0 + x2) / 2 )) $(( y0 + (y0 - y3) / 2 - 7 )); sleep 0.3; xdotool click 3
popup_choose "" "Add a Tag…"
modal_wait "Tag"
tag="Стена 1"
keys ctrl+a
keys_for_letters "$tag"
xdotool type --delay 40 "$tag"
modal_click "Tag" "OK"
modal_closed "Tag"
waittext "$typed \\M \\N($tag)" || fail "the tag did not reach the dimension's text whole: $(stylelog)"
waitshown "^$typed $number \$" || fail "the tag is not hidden in the text shown: '$(shown)'"
app_quit_discarding
echo "PASS"

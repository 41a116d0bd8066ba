#!/usr/bin/env bash
# The help book in the running program under a window manager, by clicks and keys: the Help button of Display >
# Preferences… opens the preferences' page at the part of the panel shown; the help search takes a short word and
# lists each hit by its page's title and the words around it, never by a file name and an offset.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
app_start menus
bundle=$(dirname "$exe")/resources

# The preferences' Help, on the first panel and then on the Units panel: the desktop is given the page of the
# preferences, through the small page of the copy folder that goes to the panel's part.
menu_choose "Display" "Preferences…"
modal_wait "Preferences"
p=$modal
modal_click "Preferences" "Help"
waitlog "^Help page opened: file://$bundle/help/C11REGLA.htm#General through " 30 ||
  fail "the preferences' Help opened no page: $(grep -a "^Help page\|^No help page" "$home/log" | tail -1)"
for _ in $(seq 1 50); do [ -s "$home/viewer.log" ] && break; sleep 0.1; done
given=$(tail -1 "$home/viewer.log")
[ -f "${given#file://}" ] && grep -q "C11REGLA.htm#General" "${given#file://}" ||
  fail "the desktop was given \"$given\", not a page that goes to the preferences' General part"
grep -q '<a name="Units"></a>' "$bundle/help/C11REGLA.htm" || fail "the preferences' page has no Units part"
# The tab of the Units panel, the second.
win_click "$p" 110 22
sleep 1
modal_click "Preferences" "Help"
waitlog "^Help page opened: file://$bundle/help/C11REGLA.htm#Units through " 30 ||
  fail "the Help of the Units panel did not open its part: $(grep -a "^Help page opened" "$home/log" | tail -1)"
app_running || fail "the program ended"
modal_click "Preferences" "Cancel"
modal_closed "Preferences"

# The search for a word of three letters: rows of page titles and words, each with the word.
menu_choose "Help" "Search the Help…"
modal_wait "Search the Help"
h=$modal
sleep 0.3
win_click "$h" 200 28
xdotool type --delay 20 "box"
modal_click "Search the Help" "Search"
waitlog "^Help search for box: [1-9][0-9]* found" 30 ||
  fail "the search for box found nothing: $(grep -a "^Help search\|helppreview" "$home/log" | tail -2)"
waitlog "^test-hook helprow	0	" 30 || fail "the result list shows no row"
sleep 0.5
rows=$(grep -a "^test-hook helprow	" "$home/log" | cut -f3-)
echo "$rows" | grep -q "\.htm\|(@" && fail "a row shows a file name or an offset: $(echo "$rows" | head -3)"
titles=$(grep -ho "<title>[^<]*</title>" "$bundle"/help/C*.htm | sed 's/<[^>]*>//g')
while IFS= read -r row; do
  title=${row%% — *}
  words=${row#* — }
  [ "$title" != "$row" ] || fail "the row \"$row\" has no title and words"
  grep -qxF "$title" <<<"$titles" || fail "the row \"$row\" does not begin with a page's title"
  grep -qi "box" <<<"$words" || fail "the row \"$row\" does not show the words around the hit"
done <<<"$rows"
shot "$home/search.png" "$h"
[ "$(count_drawn "$home/search.png" 20 84 400 20)" -gt 30 ] || fail "the result list shows nothing"
modal_click "Search the Help" "Close"
modal_closed "Search the Help"
app_quit
echo "the preferences' Help opens its page at its panel; the help search finds \"box\" and lists page titles and words"

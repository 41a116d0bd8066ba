#!/usr/bin/env bash
# Operators, work time and the help, in the running program under a window manager. An installation with two
# operators shows the operators window at start-up; a wrong administrator password keeps the lock closed, the right
# one opens it, and a name typed with blanks around it, in letters beyond the old Western ones, is added as written
# without them. Anne is chosen, works a while, then
# Bruno is chosen from File > Operators and works a while; the document saved then keeps both sessions, and the work
# time report lists both and goes to the text file chosen in its panel (chosen in a read-only folder, it says that it
# could not be saved). The help search finds "extrusion", finds "étage" from "etage", and its Open button hands the
# marked page of the chosen hit (the second of several too) to the desktop's browser; a hit in a table is previewed
# with the table's cells and rows apart. A marked page that cannot be written and a help folder that has gone are
# said by alerts answered by a click on OK; the browser is given nothing and nothing is listed. A damaged operators
# file is said at the next start, and the program goes on without asking who works.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

# The installation: a copy of the bundle whose management settings hold the digest of the password "sesame".
cp -r "$(dirname "$exe")/resources" "$home/bundle"
digest=$(printf '%s' "s1sesame" | sha256sum | cut -d' ' -f1)
printf '{ "AdministratorPW": "sha256:s1:%s", "DefaultUser": "New operator" }\n' "$digest" >"$home/bundle/Management.json"
export VORNIK_BUNDLE=$home/bundle
# Two operators in the operators file.
mkdir -p "$home/data/vornik"
python3 - "$home/data/vornik/Operators" <<'PY'
import sys, struct, zlib
names = b"".join(n.ljust(40, b"\0") for n in (b"Anne", b"Bruno"))
open(sys.argv[1], "wb").write(struct.pack("<I", len(names)) + zlib.compress(names))
PY
operators() {
  python3 - "$home/data/vornik/Operators" <<'PY'
import sys, struct, zlib
b = open(sys.argv[1], "rb").read()
n = struct.unpack("<I", b[:4])[0]
body = zlib.decompress(b[4:])
assert len(body) == n
print(",".join(body[i:i + 40].split(b"\0")[0].decode() for i in range(0, n, 40)))
PY
}
# The desktop's browser: a stand-in that notes the address it is given.
mkdir -p "$home/bin"
printf '#!/bin/sh\necho "$@" >>"%s/browser.log"\n' "$home" >"$home/bin/xdg-open"
chmod +x "$home/bin/xdg-open"
export PATH=$home/bin:$PATH

wm_start
app_start menus
modal_wait "Operators"
w=$modal
# The list shows the two names (drawn text in the list's area).
shot_until '[ "$(count_drawn "$home/operators.png" 20 38 150 40)" -gt 30 ]' "$home/operators.png" "$w"
[ "$(count_drawn "$home/operators.png" 20 38 150 40)" -gt 30 ] || fail "the operators list shows no names"
# A wrong password: the lock stays closed; the right one opens it.
win_click "$w" 320 66
xdotool type --delay 20 "wrong"
modal_click "Operators" "Unlock"
wait_until '[ "$(grep -c "Operators lock closed" "$home/log")" -ge 2 ]' 30
[ "$(grep -c "Operators lock closed" "$home/log")" -ge 2 ] || fail "a wrong password was not refused"
grep -q "Operators lock open" "$home/log" && fail "a wrong password opened the lock"
win_click "$w" 320 66
keys ctrl+a
xdotool type --delay 20 "sesame"
modal_click "Operators" "Unlock"
waitlog "Operators lock open" 30 || fail "the right password did not open the lock"
# Add: the new operator's name is typed with blanks around it and kept on Return.
modal_click "Operators" "Add"
sleep 0.3
keys ctrl+a
keys_for_letters "  Chloé Łukasz 事务所  "
xdotool type --delay 20 "  Chloé Łukasz 事务所  "
keys Return
sleep 0.3
# Anne, the first row, is chosen.
win_click "$w" 60 44
modal_click "Operators" "Choose"
waitlog "Operator chosen: Anne" 30 || fail "choosing Anne did not take"
[ "$(operators)" = "Anne,Bruno,Chloé Łukasz 事务所" ] || fail "the operators file holds $(operators)"
sleep 2
# Bruno, the row under Anne, from File > Operators.
menu_choose "File" "Operators.*"
modal_wait "Operators"
w=$modal
sleep 0.3
win_click "$w" 60 44
keys Down
modal_click "Operators" "Choose"
waitlog "Operator chosen: Bruno" 30 || fail "choosing Bruno did not take"
sleep 2
# Saved: the document keeps one session per operator change and one for the save.
win_focus "$main"
keys ctrl+shift+s
modal_wait "Save the document as:"
sleep 0.3
keys ctrl+a
xdotool type --delay 20 "$home/house.vrxx"
keys Return
for _ in $(seq 1 50); do [ -s "$home/house.vrxx" ] && break; sleep 0.1; done
grep -q "WRK1" "$home/house.vrxx" || fail "the document holds no session table"
grep -qa "Bruno" "$home/house.vrxx" || fail "the document does not keep Bruno's session"
grep -qa "Anne" "$home/house.vrxx" || fail "the document does not keep Anne's session"
# The report, then its file by the panel.
menu_choose "File" "Work Time Report.*"
modal_wait "Save the work sessions as:"
sleep 0.3
keys ctrl+a
xdotool type --delay 20 "$home/times.txt"
keys Return
for _ in $(seq 1 50); do [ -s "$home/times.txt" ] && break; sleep 0.1; done
[ -s "$home/times.txt" ] || fail "the report file was not written"
grep -q "(Anne)" "$home/times.txt" || fail "the report does not list Anne: $(cat "$home/times.txt")"
grep -q "(Bruno)" "$home/times.txt" || fail "the report does not list Bruno: $(cat "$home/times.txt")"
grep -q "(3 sessions)" "$home/times.txt" || fail "the report does not count 3 sessions: $(cat "$home/times.txt")"
# The report chosen into a read-only folder (a small file system mounted here, which needs root) says that it could
# not be saved, and writes nothing there.
if [ "$(id -u)" = 0 ]; then
  mount_tmpfs "$home/ro" size=64k,ro
  menu_choose "File" "Work Time Report.*"
  modal_wait "Save the work sessions as:"
  sleep 0.3
  keys ctrl+a
  xdotool type --delay 20 "$home/ro/times.txt"
  keys Return
  modal_wait "vornik"
  waitlog "^Alert shown: “times\.txt” could not be saved: the disk is read-only\." 30 || fail "the report's failed save was not said"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  [ -z "$(ls -A "$home/ro")" ] || fail "the report was written into the read-only folder"
fi
# Anne worked a few seconds in front of the desktop (two of them waiting, the rest in the menus and windows).
grep "(Anne)" "$home/times.txt" | grep -Eq "0h 00mn (0[2-9]|1[0-9])s" || fail "Anne's time is wrong: $(cat "$home/times.txt")"
# The operators file cannot be written (a folder stands in its place): choosing an operator says so in an alert,
# answered by OK, and the choice holds; the file is put back afterwards.
mv "$home/data/vornik/Operators" "$home/operators.kept"
mkdir "$home/data/vornik/Operators"
menu_choose "File" "Operators.*"
modal_wait "Operators"
w=$modal
sleep 0.3
win_click "$w" 60 44
modal_click "Operators" "Choose"
modal_wait "vornik"
waitlog "^Alert shown: “Operators” could not be saved: " 30 || fail "the operators file's failed save was not said"
modal_click "vornik" "OK"
modal_closed "vornik"
for _ in $(seq 1 50); do [ "$(grep -c "^Operator chosen: " "$home/log")" -ge 3 ] && break; sleep 0.1; done
[ "$(grep -c "^Operator chosen: " "$home/log")" -ge 3 ] || fail "the choice did not hold after the failed save: $(grep "^Operator chosen: " "$home/log" | tr '\n' ' ')"
[ -z "$(ls -A "$home/data/vornik/Operators")" ] || fail "something was written into the folder standing for the file"
rmdir "$home/data/vornik/Operators"
mv "$home/operators.kept" "$home/data/vornik/Operators"

# The help search.
# What the desktop is given to show a hit: the marked copy's file URL alone (a viewer given a file drops an anchor,
# or finds no file of that name), and the copy scrolls itself to the place marked once shown.
marked_copy_given() {
  local given
  given=$(tail -1 "$home/browser.log")
  [ "$given" = "file://$copy" ] || fail "$1 gave the desktop \"$given\", not the marked copy's file"
  grep -q 'addEventListener("load", function () { var m = document.getElementsByName("HTMLFINDER")\[0\]; if (m) m.scrollIntoView(); });' "$copy" ||
    fail "the marked copy does not scroll to its mark"
}
notebook=$(win_find "^Notebook$")
[ -n "$notebook" ] && win_close "$notebook"
menu_choose "Help" "Search the help.*"
modal_wait "Search the Help"
h=$modal
sleep 0.3
win_click "$h" 200 28
xdotool type --delay 20 "extrusion"
modal_click "Search the Help" "Search"
waitlog "Help search for extrusion: [1-9]" 30 || fail "the search for extrusion found nothing"
grep -q "Help found C08CONS.htm" "$home/log" || fail "the Construct page was not listed"
# The second hit chosen in the list (a click on the first row, then Down) and opened: the browser is given the
# marked copy of that hit's page, marked where that hit lies.
read -r file2 offset2 < <(awk '/Help search for extrusion/ { n = 0 } /^Help found / { if (++n == 2) l = $3 " " $4 } END { print l }' "$home/log")
[ -n "${offset2:-}" ] || fail "the search for extrusion found one page only"
win_click "$h" 200 94
sleep 0.3
keys Down
sleep 0.3
modal_click "Search the Help" "Open"
for _ in $(seq 1 50); do [ -s "$home/browser.log" ] && break; sleep 0.1; done
copy=$home/data/vornik/Help/HTMLFINDER.HTM
marked_copy_given "Open"
page=$(dirname "$exe")/resources/help/$file2
base=$(head -c 600 "$copy" | grep -o '^<base href="[^"]*"><script>[^<]*</script>')
mark=$(grep -bo '<a name="HTMLFINDER"></a>' "$copy" | head -1 | cut -d: -f1)
[ "$((mark - ${#base}))" = "$offset2" ] || fail "the marked copy is not marked at the second hit ($file2 at $offset2, mark at $((mark - ${#base})))"
cmp -s <(tail -c +$((offset2 + 1)) "$page") <(tail -c +$((mark + 26)) "$copy") || fail "the marked copy is not the second hit's page"
: >"$home/browser.log"
win_click "$h" 200 28
keys ctrl+a
xdotool type --delay 20 "etage"
modal_click "Search the Help" "Search"
waitlog "Help search for etage: 1 found" 30 || fail "etage did not find the one page with étage"
shot "$home/search.png" "$h"
[ "$(count_drawn "$home/search.png" 20 84 400 20)" -gt 30 ] || fail "the result list shows nothing"
modal_click "Search the Help" "Open"
for _ in $(seq 1 50); do [ -s "$home/browser.log" ] && break; sleep 0.1; done
marked_copy_given "Open of etage"
grep -q '<a name="HTMLFINDER"></a>&eacute;tage' "$home/data/vornik/Help/HTMLFINDER.HTM" ||
  fail "the marked copy has no anchor at the occurrence"
# A hit in a table: its preview keeps the table's cells and rows apart.
win_click "$h" 200 28
keys ctrl+a
xdotool type --delay 20 "picked by its two nodes"
modal_click "Search the Help" "Search"
waitlog "Help search for picked by its two nodes: 1 found" 30 || fail "the search in a table found nothing"
waitlog "test-hook helppreview.*Delete a Vector Delete a vector *|picked by its two nodes| Change the Length" 30 ||
  fail "the preview runs the table's cells together: $(grep 'test-hook helppreview' "$home/log" | tail -1)"
# The marked copy cannot be written (a file stands where the folder of the help's copies goes): Open says so, and
# the browser is given nothing.
rm -rf "$home/data/vornik/Help"
: >"$home/data/vornik/Help"
: >"$home/browser.log"
modal_click "Search the Help" "Open"
modal_wait "vornik"
waitlog "^Alert shown: The help page with the place found marked could not be written" 30 || fail "the failed copy was not said"
modal_click "vornik" "OK"
modal_closed "vornik"
sleep 0.5
[ -s "$home/browser.log" ] && fail "the browser was given a page the copy of which was not written: $(cat "$home/browser.log")"
# An installation without its help folder: the search says so, and finds nothing.
mv "$home/bundle/help" "$home/bundle/help.away"
win_click "$h" 200 28
keys ctrl+a
xdotool type --delay 20 "extrusion"
modal_click "Search the Help" "Search"
waitlog "^Sheet shown: The help folder cannot be found\." 30 || fail "the missing help folder was not said"
sheet_ok  # a sheet on the dialog
waitlog "^Alert: The help folder cannot be found\..*answered: OK" 30 || fail "the sheet was not answered by a click on OK"
[ "$(grep -c "^Help search for extrusion" "$home/log")" -eq 1 ] || fail "a search without the help folder listed pages"
mv "$home/bundle/help.away" "$home/bundle/help"
modal_click "Search the Help" "Close"
sleep 0.5
app_quit

# A damaged operators file (its names are not compressed): the start says that the list cannot be read, by an alert
# answered by a click on OK, and goes on without asking who works.
printf '\x50\0\0\0these names are not compressed' >"$home/data/vornik/Operators"
opened=$(modal_count "Operators")
app_start menus
modal_wait "vornik"
waitlog "^test-hook modaltext	.*Vornik	<b>The list of operators cannot be read: its file is damaged\." 50 || fail "the damaged operators file was not said"
modal_click "vornik" "OK"
modal_closed "vornik"
sleep 1
[ "$(modal_count "Operators")" -eq "$opened" ] || fail "the operators window came with a damaged operators file"
app_quit

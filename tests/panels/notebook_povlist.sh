#!/usr/bin/env bash
# Under a virtual display with a window manager, as a user does it: a document of the lattice with two saved points
# of view ("Closer" and "Wider") is opened on the command line, the notebook is shown from the Window menu, and its
# contextual menu's "Insert the list of points of view" writes their names, one a line, at the caret (put at the
# end of the shown pane's text).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool xwininfo openbox; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
cp "$(dirname "$0")/../data/documents/lattice-two-views.vrxx" "$home/" || fail "no fixture"
wm_start
app_start layer-window "$home/lattice-two-views.vrxx"
waitlog "^Opened " 100 || fail "the document did not open"
book=$(win_find "^Notebook$")
if [ -z "$book" ]; then
  menu_choose "Window" "Notebook"
  book=$(win_wait "^Notebook$")
fi
read -r bx by bw bh < <(win_geometry "$book")
px=$((bx + bw / 2)) py=$((by + bh * 2 / 3))
click_at "$px" "$py"
keys ctrl+End
sleep 0.3
grep "test-hook shownpane " "$home/log" | tail -1 | grep -q "Closer" && fail "the names are there before the command"
click_at "$px" "$py" 3
popup_choose "Notebook" "Insert the list of points of view"
waitlog "test-hook shownpane [12] .*|Closer|Wider|$" 50 || fail "the shown pane does not end with the points of view"
grep "test-hook shownpane " "$home/log" | tail -1
app_running || fail "the program ended"
kill -9 "$pid"
echo "the notebook lists the document's points of view from its contextual menu"

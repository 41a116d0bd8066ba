#!/usr/bin/env bash
# The program as users build and run it (scripts/run.sh: Release, no test hook), under a virtual X display with a
# window manager: it starts with an empty document, opens a text geometry named on its command line, Save As by its key and panel writes a native
# document, Quit ends it with status 0, and a second start with that document shows it drawn and titled after it.
#
#   user_build_session.sh PROGRAM
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start

# An empty document first: the picture the reopened document must differ from.
app_start ""
sleep 1
shot "$home/empty.png" "$main"
app_quit

app_start "" "$(cd "$(dirname "$0")/../data" && pwd)/lattice.txt"
# The keys wait for the geometry to be in: the window is titled after it once it is open.
win_wait '^Vornik \(lattice' 100 >/dev/null
# Save As: the panel takes a whole path in its name field.
win_focus "$main"
keys ctrl+shift+s
panel "Save" "$home/plan.vrxx"
for _ in $(seq 1 50); do [ -s "$home/plan.vrxx" ] && break; sleep 0.1; done
[ -s "$home/plan.vrxx" ] || fail "Save As wrote no document"
[ "$(head -c 4 "$home/plan.vrxx")" = VRKY ] || fail "the saved file does not begin as a native document"
win_wait '^Vornik \(plan' 50 >/dev/null
app_quit

# The saved document, named on the command line, opens under its name and is drawn.
main_title='^Vornik \(plan'
app_start "" "$home/plan.vrxx"
read -r _ _ w h < <(win_geometry "$main")
shot_until '[ "$(region_diff "$home/empty.png" "$home/shot.png" 0 $((h / 4)) "$w" $((h / 2)))" -gt 200 ]' "$home/shot.png" "$main"
drawn=$(region_diff "$home/empty.png" "$home/shot.png" 0 $((h / 4)) "$w" $((h / 2)))
[ "$drawn" -gt 200 ] || fail "the reopened document is not drawn ($drawn pixels differ from an empty one)"
app_quit
echo "the users' build saved a document, quit, and opened it again drawn"

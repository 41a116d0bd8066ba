#!/usr/bin/env bash
# Under a virtual display with a window manager: a dimension style file saved from the styles dialog onto a full
# disk (a small file system mounted here, so the test runs as root; it is skipped otherwise). The alert says in words
# which file was not saved and why and takes a click on its OK button; the file that could not be written leaves
# nothing behind, nor does the save's temporary file; the dialog stays open and saves elsewhere.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: the small file system of this test is mounted, which needs root"
  exit 77
fi
full=$home/full
mkdir -p "$full"
mount -t tmpfs -o size=256k tmpfs "$full" || { echo "SKIP: no tmpfs can be mounted here"; exit 77; }
trap 'umount "$full" 2>/dev/null; desktop_cleanup' EXIT
dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
cp "$(dirname "$0")/../data/lattice.txt" "$home/lattice.txt"
title=vornik  # alerts have no title of their own: the hook names them after the program
said() { waitlog "Not written: $1" 100 || fail "not said: $1"; }

wm_start
app_start dimension-palette "$home/lattice.txt"
waitlog "test-hook node 8" || fail "no lattice on screen"
menu_choose "Dimensions" "New Dimension Style…"
modal_wait "New Dimension Style"
xdotool type --delay 20 "House"
modal_click "New Dimension Style" "OK"
modal_closed "New Dimension Style"

menu_choose "Dimensions" "Dimension Styles…"
modal_wait "Dimension Styles"
modal_click "Dimension Styles" "Save As…"
panel "Save the dimension styles as:" "$full/house.sty"
modal_wait "$title"
said "“house.sty” could not be saved: the disk is full."
shot "$home/full.png"
modal_click "$title" "OK"
modal_closed "$title"
[ -e "$full/house.sty" ] && fail "the style file not saved was left behind: $(ls -la "$full")"
ls -a "$full" | grep -q "saving" && fail "a failed save left its temporary file: $(ls -a "$full")"

# The dialog is still there and saves where there is room.
modal_click "Dimension Styles" "Save As…"
panel "Save the dimension styles as:" "$home/house.sty"
for _ in $(seq 1 30); do [ -s "$home/house.sty" ] && break; sleep 0.1; done
[ "$(head -c 4 "$home/house.sty")" = "DSTY" ] || fail "no style file written after the failure"
modal_click "Dimension Styles" "OK"
modal_closed "Dimension Styles"
app_running || fail "the program ended"
echo "a style file that cannot be saved is told in words and leaves the files as they were"

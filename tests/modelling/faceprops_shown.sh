#!/usr/bin/env bash
# The face properties of the selected facets in the running program under a window manager: Construct > Face
# Properties is offered only in facet selection mode; there, Transparent and Apply make the selected facets
# transparent (undone, the facets still selected in facet mode, then the dialog opened again and cancelled, the
# redo still makes them transparent), and
# Face Types… opens the face-type list, where a tag added by a click and typed keys is written to
# the list's file by OK and left out by Cancel. The area report chosen into a read-only folder and the face types
# saved on a full disk each say that they could not be saved, by an alert answered by OK: nothing is written, the
# dialog stays open, and the tag typed is kept once there is room again. The right-click menu's Split the Facets… asks what becomes of a facet
# that cannot be split, and Cancel splits nothing; Construct > Merge coplanar facets makes the box's six faces of
# the triangles again, and says so.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

types="$home/data/vornik/FaceTypes.tags"
tags() { python3 -c 'import sys; b=open(sys.argv[1],"rb").read(); print(";".join(b[i:i+40].split(b"\0")[0].decode() for i in range(0, len(b) // 40 * 40, 40)))' "$types"; }
facets() { grep "test-hook facets: " "$home/log" | tail -1; }
until_facets() {
  for _ in $(seq 1 50); do facets | grep -qE "$1" && return 0; sleep 0.1; done
  fail "$2: $(facets)"
}

# The support folder, where the face types are kept, on a small disk of its own (mounted here, which needs root;
# the steps of a full disk and of a read-only folder are left out otherwise).
support=$XDG_DATA_HOME/vornik
small=""
if [ "$(id -u)" = 0 ]; then
  mkdir -p "$support" "$home/ro"
  if mount -t tmpfs -o size=2m tmpfs "$support" && mount -t tmpfs -o size=64k,ro tmpfs "$home/ro"; then
    mounted+=("$support" "$home/ro")
    small=yes
  fi
fi

# A document of a lattice of nodes and a box of six facets in a second layer; the selection tools' toolbar shown.
wm_start
. "$(dirname "$0")/../lib/tools_hook.sh" menu-walk documents/lattice-and-box.vrxx
# In node selection mode the item is there and disabled: the dialog edits selected facets.
if menu_item_enabled "Construct" "Face Properties.*"; then fail "Face Properties is enabled in node selection mode"; fi
# The starting face types were put in the support folder at start-up.
[ "$(tags | cut -d';' -f1)" = "001- Exterior wall" ] || fail "no starting face types: $(tags)"
before=$(tags)

# Everything selected, then the facet selection mode from its toolbar button: the box's six facets are selected.
win_focus "$main"
menu_choose "Edit" "=sall"
at=$(grep "test-hook button 380 " "$home/log" | tail -1 | cut -d' ' -f4-)
[ -n "$at" ] || fail "no facet selection button on screen"
raise_bars
# shellcheck disable=SC2086
click_at $at
until_facets "mode 1 selected 6 transparent 0" "the facet selection mode did not select the box's facets"
menu_item_enabled "Construct" "Face Properties.*" || fail "Face Properties is disabled in facet selection mode"

# Transparent, Apply, OK: the six facets are transparent.
menu_choose "Construct" "Face Properties.*"
modal_wait "Face Properties"
modal_click "Face Properties" "Transparent"
sleep 0.3
modal_click "Face Properties" "Apply"
sleep 0.3
modal_click "Face Properties" "OK"
modal_closed "Face Properties"
until_facets "transparent 6" "Apply did not make the selected facets transparent"

# Undone, then the dialog opened again and cancelled: what could be redone still can.
win_focus "$main"
keys ctrl+z
until_facets "transparent 0" "Undo did not take the transparency back"
# The undo gives the facets back selected as they were, in the facet selection mode.
until_facets "mode 1 selected 6 transparent 0" "Undo did not leave the box's facets selected in the facet selection mode"
menu_choose "Construct" "Face Properties.*"
modal_wait "Face Properties"
modal_click "Face Properties" "Cancel"
modal_closed "Face Properties"
win_focus "$main"
keys ctrl+shift+z
until_facets "transparent 6" "Face Properties cancelled emptied what could be redone"
until_facets "mode 1 selected 6 transparent 6" "Redo did not leave the box's facets selected in the facet selection mode"

# Face Types… of the face properties: the list of face types, unlocked, and a tag added at its end; then TEXT
# typed over the new tag's name and the list answered by BUTTON.
add_type() {  # TEXT BUTTON
  menu_choose "Construct" "Face Properties.*"
  modal_wait "Face Properties"
  modal_click "Face Properties" "Face Types…"
  modal_wait "Type Tags"
  modal_click "Type Tags" "Unlocked"
  sleep 0.3
  modal_click "Type Tags" "Add"
  sleep 0.5
  keys ctrl+a
  xdotool type --delay 20 "$1"
  keys Return
  sleep 0.3
  modal_click "Type Tags" "$2"
  modal_closed "Type Tags"
}
# OK keeps the tag typed, without the blanks around it; the facets keep what Apply did.
add_type "  017- Green roof  " OK
for _ in $(seq 1 30); do [ "$(tags)" = "$before;017- Green roof" ] && break; sleep 0.1; done
[ "$(tags)" = "$before;017- Green roof" ] || fail "OK did not keep the tag typed: $(tags)"
until_facets "transparent 6" "the face types took back what Apply did"
# Cancel leaves the file as it was.
add_type "018- Hedge" Cancel
sleep 0.3
[ "$(tags)" = "$before;017- Green roof" ] || fail "Cancel changed the face types: $(tags)"
menu_item_enabled "File" "Quit" || fail "the program is not free"

if [ -n "$small" ]; then
  # The area report chosen into a read-only folder: the alert says that it could not be saved and is answered by
  # OK; nothing is written there and the face properties stay open.
  menu_choose "Construct" "Face Properties.*"
  modal_wait "Face Properties"
  open_closed=$(modal_closed_count "Face Properties")
  modal_click "Face Properties" "Area Report.*"
  panel "Save the face areas as:" "$home/ro/areas.txt"
  modal_wait "vornik"
  waitlog "^Alert shown: “areas\.txt” could not be saved: the disk is read-only\." 30 || fail "the area report's failed save was not said"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  [ -z "$(ls -A "$home/ro")" ] || fail "the area report was written into the read-only folder"
  [ "$(modal_closed_count "Face Properties")" = "$open_closed" ] || fail "the failed report closed the face properties"
  modal_click "Face Properties" "OK"
  modal_closed "Face Properties"
  # The face types on a full disk: OK says that the list could not be saved and the list stays open with the tag
  # typed; once there is room again, OK keeps it.
  menu_choose "Construct" "Face Properties.*"
  modal_wait "Face Properties"
  modal_click "Face Properties" "Face Types…"
  modal_wait "Type Tags"
  open_closed=$(modal_closed_count "Type Tags")
  modal_click "Type Tags" "Unlocked"
  sleep 0.3
  modal_click "Type Tags" "Add"
  sleep 0.5
  keys ctrl+a
  xdotool type --delay 20 "019- Pond"
  keys Return
  sleep 0.3
  dd if=/dev/zero of="$support/filler" bs=4k 2>/dev/null
  modal_click "Type Tags" "OK"
  modal_wait "vornik"
  waitlog "^Alert shown: “FaceTypes\.tags” could not be saved: the disk is full\." 30 || fail "the face types' failed save was not said"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  [ "$(tags)" = "$before;017- Green roof" ] || fail "the failed save changed the face types: $(tags)"
  ls -A "$support" | grep -q "saving" && fail "the failed save left its temporary file: $(ls -A "$support")"
  [ "$(modal_closed_count "Type Tags")" = "$open_closed" ] || fail "the failed save closed the face types"
  rm "$support/filler"
  modal_click "Type Tags" "OK"
  modal_closed "Type Tags"
  for _ in $(seq 1 30); do [ "$(tags)" = "$before;017- Green roof;019- Pond" ] && break; sleep 0.1; done
  [ "$(tags)" = "$before;017- Green roof;019- Pond" ] || fail "the tag typed before the failed save was lost: $(tags)"
else
  echo "the failed saves of the area report and the face types left out: no small file system can be mounted here"
fi

# Split the Facets… of the right-click menu on a selected facet of the box: pieces of 3 sides asked in its dialog,
# then what becomes of a facet that cannot be split so: a click on Cancel splits nothing, a click on Split the Rest
# cuts the six quadrangles into twelve triangles.
split_facets() {  # the question's button clicked
  local mark item
  mark=$(($(wc -l <"$home/log") + 1))
  win_focus "$main"
  click_at "$(sx 4.5)" "$(sy 4.5)" 3
  for _ in $(seq 1 30); do
    item=$(tail -n +"$mark" "$home/log" |
      awk -F'\t' '$1 == "test-hook menuitem" && $4 == "faDi" && $5 == "enabled" { print $6 }' | tail -1)
    [ -n "$item" ] && break
    sleep 0.1
  done
  [ -n "$item" ] || fail "the right click on a selected facet offered no Split the Facets…"
  # shellcheck disable=SC2086
  click_at $item
  modal_wait "Split facets"
  keys ctrl+a; xdotool type --delay 30 3
  modal_click "Split facets" "OK"
  modal_closed "Split facets"
  modal_wait "vornik"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: .*Split the selected facets into convex pieces?.*\\[answered: $1\\]" 30 ||
    fail "the split's question was not answered by $1"
}
model() { grep "test-hook model: " "$home/log" | tail -1; }
split_facets "Cancel"
sleep 0.5
model | grep -q " facets 6 " || fail "Cancel split the facets: $(model)"
split_facets "Split the Rest"
for _ in $(seq 1 50); do model | grep -q " facets 12 " && break; sleep 0.1; done
model | grep -q " facets 12 " || fail "Split the Rest did not make twelve triangles: $(model)"

# Construct > Merge coplanar facets on the twelve triangles, still selected: they become the six faces of the box
# again, and the sheet that says so is answered by a click on OK.
menu_choose "Construct" "Merge coplanar facets"
modal_wait "Information — Vornik"
modal_click "Information — Vornik" "OK"
modal_closed "Information — Vornik"
waitlog "^Alert: Information — Layer [0-9]*: 6 facets merged\. \[answered: OK\]" 30 ||
  fail "no sheet that says six facets were merged: $(grep "^Alert: " "$home/log" | tail -1)"
for _ in $(seq 1 50); do model | grep -q " facets 6 " && break; sleep 0.1; done
model | grep -q " facets 6 " || fail "the merge did not give the box's six faces back: $(model)"

# The facets were changed: Quit asks, and Don't Save quits.
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit

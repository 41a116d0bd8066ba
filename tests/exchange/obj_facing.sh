#!/usr/bin/env bash
# A closed box written as OBJ files have it (counter-clockwise seen from outside), opened by File ▸ Open: its STL
# export has every normal pointing out of the box, and its OBJ export gives back the file's faces as they were
# written, each with its facing.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

box_obj "$home/box.obj" 1 1 1 3 3 3

# File ▸ Save As…, the kind taken from the name's extension.
save_as() { menu_choose "File" "Save As…"; panel "Save the document as:" "$1"; }
written() { for _ in $(seq 1 300); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }

wm_start
app_start menus
obj_open "$home/box.obj"

# STL: each triangle's normal goes the way from the box's middle (2, 2, 2) to the triangle's middle.
save_as "$home/box.stl"
written "$home/box.stl" || fail "Save As an STL file wrote nothing"
read -r triangles outward < <(tr -d '\r' <"$home/box.stl" | awk '
  $1 == "facet" { nx = $3; ny = $4; nz = $5; k = 0; cx = cy = cz = 0; next }
  $1 == "vertex" { cx += $2 / 3; cy += $3 / 3; cz += $4 / 3; if (++k == 3) { t++; if (nx * (cx - 2) + ny * (cy - 2) + nz * (cz - 2) > 0) o++ } }
  END { print t + 0, o + 0 }')
echo "STL: $outward of $triangles normals point out of the box"
[ "$triangles" = 12 ] && [ "$outward" = 12 ] || fail "$outward of $triangles STL normals point out of the box"

# OBJ: the same faces, each wound as the file had it.
save_as "$home/back.obj"
modal_wait "OBJ Export"
modal_click "OBJ Export" "Export"
win_gone "^OBJ Export$"
written "$home/back.obj" || fail "Save As an OBJ file wrote nothing"
[ "$(grep '^f ' "$home/box.obj")" = "$(grep '^f ' "$home/back.obj")" ] ||
  fail "the OBJ export does not give the box's faces back: $(grep '^f ' "$home/back.obj" | tr '\n' ',')"

win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
echo "vornik: an OBJ box opened by File ▸ Open faces out in its STL export and comes back as written"

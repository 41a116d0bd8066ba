#!/usr/bin/env bash
# Numbers in files keep the point whatever the user's language: under a German locale (whose decimal separator is a
# comma) an OBJ box of fractional coordinates, one written with an exponent, is opened by File ▸ Open, and its STL and
# OBJ exports give every coordinate back with a point, at the place the file gave it.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

# The locale is made from the system's sources into the test's own folder.
command -v localedef >/dev/null && [ -e /usr/share/i18n/locales/de_DE ] || { echo "no locale sources: skipped"; exit 77; }
mkdir -p "$home/locale"
localedef -i de_DE -f UTF-8 "$home/locale/de_DE.UTF-8" >/dev/null 2>&1   # warnings give status 1
[ "$(LOCPATH=$home/locale LC_ALL=de_DE.UTF-8 locale decimal_point 2>/dev/null)" = "," ] ||
  { echo "the locale gives no comma: skipped"; exit 77; }

box_obj "$home/box.obj" 0.25 0.5 0.75 2.25 2.5e0 2.75

save_as() { menu_choose "File" "Save As…"; panel "Save the document as:" "$1"; }
written() { for _ in $(seq 1 300); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }
# Every x, y and z of the lines starting with WORD, LC_ALL=C so that awk reads points as points.
coords() { tr -d '\r' <"$1" | LC_ALL=C awk -v w="$2" '$1 == w { for (i = $1 == "vertex" || $1 == "v" ? 2 : 3; i <= NF; i++) print $i }'; }

wm_start
# Only the program runs under the locale; the test's own tools read points.
LOCPATH=$home/locale LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 app_start menus
obj_open "$home/box.obj"

save_as "$home/box.stl"
written "$home/box.stl" || fail "Save As an STL file wrote nothing"
save_as "$home/back.obj"
modal_wait "OBJ Export"
modal_click "OBJ Export" "Export"
win_gone "^OBJ Export$"
written "$home/back.obj" || fail "Save As an OBJ file wrote nothing"

# No number is written with a comma, and each lies at one of the box's planes.
for f in box.stl:vertex back.obj:v; do
  file=$home/${f%%:*}
  comma=$(coords "$file" "${f#*:}" | grep -c ',')
  [ "$comma" = 0 ] || fail "${f%%:*}: $comma coordinates written with a comma: $(coords "$file" "${f#*:}" | head -3 | tr '\n' ' ')"
  off=$(coords "$file" "${f#*:}" | LC_ALL=C awk '{ ok = 0; split("0.25 0.5 0.75 2.25 2.5 2.75", p, " ")
    for (k in p) if ($1 - p[k] < 1e-6 && p[k] - $1 < 1e-6) ok = 1; if (!ok) n++ } END { print n + 0 }')
  n=$(coords "$file" "${f#*:}" | wc -l)
  [ "$n" -gt 0 ] && [ "$off" = 0 ] || fail "${f%%:*}: $off of $n coordinates are not the box's"
  echo "${f%%:*}: $n coordinates, all written with a point at the box's planes"
done

win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
echo "vornik: under a comma locale the OBJ box's coordinates are read and written with a point"

#!/usr/bin/env bash
# The exports of the view as a user makes them, under a window manager: the Save As panel offers every kind the
# program writes; Save As an EPS file asked "EPS Export" options and cancelled there writes nothing; answered by
# Return, Ghostscript draws the walls the view shows and crops the page to the box the header gives, and the
# preview after the header's comments shows them too (none when its box is cleared); Save As an image answers the "Image Export" options by a click on Export, and the picture holds
# the drawing; Cancel there writes nothing; the vector picture is a PDF page that Ghostscript draws the room on; a
# JPEG picture named .jpeg or .jpg keeps its name and holds a JPEG image.
# The relief window, from the View menu, shows the anaglyph of the perspective in red and cyan and saves it beside
# the document (or on the desktop); its choices have their pictures, and a click on the red-right one checks its radio button
# and makes the anaglyph again; saved into a read-only folder, it says that the picture could not be saved.
# STL, GSI, image (bitmap and vector) and OBJ exports into a full disk say that the disk is full and leave nothing
# there.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
export HOME=$home   # the relief pictures of an untitled document go to the desktop: this test's own
mkdir -p "$home/Desktop"

# A square room of four walls (text geometry: each node line names the node its edge goes to).
printf 'TEXTVRK1\rL0\t4\r1\t0\t0\t0\t2\t*\t*\t*\r2\t10\t0\t0\t3\t*\t*\t*\r3\t10\t10\t0\t4\t*\t*\t*\r4\t0\t10\t0\t1\t*\t*\t*\r\032' \
  >"$home/room.txt"

save_as() {  # path, first letter of the kind
  win_focus "$main"
  keys ctrl+shift+s
  modal_wait "Save the document as:"
  # The keys go to the panel once it has the keyboard (a loaded desktop gives it late).
  if [ -n "$modal" ]; then win_focus "$modal"; else sleep 0.3; fi
  panel_path_and_kind "$1" "$2"
}
written() { for _ in $(seq 1 80); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }

wm_start
app_start menus "$home/room.txt"
waitlog "^Opened $home/room.txt" 100 || fail "the room was not opened"
notebook=$(win_find "^Notebook$")
[ -n "$notebook" ] && win_close "$notebook"

# EPS: Cancel in the options writes nothing, and no file of the name is there while they are asked.
save_as "$home/cancelled.eps" e
modal_wait "EPS Export"
[ -e "$home/cancelled.eps" ] && fail "a file is made while the EPS options are asked"
modal_click "EPS Export" "Cancel"
win_gone "^EPS Export$"
sleep 0.5
[ -e "$home/cancelled.eps" ] && fail "Cancel in the EPS options wrote a file"
# EPS: Return confirms the options. The Save As panel's kinds offer every format the program writes.
save_as "$home/room.eps" e
for kind in "Vornik documents" "Compressed Vornik documents" "Text geometry files" "STL files" \
            "Wavefront OBJ files" "GSI survey points" "EPS files" "Images of the view"; do
  awk -F'\t' -v k="$kind" '$1 == "test-hook modalpopup" && $2 == "Save the document as:" && index($3, k) == 1 { f = 1 }
                           END { exit !f }' "$home/log" || fail "the Save As panel offers no \"$kind\""
done
modal_wait "EPS Export"
win_focus "$modal"
keys Return
win_gone "^EPS Export$"
written "$home/room.eps" || fail "Return in the EPS options wrote no file"
head -c 23 "$home/room.eps" | grep -q '^%!PS-Adobe-3.0 EPSF-3.0' || fail "the EPS file has no EPS header"
gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sDEVICE=png16m -sOutputFile="$home/eps.png" "$home/room.eps" \
  >"$home/gs.log" 2>&1 || fail "Ghostscript refused the EPS file: $(cat "$home/gs.log")"
drawn=$(count_drawn "$home/eps.png" 0 0 600 842)
[ "$drawn" -gt 100 ] || fail "Ghostscript drew nothing of the room ($drawn pixels)"
# The drawing's box is in the header, where Ghostscript's crop and page layout programs read it.
header=$(sed -n '1,/^%%EndComments/p' "$home/room.eps" | tr -d '\r')
box=$(echo "$header" | grep -m1 "^%%BoundingBox:")
echo "EPS header box: $box / $(echo "$header" | grep -m1 "^%%HiResBoundingBox:")"
echo "$box" | grep -qE "^%%BoundingBox: 0 0 [1-9][0-9]* [1-9][0-9]*$" || fail "the EPS header gives no box: $box"
echo "$header" | grep -qE "^%%HiResBoundingBox: 0 0 [0-9.]+ [0-9.]+$" || fail "the EPS header gives no fine box"
grep -aq "(atend)" "$home/room.eps" && fail "the EPS box is still left to the end"
gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -sOutputFile="$home/eps-crop.png" "$home/room.eps" \
  >"$home/gs.log" 2>&1 || fail "Ghostscript refused to crop the EPS file: $(cat "$home/gs.log")"
read -r _ _ _ bw bh <<<"$box"
cropped=$(identify -format "%w %h" "$home/eps-crop.png")
echo "cropped to the box: $cropped"
read -r cw ch <<<"$cropped"
# Ghostscript takes the fine box, which the whole-point box rounds up.
[ $((bw - cw)) -ge 0 ] && [ $((bw - cw)) -le 1 ] && [ $((bh - ch)) -ge 0 ] && [ $((bh - ch)) -le 1 ] ||
  fail "Ghostscript cropped the EPS to $cropped, its box is $bw x $bh"

# The preview follows the header's comments: its size, depth and line count, each line a comment of hexadecimal
# grey levels, the walls drawn in it where Ghostscript draws them on the page it crops to the box.
preview=$(grep -a -m1 "^%%BeginPreview:" "$home/room.eps" | tr -d '\r')
echo "EPS preview: $preview"
read -r _ pw ph pd pl <<<"$preview"
[ "$pd" = 8 ] && [ "$pw" -ge 50 ] && [ "$ph" -ge 50 ] || fail "the EPS file has no preview of the view: '$preview'"
awk '/^%%EndComments/ { c = NR } /^%%BeginPreview:/ { p = NR } /^%%EndPreview/ { e = NR } /^%%BeginProlog/ { b = NR }
     END { exit !(c && p == c + 1 && e > p && b == e + 1) }' "$home/room.eps" ||
  fail "the preview is not between the header's comments and the prolog"
sed -n '/^%%BeginPreview:/,/^%%EndPreview/p' "$home/room.eps" | sed '1d;$d' >"$home/preview.hex"
[ "$(wc -l <"$home/preview.hex")" -eq "$pl" ] || fail "the preview has $(wc -l <"$home/preview.hex") lines, not $pl"
grep -qv '^% [0-9A-F]*$' "$home/preview.hex" && fail "a preview line is not a comment of hexadecimal digits"
# Its grey levels as a picture (0 is white in a preview): 255 less each level.
{ printf 'P5\n%s %s\n255\n' "$pw" "$ph"; sed 's/^% //' "$home/preview.hex" | tr -d '\n' | xxd -r -p; } >"$home/preview.pgm"
convert "$home/preview.pgm" -negate "$home/preview.png" || fail "the preview's levels do not make a $pw x $ph picture"
convert "$home/eps-crop.png" -resize "${pw}x${ph}!" -colorspace Gray "$home/page-small.png"
dark_preview=$(convert "$home/preview.png" -threshold 80% -negate -format "%[fx:mean*w*h]" info:)
dark_page=$(convert "$home/page-small.png" -threshold 80% -negate -format "%[fx:mean*w*h]" info:)
both=$(convert "$home/preview.png" "$home/page-small.png" -threshold 80% -negate -compose multiply -composite \
       -format "%[fx:mean*w*h]" info:)
echo "dark pixels: preview $dark_preview, page $dark_page, both $both"
awk -v a="$dark_preview" -v b="$dark_page" -v c="$both" 'BEGIN { exit !(a > 50 && b > 50 && c > 0.3 * a && c > 0.3 * b) }' ||
  fail "the preview does not show the walls where the page has them"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox "$home/room.eps" >"$home/bbox.log" 2>&1 ||
  fail "Ghostscript stopped on the file with its preview: $(cat "$home/bbox.log")"

# Without the preview (its box cleared by a click): the same drawing, no preview.
save_as "$home/bare.eps" e
modal_wait "EPS Export"
modal_click "EPS Export" "A preview picture.*"
sleep 0.3
modal_click "EPS Export" "Export"
win_gone "^EPS Export$"
written "$home/bare.eps" || fail "the EPS file without preview was not written"
grep -aq "^%%BeginPreview" "$home/bare.eps" && fail "the preview is written with its box cleared"
[ "$(sed '/^%%BeginPreview/,/^%%EndPreview/d' "$home/room.eps" | md5sum)" = "$(md5sum <"$home/bare.eps")" ] ||
  fail "the file without preview is not the same drawing"

# Image: Cancel writes nothing; Export writes the picture in the format shown (PNG).
save_as "$home/view" i
modal_wait "Image Export"
modal_click "Image Export" "Cancel"
win_gone "^Image Export$"
sleep 0.5
ls "$home"/view.* >/dev/null 2>&1 && fail "Cancel in the image options wrote a file"
save_as "$home/view" i
modal_wait "Image Export"
modal_click "Image Export" "Export"
win_gone "^Image Export$"
written "$home/view.png" || fail "Export in the image options wrote no picture"
size=$(identify -format "%w %h" "$home/view.png")
w=${size% *}
h=${size#* }
[ "$w" -gt 20 ] && [ "$h" -gt 20 ] || fail "the picture is $size pixels"
drawn=$(count_drawn "$home/view.png" 0 0 "$w" "$h")
[ "$drawn" -gt 40 ] || fail "the picture holds nothing of the room ($drawn pixels)"

# A name whose extension is another format's becomes the chosen format's name: a file of that name (view.png, just
# written) is replaced only once the user says so. Cancel keeps it as it was; OK writes the picture over it.
touch -d "1 hour ago" "$home/view.png"
before=$(md5sum <"$home/view.png")
replace_asked() {  # BUTTON
  save_as "$home/view.tif" i
  modal_wait "Image Export"
  modal_click "Image Export" "Export"
  win_gone "^Image Export$"
  modal_wait "vornik"
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: Save As — The file \"view.png\" already exists. Replace it? \[answered: $1\]" 30 ||
    fail "the question before view.png is replaced was not answered by $1: $(grep -a "^Alert:" "$home/log" | tail -1)"
  sleep 1
}
replace_asked Cancel
[ "$(md5sum <"$home/view.png")" = "$before" ] && [ -z "$(find "$home/view.png" -newermt "-10 minutes")" ] ||
  fail "Cancel replaced view.png"
ls "$home"/view.tif* >/dev/null 2>&1 && fail "Cancel wrote a picture under another name"
replace_asked OK
for _ in $(seq 1 50); do [ -n "$(find "$home/view.png" -newermt "-10 minutes")" ] && break; sleep 0.1; done
[ -n "$(find "$home/view.png" -newermt "-10 minutes")" ] || fail "OK did not write the picture over view.png"
[ "$(identify -format "%m" "$home/view.png")" = PNG ] || fail "view.png holds no PNG image after OK"

# The vector picture: the same options with their first choice, a PDF page that Ghostscript draws the room on.
save_as "$home/plan" i
modal_wait "Image Export"
modal_click "Image Export" "Vector picture.*"
sleep 0.3
modal_click "Image Export" "Export"
win_gone "^Image Export$"
written "$home/plan.pdf" || fail "the vector picture wrote no PDF file"
gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sDEVICE=png16m -sOutputFile="$home/plan.png" "$home/plan.pdf" \
  >"$home/gs.log" 2>&1 || fail "Ghostscript refused the vector picture: $(cat "$home/gs.log")"
size=$(identify -format "%w %h" "$home/plan.png")
drawn=$(count_drawn "$home/plan.png" 0 0 ${size% *} ${size#* })
[ "$drawn" -gt 40 ] || fail "the vector picture holds nothing of the room ($drawn pixels)"

# A JPEG picture named with either spelling of its extension keeps the name typed, neither doubled nor changed,
# and holds a JPEG image: the bitmap chosen again and JPEG picked in the format pop-up by its first letter.
for name in view.jpeg shot.jpg; do
  save_as "$home/$name" i
  modal_wait "Image Export"
  # The bitmap's radio button, clicked on its words: the middle of its row lies past their end.
  read -r bx by <<<"$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Image Export" && $3 ~ /^Bitmap/ { p = $5 } END { print p }' "$home/log")"
  [ -n "$bx" ] || fail "the image options offer no bitmap"
  click_at $((bx - 150)) "$by"
  sleep 0.3
  popup=$(awk -F'\t' '$1 == "test-hook modalpopup" && $2 == "Image Export" && $3 ~ /^JPEG/ { p = $5 } END { print p }' "$home/log")
  [ -n "$popup" ] || fail "the image options offer no JPEG"
  # shellcheck disable=SC2086
  click_at $popup
  sleep 0.3
  keys j Return
  sleep 0.3
  modal_click "Image Export" "Export"
  win_gone "^Image Export$"
  written "$home/$name" || fail "the JPEG picture named $name was not written under its name: $(cd "$home" && ls shot.* view.*)"
  [ "$(identify -format "%m" "$home/$name")" = JPEG ] || fail "$name holds no JPEG image: $(file "$home/$name")"
done
[ -e "$home/shot.jpeg" ] && fail "the name shot.jpg was changed to shot.jpeg"
ls "$home"/*.jpeg.* "$home"/*.jpg.* >/dev/null 2>&1 && fail "a JPEG picture's extension was doubled"

menu_item_enabled "File" "Quit" || fail "the program stayed modal after the exports"

# The anaglyph: red where only the first eye sees a wall, cyan where only the second does; it replaces the model
# in the drawing window, and Save writes it in the companion folder of the document.
shot "$home/before.png"
menu_choose "View" "Anaglyph and Stereo Pair.*"
modal_wait "Anaglyph and Stereo Pair"
modal_click "Anaglyph and Stereo Pair" "Show the Anaglyph"
shot_until '! compare -metric AE "$home/before.png" "$home/anaglyph.png" /dev/null 2>/dev/null' "$home/anaglyph.png"
compare -metric AE "$home/before.png" "$home/anaglyph.png" /dev/null 2>"$home/diff.txt" && \
  fail "the drawing window did not change when the anaglyph was shown"
modal_click "Anaglyph and Stereo Pair" "Save"
saved=""
for _ in $(seq 1 50); do
  saved=$(find "$home" -path "*/Relief (Anaglyphs_Stereo Pairs)/Anaglyph-000 (*cm-Color).png" | head -1)
  [ -n "$saved" ] && break
  sleep 0.1
done
[ -n "$saved" ] || fail "Save in the relief window wrote no picture"
size=$(identify -format "%w %h" "$saved")
red=$(count_colour "$saved" 0 0 ${size% *} ${size#* } 255 0 0 40)
cyan=$(count_colour "$saved" 0 0 ${size% *} ${size#* } 0 255 255 40)
[ "$red" -gt 3 ] && [ "$cyan" -gt 3 ] || fail "the saved anaglyph holds $red red and $cyan cyan pixels"
# The pictures of the two choices above their radio buttons: red and cyan glasses, the red lens on the chosen side.
radio_place() {  # the middle of a radio button of the relief window, "x y"
  awk -F'\t' -v b="$1" '$1 == "test-hook modalbutton" && $2 == "Anaglyph and Stereo Pair" && $3 == b { p = $5 }
                         END { print p }' "$home/log"
}
read -r lx ly <<<"$(radio_place "Red on the left eye")"
read -r rx ry <<<"$(radio_place "Red on the right eye")"
[ -n "$lx" ] && [ -n "$rx" ] || fail "the relief window's choices are not shown"
# Each picture is 56 pixels square, its middle 67 pixels left of its radio button's and 45 above.
shot "$home/relief.png"
picture_colours() {  # middle x y: "red-left red-right cyan-left cyan-right" pixel counts of the picture's halves
  local x=$(($1 - 67 - 24)) y=$(($2 - 45 - 24))
  echo "$(count_colour "$home/relief.png" $x $y 24 48 224 32 28 40) $(count_colour "$home/relief.png" $((x + 24)) $y 24 48 224 32 28 40)" \
       "$(count_colour "$home/relief.png" $x $y 24 48 24 196 216 40) $(count_colour "$home/relief.png" $((x + 24)) $y 24 48 24 196 216 40)"
}
read -r a b c e <<<"$(picture_colours "$lx" "$ly")"
echo "red-left picture: red $a | $b, cyan $c | $e"
[ "$a" -gt 50 ] && [ "$b" -lt 10 ] && [ "$e" -gt 50 ] && [ "$c" -lt 10 ] || fail "no picture of red on the left eye"
read -r a b c e <<<"$(picture_colours "$rx" "$ry")"
echo "red-right picture: red $a | $b, cyan $c | $e"
[ "$b" -gt 50 ] && [ "$a" -lt 10 ] && [ "$c" -gt 50 ] && [ "$e" -lt 10 ] || fail "no picture of red on the right eye"
# A click on the red-right picture chooses it: its radio button is checked in place of the other one, and the
# anaglyph is made again (another picture, saved as the next one).
click_at $((rx - 67)) $((ry - 45))
shot_until '[ "$(region_diff "$home/relief.png" "$home/relief-right.png" $((lx - 95)) $((ly - 10)) 20 20)" -gt 5 ] &&
            [ "$(region_diff "$home/relief.png" "$home/relief-right.png" $((rx - 95)) $((ry - 10)) 20 20)" -gt 5 ]' \
  "$home/relief-right.png"
# The radio buttons' round boxes: the left 20 pixels of each button.
changed_left=$(region_diff "$home/relief.png" "$home/relief-right.png" $((lx - 95)) $((ly - 10)) 20 20)
changed_right=$(region_diff "$home/relief.png" "$home/relief-right.png" $((rx - 95)) $((ry - 10)) 20 20)
echo "radio boxes changed by the click: left $changed_left, right $changed_right pixels"
[ "$changed_left" -gt 5 ] && [ "$changed_right" -gt 5 ] || fail "the picture's click did not check its radio button"
modal_click "Anaglyph and Stereo Pair" "Save"
swapped=""
for _ in $(seq 1 50); do
  swapped=$(find "$home" -path "*/Relief (Anaglyphs_Stereo Pairs)/Anaglyph-*.png" ! -path "$saved" | head -1)
  [ -n "$swapped" ] && break
  sleep 0.1
done
[ -n "$swapped" ] || fail "the anaglyph chosen by its picture was not saved"
other=$(compare -metric AE "$saved" "$swapped" /dev/null 2>&1 || true)
echo "the anaglyph with red on the right differs in $other pixels"
[ "${other%% *}" -gt 20 ] 2>/dev/null || fail "the anaglyph is the same with red on the right ($other)"
# The relief's folder made a read-only disk (a small file system mounted over it, which needs root; left out
# otherwise): Save says that the picture could not be saved, by an alert answered by OK, writes nothing there, and
# the relief window stays.
if [ "$(id -u)" = 0 ]; then
  folder=$(dirname "$saved")
  mount_tmpfs "$folder" size=64k,ro
  closed=$(modal_closed_count "Anaglyph and Stereo Pair")
  modal_click "Anaglyph and Stereo Pair" "Save"
  modal_wait "vornik"
  waitlog "^Alert shown: “Anaglyph-[0-9]* (.*)\.png” could not be saved: the disk is read-only\." 50 ||
    fail "the relief's failed save was not said"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  [ -z "$(ls -A "$folder")" ] || fail "the relief was written into the read-only folder: $(ls -A "$folder")"
  [ "$(modal_closed_count "Anaglyph and Stereo Pair")" = "$closed" ] || fail "the failed save closed the relief window"
fi
modal_click "Anaglyph and Stereo Pair" "Close"
win_gone "^Anaglyph and Stereo Pair$"
menu_item_enabled "File" "Quit" || fail "the program stayed held after the relief window closed"
# Exports into a full disk (a small file system mounted and filled, which needs root; left out otherwise): each
# says that its file could not be written because the disk is full, by an alert answered by a click, and leaves
# nothing there (an OBJ file no colour table beside it).
full_disk_export() {  # name, first letter of the kind, title of the kind's options ("" none), a choice there
  save_as "$full/$1" "$2"
  if [ -n "$3" ]; then
    modal_wait "$3"
    if [ -n "${4:-}" ]; then
      # A radio button takes a click on its round box or its text, not on the blank beyond them: the box, near
      # the dialog's left side, at the height of the button's middle.
      read -r dx _ _ _ <<<"$(win_geometry "$modal")"
      by=$(awk -F'\t' -v t="$3" -v b="$4" '$1 == "test-hook modalbutton" && $2 == t && $3 ~ "^" b "$" { p = $5 }
                                             END { split(p, a, " "); print a[2] }' "$home/log")
      click_at $((dx + 28)) "$by"
      sleep 0.3
    fi
    modal_click "$3" "Export"
  fi
  modal_wait "vornik"
  waitlog "^Alert shown: “$1” could not be written: the disk is full\." 50 ||
    fail "the export into a full disk was not told: $(grep -a '^Alert shown: ' "$home/log" | tail -1)"
  modal_click "vornik" "Cancel"
  modal_closed "vornik"
  [ "$(ls -A "$full")" = filler ] || fail "the failed export left files on the full disk: $(ls -A "$full")"
}
if [ "$(id -u)" = 0 ]; then
  full=$home/full
  mount_tmpfs "$full" size=64k
  dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
  full_disk_export room.stl s ""
  full_disk_export room.gsi g ""
  full_disk_export room.png i "Image Export" "Bitmap.*"
  full_disk_export sheet.pdf i "Image Export" "Vector picture.*"
fi
# STL of a model whose facet has its four nodes on one line: the export stops and says so in words, and writes
# nothing.
printf 'TEXTVRK1\rL0\t4\r1\t0\t0\t0\t*\t*\t*\t*\r2\t1\t0\t0\t*\t*\t*\t*\r3\t2\t0\t0\t*\t*\t*\t*\r4\t3\t0\t0\t*\t*\t*\t*\rF0\t1\r1\t3\t4\t1\t2\t3\t4\r\032' \
  >"$home/line.txt"
win_focus "$main"
keys ctrl+o
modal_after_save_question "Open.*"
panel "Open.*" "$home/line.txt"
waitlog "^Opened $home/line.txt" 100 || fail "the model of a flat facet was not opened"
save_as "$home/line.stl" s
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
waitlog "^Alert: A facet of the layer “.*” cannot be cut into triangles (its nodes may lie on one line)\. — The STL file was not written\..*answered: OK" 50 ||
  fail "the facet that cannot be cut into triangles was not told: $(grep -a '^Alert: ' "$home/log" | tail -1)"
sleep 1
[ -e "$home/line.stl" ] && fail "the stopped STL export wrote a file"
[ "$(id -u)" = 0 ] && full_disk_export line.obj w "OBJ Export"

# An export does not save the document: Quit asks, and Don't Save quits.
win_focus "$main"
keys ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit

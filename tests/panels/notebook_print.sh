#!/usr/bin/env bash
# Under a virtual display with a window manager, as a user does it: the notebook is shown from the Window menu, a
# notebook file (a bold title, a picture and a hundred numbered lines) is loaded into it from its contextual menu,
# and the contextual menu's "Print the pane..." goes through the page set-up and the print dialog, both answered by
# their buttons, into a PDF file. The file holds the pane's text as text (pdftotext finds the title and the first and
# last lines, in their order), over the pages the text fills (pdfinfo: more than one A4 page) with the picture
# (pdfimages). Cancelled in the print dialog, nothing is written. Printed onto a full disk, the print says in words that
# it failed, by an alert answered by a click on OK, and leaves no part of a file.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool xwininfo openbox pdftotext pdfinfo pdfimages; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
cp "$(dirname "$0")/../data/notebooks/site-notes.nbook" "$home/" || fail "no fixture"
# The user's documents folder, where the print dialog proposes the file, is in the test's home.
export HOME=$home
mkdir -p "$home/Documents"
wm_start
app_start layer-window
book=$(win_find "^Notebook$")
if [ -z "$book" ]; then
  menu_choose "Window" "Notebook"
  book=$(win_wait "^Notebook$")
fi
read -r bx by bw bh < <(win_geometry "$book")
px=$((bx + bw / 2)) py=$((by + bh / 3))
click_at "$px" "$py" 3
popup_choose "Notebook" "Load a notebook\.\.\."
panel ".*" "$home/site-notes.nbook"
waitlog "test-hook shownpane [12] .*The last line" 50 || fail "the notebook file was not loaded"

print_pane() {  # the print dialog's button, file
  click_at "$px" "$py" 3
  popup_choose "Notebook" "Print the pane\.\.\."
  modal_wait "Page Setup"
  modal_click "Page Setup" "OK"
  modal_closed "Page Setup"
  modal_wait "Print"
  sleep 0.5
  modal_click "Print" "$1"
  modal_closed "Print"
}
print_pane Print "$home/Documents/Notebook.pdf"
for _ in $(seq 1 80); do [ -s "$home/Documents/Notebook.pdf" ] && break; sleep 0.1; done
[ -s "$home/Documents/Notebook.pdf" ] || fail "the pane was not printed into the proposed file"
pages=$(pdfinfo "$home/Documents/Notebook.pdf" | awk '/^Pages:/ { print $2 }')
size=$(pdfinfo "$home/Documents/Notebook.pdf" | awk -F': *' '/^Page size:/ { print $2 }')
echo "printed: $pages pages of $size"
[ "$pages" -ge 2 ] || fail "the hundred lines fill $pages page(s)"
case "$size" in 595.* | 595\ *) ;; *) fail "the pages are not A4: $size" ;; esac
pdftotext -layout "$home/Documents/Notebook.pdf" "$home/text.txt"
order=$(grep -n "Site visit notes\|Line 001 of the notebook\|Line 100 of the notebook\|The last line" "$home/text.txt" | cut -d: -f1 | tr '\n' ' ')
echo "title, first, hundredth and last lines on text lines $order"
[ "$(echo "$order" | wc -w)" -eq 4 ] || fail "the print does not hold the pane's text: $(head -5 "$home/text.txt")"
echo "$order" | awk '{ for (i = 2; i <= NF; i++) if ($i <= $(i - 1)) exit 1 }' || fail "the lines are out of order: $order"
# Every line once: none lost at the page break, none printed twice.
lines=$(grep -c "of the notebook, written on the site" "$home/text.txt")
[ "$lines" -eq 100 ] || fail "$lines numbered lines printed, not 100"
pdftotext -f 1 -l 1 "$home/Documents/Notebook.pdf" - | grep -q "Site visit notes" || fail "the title is not on the first page"
pdftotext -f "$pages" -l "$pages" "$home/Documents/Notebook.pdf" - | grep -q "The last line" || fail "the last line is not on the last page"
pdfimages -list "$home/Documents/Notebook.pdf" >"$home/images"
pictures=$(awk 'NR > 2 && $4 == 48 && $5 == 48 { n++ } END { print n + 0 }' "$home/images")
[ "$pictures" -eq 1 ] || { cat "$home/images"; fail "the pane's picture is not printed once ($pictures)"; }

# Cancelled in the print dialog: nothing is written.
rm -f "$home/Documents/Notebook.pdf"
print_pane Cancel
sleep 1
[ -e "$home/Documents/Notebook.pdf" ] && fail "a cancelled print wrote the file"
app_running || fail "the program ended"

# Printed onto a full disk (a small file system mounted here, which needs root): the printing says that it failed,
# the alert takes a click on OK, and no part of a file is left.
if [ "$(id -u)" = 0 ]; then
  mount_tmpfs "$home/Documents" size=64k
  dd if=/dev/zero of="$home/Documents/filler" bs=4k 2>/dev/null
  print_pane Print
  modal_wait "vornik"
  waitlog "^test-hook modaltext	.*Vornik	The notebook was not printed: the printing failed before its end\.	" 50 ||
    fail "the failed print was not said in words: $(grep -a "^test-hook modaltext	.*Vornik	" "$home/log" | tail -1)"
  modal_click "vornik" "OK"
  modal_closed "vornik"
  waitlog "^Alert: .*The notebook was not printed.*answered: OK" 50 || fail "the failed print's alert was not answered by OK"
  [ "$(ls -A "$home/Documents")" = filler ] || fail "the failed print left a file: $(ls -A "$home/Documents")"
  app_running || fail "the program ended after the failed print"
fi
kill -9 "$pid"
echo "the notebook prints its pane through the page set-up and the print dialog"

#!/usr/bin/env bash
# The palette editor, the notebook and the line-style bar in the running program, opened from their menu items under a virtual
# display: a screenshot of each is checked (the editor's grid of colours, the notebook's pane with this run's
# stamp, the line-style bar's colour swatch), the editor closes with Return, and what is typed into the general
# pane is in the general notebook saved at quit.
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; cat "$home/log"; exit 1; }
shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
waitwin() {  # name, tries of 0.1 s, windows of that name shown before (the quick-dialogs bar carries a title of
             # its own that may be the same): the new window's id
  for _ in $(seq 1 "$2"); do
    w=$(shown "$1" | grep -vxF "${3:-none}" | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
# The pixels of a part of the screenshot whose colour is saturated (not grey, white or black).
coloured() {
  convert "$1" -crop "$2" +repage -colorspace HSL -channel G -separate +channel -threshold 25% \
    -format "%[fx:round(w*h*mean)]" info:
}

"$exe" 2>"$home/log" &
pid=$!
for _ in $(seq 1 200); do grep -q "Main window shown" "$home/log" && break; sleep 0.1; done
grep -q "Main window shown" "$home/log" || fail "no main window"
sleep 1
main=$(xdotool search --onlyvisible --name "vornik" | head -1)
[ -n "$main" ] || fail "no main window found"
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 0.3

# Render > Palettes...
before=$(shown "Palettes")
xdotool key alt+n
sleep 0.5
xdotool key p
editor=$(waitwin "Palettes" 50 "$before") || fail "the palette editor did not open"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$editor")"
import -window root "$home/editor.png" || fail "no screenshot"
cp "$home/editor.png" "${SHOT_DIR:-$home}/palette-editor.png" 2>/dev/null
# The grid (181 pixels square, 224 pixels in) is full of colours; the list beside it is not.
grid=$(coloured "$home/editor.png" "181x181+$((X + 224))+$((Y + 12))")
list=$(coloured "$home/editor.png" "180x60+$((X + 20))+$((Y + 120))")
echo "palette editor: grid $grid coloured pixels, list $list"
[ "$grid" -gt 8000 ] || fail "the editor shows no grid of colours ($grid)"
[ "$list" -lt 200 ] || fail "colours where the list of palettes is ($list)"
xdotool windowfocus "$editor" 2>/dev/null
xdotool key Return
for _ in $(seq 1 50); do shown "Palettes" | grep -qxF "$editor" || break; sleep 0.1; done
shown "Palettes" | grep -qxF "$editor" && fail "the palette editor did not close"

# Window > Notebook
xdotool windowfocus "$main" 2>/dev/null
sleep 0.3
xdotool key alt+w
sleep 0.5
xdotool key n
book=$(waitwin "Notebook" 50) || fail "the notebook did not open"
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$book")"
import -window root "$home/book.png" || fail "no screenshot"
cp "$home/book.png" "${SHOT_DIR:-$home}/notebook.png" 2>/dev/null
# The general pane's background (a light yellow) fills the pane, and its text (the start-up stamp) is dark.
pane="480x280+$((X + 16))+$((Y + 70))"
yellow=$(convert "$home/book.png" -crop "$pane" +repage -fx "(r>0.95 && g>0.9 && g<0.98 && b>0.7 && b<0.85)" \
  -format "%[fx:round(w*h*mean)]" info:)
dark=$(convert "$home/book.png" -crop "$pane" +repage -colorspace Gray -threshold 40% -negate \
  -format "%[fx:round(w*h*mean)]" info:)
echo "notebook: $yellow background pixels, $dark text pixels"
[ "$yellow" -gt 50000 ] || fail "the general pane's background is not shown ($yellow)"
[ "$dark" -gt 150 ] || fail "no text in the general pane ($dark)"
# Typing into the general pane: what is typed is kept in the general notebook when the program quits.
xdotool mousemove --window "$book" 200 250
sleep 0.2
xdotool click 1
sleep 0.2
xdotool key ctrl+End
xdotool type --delay 30 "typed note"
sleep 0.3

# Window > Line style: the bar shows the current style, its colour swatch in the style's colour.
xdotool windowfocus "$main" 2>/dev/null
sleep 0.3
xdotool key alt+w
sleep 0.5
xdotool key y
bar=$(waitwin "Line Style" 50) || fail "the line-style bar did not open"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$bar")"
import -window root "$home/bar.png" || fail "no screenshot"
cp "$home/bar.png" "${SHOT_DIR:-$home}/linestyle.png" 2>/dev/null
# A new set-up draws in light grey (palette entry 9, 192 192 192): the swatch shows it, not the bar's own grey.
swatch=$(convert "$home/bar.png" -crop "26x20+$((X + 10))+$((Y + 10))" +repage -fill black -fuzz 3% +opaque "rgb(192,192,192)" \
  -fill white -opaque "rgb(192,192,192)" -colorspace gray -format "%[fx:round(w*h*mean)]" info:)
echo "line-style bar: swatch $swatch pixels of the current colour"
[ "$swatch" -gt 300 ] || fail "the line-style bar's swatch does not show the current colour ($swatch)"
xdotool windowfocus "$main" 2>/dev/null
sleep 0.2
xdotool key ctrl+q
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "Ctrl+Q did not quit"
wait $pid 2>/dev/null
pid=""
saved="$XDG_DATA_HOME/vornik/NoteBook.nbook"
[ -f "$saved" ] || fail "the general notebook was not saved at quit"
# The text as the file holds it: UTF-16, big-endian.
printf 'typed note' | iconv -f ASCII -t UTF-16BE >"$home/typed.bin"
python3 -c "import sys; sys.exit(0 if open(sys.argv[2],'rb').read() in open(sys.argv[1],'rb').read() else 1)" \
  "$saved" "$home/typed.bin" || fail "what was typed is not in the general notebook"
echo "vornik: the palette editor, the notebook and the line-style bar open from their menus and show their contents"

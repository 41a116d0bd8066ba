# Sourced by the light sources' session tests (after tests/lib/desktop.sh): the steps both the dialog's and the
# bar's pencil colour take with the pointer. $sx, $sy: the colour control's top left corner on the screen.
for tool in xdotool openbox convert; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
strings="$(dirname "$0")/../../resources/strings/Localizable.strings"
text_of() { awk -F'\t' -v n="$1" '$1 == n { print $2 }' "$strings"; }

# The last line the hook logged for the window under test ($shown_of: "lights dialog" or "lights bar"), and the
# wait for one that matches.
shown() { grep "^test-hook $shown_of: " "$home/log" | tail -1; }
wait_shown() {  # PATTERN WHAT-FAILED
  for _ in $(seq 1 60); do shown | grep -q -- "$1" && return 0; sleep 0.1; done
  fail "$2: $(shown)"
}
content() { shown | sed 's/.* content //' | tr ',' ' '; }

# Two boxes seen from the top, drawn shaded by the fast sort with their edges in the pencil's colour, the live
# preview on.
open_two_boxes() {
  cp "$(dirname "$0")/../data/documents/two-boxes.vrxx" "$home/"
  app_start lights "$home/two-boxes.vrxx"
  menu_choose "Render" "=srap"
}

# The pointer at each OFFSET from the control's left edge (at LEFT, Y in WINDOW) shows its CURSOR; at RIGHT, beside
# the control, the arrow comes back.
cursor_steps() {  # WINDOW LEFT Y RIGHT OFFSET:CURSOR…
  local window=$1 left=$2 y=$3 right=$4 at
  shift 4
  for at in "$@"; do
    xdotool mousemove --window "$window" $((left + ${at%%:*})) "$y"
    wait_shown " cursor cursors/${at#*:}.png " "the pointer at ${at%%:*} of the control did not show ${at#*:}"
  done
  xdotool mousemove --window "$window" "$right" "$y"
  wait_shown " cursor arrow " "the arrow did not come back beside the control"
}

# The control's colour, read in a screenshot at its left end (the palette opens right of the pointer).
swatch() { shot "$home/swatch.png"; pixel "$home/swatch.png" $((sx + 6)) $((sy + 11)); }
wait_swatch() {  # R,G,B WHAT-FAILED
  local now
  for _ in $(seq 1 30); do now=$(swatch); [ "$now" = "$1" ] && return 0; sleep 0.2; done
  fail "$2: the control shows $now"
}

# The control at X, Y of the content of the window under test: $sx, $sy on the screen (the content at $cx, $cy);
# it shows the document's black.
find_swatch() {  # X Y
  read -r cx cy <<<"$(content)"
  sx=$((cx + $1)); sy=$((cy + $2))
  wait_swatch 0,0,0 "the control does not show the document's black pencil"
}
# The pixels of a colour in the view, in the part of the screen right of $view_left and above $view_bottom (beside
# the window under test and above where the palette opens).
in_view() {  # R G B
  shot "$home/view.png"
  count_colour "$home/view.png" "$view_left" 150 $((1450 - view_left)) $((view_bottom - 150)) "$1" "$2" "$3" 60
}

# The palette's cells as shown last: the screen middle of one, and its colour.
cell() { grep -P "^test-hook palettecell\t$1\t" "$home/log" | tail -1 | cut -f4; }
colour_of() { grep -P "^test-hook palettecell\t$1\t" "$home/log" | tail -1 | cut -f3 | tr ' ' ','; }
# The first entry of a colour ("R G B") in the palette shown last.
entry_of() { grep -P "^test-hook palettecell\t[0-9]+\t$1\t" "$home/log" | tail -256 | head -1 | cut -f2; }

# A click at X Y of WINDOW opens the colour picker, headed by the string table's prompt; green typed in its HTML
# field and OK make the pencil's colour.
picker_steps() {  # WINDOW X Y
  local prompt
  prompt=$(text_of 418)
  win_click "$1" "$2" "$3"
  modal_wait "$prompt"
  # The field of the colour's HTML form, by its label's key.
  grep -qP "^test-hook modaltext\t$prompt\t&HTML:" "$home/log" || fail "the colour picker shows no HTML field"
  keys alt+h ctrl+a
  xdotool type --delay 30 '#00ff00'
  modal_click "$prompt" "OK"
  modal_closed "$prompt"
  wait_swatch 0,255,0 "the colour chosen in the picker is not the pencil's"
  echo "a click at $2 opened the colour picker \"$prompt\"; its green became the pencil's colour"
}

# A click at X Y of WINDOW opens the palette.
open_palette() {  # WINDOW X Y
  local before
  before=$(grep -c "^test-hook paletteshown" "$home/log")
  win_click "$1" "$2" "$3"
  modal_wait "Palette"
  wait_until '[ "$(grep -c "^test-hook paletteshown" "$home/log")" -gt '"$before"' ]' 30 ||
    fail "the palette showed no cells"
  sleep 0.3
}

# The palette opened by a click at X Y of WINDOW: its magenta entry hovered shows in the control and, as the edges'
# colour, in the view (in_view R G B counts a colour's pixels there), until Escape gives the control the colour
# R,G,B back (while_hovered, when the test defines it, checks more while the entry is hovered); opened again, its red entry clicked becomes the pencil's colour, left in $picked.
palette_steps() {  # WINDOW X Y R,G,B
  local magenta red x y edges left
  open_palette "$1" "$2" "$3"
  magenta=$(entry_of "255 0 255")
  [ -n "$magenta" ] || fail "the palette has no magenta entry"
  read -r x y <<<"$(cell "$magenta")"
  xdotool mousemove $((x - 1)) "$y"; sleep 0.2; xdotool mousemove "$x" "$y"
  wait_swatch 255,0,255 "the hovered entry $magenta is not shown in the control"
  edges=$(in_view 255 0 255)
  [ "$edges" -gt 100 ] || fail "the hovered entry $magenta is not shown in the view's edges ($edges pixels)"
  if declare -F while_hovered >/dev/null; then while_hovered; fi
  keys Escape
  modal_closed "Palette"
  wait_swatch "$4" "the palette closed without a choice did not give the control its colour back"
  left=$(in_view 255 0 255)
  [ "$left" -eq 0 ] || fail "the view kept the hovered entry's colour after the palette closed ($left pixels)"
  echo "the palette's hovered entry $magenta showed in the control and in $edges pixels of the view's edges;" \
    "Escape put $4 back"
  open_palette "$1" "$2" "$3"
  red=$(entry_of "255 0 0")
  [ -n "$red" ] || fail "the palette has no red entry"
  read -r x y <<<"$(cell "$red")"
  xdotool mousemove $((x - 1)) "$y"; sleep 0.2
  click_at "$x" "$y"
  modal_closed "Palette"
  picked=$(colour_of "$red")
  wait_swatch "$picked" "the entry $red clicked in the palette is not the pencil's colour"
  echo "a click at $2 opened the palette; entry $red clicked became the pencil's colour $picked"
}

#!/usr/bin/env bash
# Folding windows to their title bars in the running program under a window manager that folds a window on a
# double click of its title bar: the dimension palette folds to a strip 234 wide centred on where it was and comes
# back whole; the layer browser is
# narrowed to a column of that width at its full height (never left folded, not resizable meanwhile) and widened
# back; the display settings become a pilot strip and come back whole, centred on it. The stamp is reduced to its
# title bar (no wider than the strip) and given back; the drawing window collapses with its frame to a strip and is
# restored at its place and size.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

# The frame's width: the content's and the window manager's sides.
frame_width() {
  local x y w h sides
  read -r x y w h <<<"$(win_geometry "$1")"
  sides=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\),.*/\1 + \2/p')
  echo $((w + sides))
}
centre() { local x y w h; read -r x y w h <<<"$(win_geometry "$1")"; echo $((x + w / 2)); }
# Waits until the window is folded (1) or not (0) and its frame is that wide.
wait_form() {   # window folded width what
  for _ in $(seq 1 100); do
    if { [ "$2" = 1 ] && win_folded "$1"; } || { [ "$2" = 0 ] && ! win_folded "$1"; }; then
      [ "$(frame_width "$1")" = "$3" ] && return 0
    fi
    sleep 0.1
  done
  fail "$4 (folded: $(win_folded "$1" && echo yes || echo no), frame $(frame_width "$1") wide, not $3)"
}
# A strip of the folded width, centred (within a pixel) where the whole window was.
check_strip() {   # window folded whole-geometry what
  wait_form "$1" "$2" 234 "$4 is not a strip 234 wide"
  local x y w h c
  read -r x y w h <<<"$3"
  c=$(centre "$1")
  [ $((c - (x + w / 2))) -le 1 ] && [ $(((x + w / 2) - c)) -le 1 ] ||
    fail "$4 is not centred where it was (middle $c, was $((x + w / 2)))"
}
# The whole window back: the same place and size.
check_whole() {   # window whole-geometry frame-width what
  wait_form "$1" 0 "$3" "$4 did not come back whole"
  local now
  now=$(win_geometry "$1")
  [ "$now" = "$2" ] || fail "$4 came back at $now, not $2"
}
# Folded to a strip by a double click on its title bar and back whole by another.
fold_and_back() {   # window what
  local whole wide
  whole=$(win_geometry "$1")
  wide=$(frame_width "$1")
  win_title_double_click "$1"
  check_strip "$1" 1 "$whole" "$2 folded"
  echo "$2: $whole, folded to a strip at $(win_geometry "$1")"
  win_title_double_click "$1"
  check_whole "$1" "$whole" "$wide" "$2"
}
fixed_size() {   # true when the window manager is told the window's least and greatest sizes are its size
  local hints w h
  read -r _ _ w h <<<"$(win_geometry "$1")"
  hints=$(xprop -id "$1" WM_NORMAL_HINTS)
  echo "$hints" | grep -q "minimum size: $w by $h" && echo "$hints" | grep -q "maximum size: $w by $h"
}

wm_start fold
app_start menus
# ---- The dimension palette: folded and unfolded.
menu_choose "Dimensions" "Dimension Palette"
palette=$(win_wait "^Dimension Palette$" 50)
sleep 0.5
fold_and_back "$palette" "the dimension palette"

# ---- The stamp (shown from the start): reduced to its title bar, no longer than the strip, and given back.
stamp=$(win_wait "^Stamp$" 50)
whole=$(win_geometry "$stamp")
wide=$(frame_width "$stamp")
short=$wide; [ "$short" -gt 234 ] && short=234
win_title_double_click "$stamp"
wait_form "$stamp" 1 "$short" "the stamp is not reduced to its title bar $short wide"
echo "stamp: $whole, reduced to $(win_geometry "$stamp")"
win_title_double_click "$stamp"
check_whole "$stamp" "$whole" "$wide" "the stamp"

# ---- The drawing window: its frame folded to a strip and restored, the drawing again at its size.
fold_and_back "$main" "the drawing window"


# ---- The layer browser: narrowed and widened, never left folded.
menu_choose "Layers" "Layer Browser"
browser=$(win_wait "^Layer Browser$" 50)
whole=$(win_geometry "$browser")
wide=$(frame_width "$browser")
read -r _ top _ height <<<"$whole"
fixed_size "$browser" && fail "the layer browser is not resizable at first"
win_title_double_click "$browser"
check_strip "$browser" 0 "$whole" "the layer browser narrowed"
read -r _ y _ h <<<"$(win_geometry "$browser")"
[ "$y $h" = "$top $height" ] || fail "the narrowed layer browser is not at its top and height ($y $h, not $top $height)"
fixed_size "$browser" || fail "the narrowed layer browser stays resizable"
echo "layer browser: $whole, narrowed to $(win_geometry "$browser")"
win_title_double_click "$browser"
check_whole "$browser" "$whole" "$wide" "the layer browser"
fixed_size "$browser" && fail "the widened layer browser is not resizable"
win_close_until_gone "^Layer Browser$" "$browser"

menu_choose "Render" "=opgl"

# ---- The display settings: the pilot strip and back.
menu_choose "Render" "Display Engine Settings.*"
modal_wait "Display settings"
settings=$(win_wait "^Display settings$")
fold_and_back "$settings" "the display settings"
# Whole again, the window answers: Close ends it.
modal_click "Display settings" "Close"
win_gone "^Display settings$"

# A window of the toolkit's own (the Open panel) folds and unfolds as any other, and the program goes on.
win_focus "$main"
keys ctrl+o
open_panel=$(win_wait "^Open" 50)
sleep 0.3
win_title_double_click "$open_panel"
for _ in $(seq 1 50); do win_folded "$open_panel" && break; sleep 0.1; done
win_folded "$open_panel" || fail "the Open panel did not fold"
sleep 0.3
app_running || fail "the program ended when the Open panel was folded"
win_title_double_click "$open_panel"
for _ in $(seq 1 50); do win_folded "$open_panel" || break; sleep 0.1; done
win_folded "$open_panel" && fail "the Open panel did not unfold"
key_until_gone "^Open" "$open_panel" Escape
app_running || fail "the program ended after the Open panel"

app_quit
echo "PASS"

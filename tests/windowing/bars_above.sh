#!/usr/bin/env bash
# The toolbars, dialog bars, palettes and the status bar belong to the main window and stay above it in the running
# program: under a window manager after a dialog was opened and closed, after clicks on the main window's title bar
# and its drawing area and after a raise of the main window; without a window manager after the program itself
# raises its main window (Escape, Ctrl+Z). Each bar's place on the screen is compared with the screenshot taken at
# start. Then a floating toolbar moved out of the main window comes back inside by "Bring the Toolbars on Screen".
. "$(dirname "$0")/../lib/desktop.sh" "$1"

# Every shown bar's place, "name left top width height", from the program's last report.
places() {
  grep "^test-hook now toolbar \|^test-hook now bar .* shown \|^test-hook now statusbar shown " "$home/log" |
    awk '{ if ($3 == "toolbar") { n = $4; l = $6; t = $7; r = $8; b = $9 }
           else if ($3 == "bar") { n = "bar" $4; l = $6; t = $7; r = $8; b = $9 }
           else { n = "statusbar"; l = $5; t = $6; r = $7; b = $8 }
           p[n] = l " " t " " (r - l) " " (b - t) }
         END { for (n in p) print n, p[n] }'
}
# The first bar that does not show on the screenshot as it did on the first one (nothing when all do), after
# what happened; sets $shown_bars.
bars_fault() {  # screenshot, what happened
  local name x y w h d
  shown_bars=0
  while read -r name x y w h; do
    [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || continue
    if [ "$name" = statusbar ]; then
      # Its first pane shows the help of what the pointer is over: its pale yellow panes are what must stay.
      local before after
      before=$(count_colour "$home/start.png" "$x" "$y" "$w" "$h" 255 255 140)
      after=$(count_colour "$1" "$x" "$y" "$w" "$h" 255 255 140)
      [ $((after * 10)) -ge $((before * 8)) ] && [ "$before" -gt 1000 ] ||
        { echo "the status bar is no longer on the screen after $2 ($after pale yellow pixels, $before at start)"; return; }
    else
      d=$(region_diff "$home/start.png" "$1" "$x" "$y" "$w" "$h")
      [ $((d * 100)) -le $((w * h * 15)) ] ||
        { echo "the $name bar is no longer on the screen after $2 ($d of $((w * h)) pixels changed)"; return; }
    fi
    shown_bars=$((shown_bars + 1))
  done < <(places)
}
# Every bar still shows on a screenshot taken into FILE as it did on the first one, once the program has put them
# back above the main window (late on a loaded machine).
all_shown() {  # screenshot, what happened
  local fault picture=$1 what=$2
  shot_until '[ -z "$(bars_fault "$picture" "$what")" ]' "$1"
  fault=$(bars_fault "$1" "$2")
  [ -z "$fault" ] || fail "$fault"
  bars_fault "$1" "$2" >/dev/null
  [ "$shown_bars" -ge 7 ] || fail "only $shown_bars bars were reported"
  echo "$shown_bars bars still shown after $2"
}

wm_start
app_start bars
waitlog "test-hook reported" || fail "no report of the bars"
# The bars as they are first drawn.
shot_steady "$home/start.png" 0 0 1600 1200
places

# A dialog opened and closed.
menu_choose "Help" "=habo"
modal_wait "About Vornik"
modal_click "About Vornik" "OK"
win_gone "^About Vornik$"
all_shown "$home/dialog.png" "the about box"

# Clicks on the main window's title bar and on its drawing area, then a raise of the main window.
eval "$(xdotool getwindowgeometry --shell "$main")"
click_at $((X + WIDTH / 2)) $((Y - 8))
click_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool windowraise "$main"
all_shown "$home/raised.png" "clicks on the main window and its raise"

# The view toolbar pulled by its last button into the drawing area floats; moved by its title bar beyond the main
# window's right edge, "Bring the Toolbars on Screen" puts it back inside.
set -- $(grep "^test-hook now toolbar View " "$home/log" | tail -1 | cut -d' ' -f6-9)
xdotool mousemove $(($3 - 12)) $(($2 + 12)) mousedown 1
sleep 0.2
for i in $(seq 1 20); do xdotool mousemove $(($3 - 12 + 20 * i)) $(($2 + 12 + 15 * i)); sleep 0.04; done
sleep 0.3
xdotool mouseup 1
waitlog "^test-hook now toolbar View .* floating " 50 || fail "the view toolbar did not float"
set -- $(grep "^test-hook now toolbar View " "$home/log" | tail -1 | cut -d' ' -f6-9)
eval "$(xdotool getwindowgeometry --shell "$main")"
right=$((X + WIDTH))
# By its title bar, 10 pixels above its content.
from_x=$((($1 + $3) / 2)) from_y=$(($2 - 10))
to_x=$((right + 20)) to_y=$((from_y + 40))
xdotool mousemove $from_x $from_y mousedown 1
sleep 0.2
for i in $(seq 1 20); do xdotool mousemove $((from_x + (to_x - from_x) * i / 20)) $((from_y + (to_y - from_y) * i / 20)); sleep 0.04; done
sleep 0.3
xdotool mouseup 1
sleep 1
set -- $(grep "^test-hook now toolbar View " "$home/log" | tail -1 | cut -d' ' -f6-9)
[ "$3" -gt "$right" ] || fail "the floating toolbar was not moved beyond the main window ($*)"
menu_choose "Window" "=tCdr"
sleep 1
set -- $(grep "^test-hook now toolbar View " "$home/log" | tail -1 | cut -d' ' -f6-9)
[ "$3" -le "$right" ] || fail "Bring the Toolbars on Screen left the toolbar outside the main window ($*, right edge $right)"
echo "the floating toolbar came back to $*"
app_quit

# Without a window manager: the program raises its main window after Escape and Ctrl+Z in the drawing area.
kill "$wm"
wait "$wm" 2>/dev/null
wm=""
: >"$home/log"
app_start bars
waitlog "test-hook reported" || fail "no report of the bars"
# The bars as they are first drawn.
shot_steady "$home/start.png" 0 0 1600 1200
eval "$(xdotool getwindowgeometry --shell "$main")"
click_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
keys Escape ctrl+z
all_shown "$home/bare.png" "Escape and Ctrl+Z without a window manager"
app_quit
echo "the bars stayed above the main window"

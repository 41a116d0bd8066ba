# Sourced by the scripts that run vornik with the "tools" test hook, after desktop.sh has started it
# (`app_start tools`): reads the hook's reference points and gives
#
#   sx X, sy Y       the screen place of a model point of the top view (the hook logs where (0, 0) and (1, 1) are)
#   $dl $dt $dr $db  the drawing's bounds on screen
#   state            the hook's last state line (the running tool, undo, the current layer's counts)
#   point_at X Y     the pointer brought to a model point with a small wiggle, so that the snap is evaluated there
#   raise_bars       the floating toolbars raised over the main window before a button is clicked
#   trim TEXT        TEXT without its leading and trailing spaces
for _ in $(seq 1 30); do grep -q "test-hook state: " "$home/log" && break; sleep 0.1; done
read -r ox oy < <(grep "test-hook origin " "$home/log" | tail -1 | cut -d' ' -f3-)
read -r ux uy < <(grep "test-hook unit " "$home/log" | tail -1 | cut -d' ' -f3-)
read -r dl dt dr db < <(grep "test-hook drawing " "$home/log" | tail -1 | cut -d' ' -f3-)
sx() { awk -v a="$ox" -v b="$ux" -v m="$1" 'BEGIN { printf "%d", a + m * (b - a) + (m * (b - a) < 0 ? -0.5 : 0.5) }'; }
sy() { awk -v a="$oy" -v b="$uy" -v m="$1" 'BEGIN { printf "%d", a + m * (b - a) + (m * (b - a) < 0 ? -0.5 : 0.5) }'; }
state() { grep "test-hook state: " "$home/log" | tail -1; }
trim() { local t=${1#"${1%%[! ]*}"}; echo "${t%"${t##*[! ]}"}"; }
# Until the window manager gives the floating windows their own stacking, a click on the main window may cover
# the toolbars.
raise_bars() {
  local w n
  for w in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do
    n=$(xdotool getwindowname "$w" 2>/dev/null)
    case "$n" in *" - vornik"*) ;; *) xdotool windowraise "$w" 2>/dev/null ;; esac
  done
  sleep 0.3
}
point_at() {
  local x y
  x=$(sx "$1"); y=$(sy "$2")
  xdotool mousemove "$x" "$y"; sleep 0.15
  xdotool mousemove $((x + 1)) "$y"; sleep 0.1
  xdotool mousemove "$x" "$y"; sleep 0.25
}

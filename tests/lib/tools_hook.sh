# Sourced by the scripts that run vornik with one of the "tools" test hooks, after desktop.sh and wm_start:
#
#   . "$(dirname "$0")/../lib/tools_hook.sh" HOOK DOCUMENT [ARRANGEMENT]
#
# starts the program with the test hook HOOK on a copy of the fixture document DOCUMENT of tests/data, the user's
# arrangement being tests/data/tool-bars.env (the standard one with the toolbars of the transform tools and of the
# selection tools, as the customisation dialog makes them; or the fixture ARRANGEMENT of tests/data), chooses the top view by its button, reads the hook's
# reference points and gives
#
#   sx X, sy Y       the screen place of a model point of the top view (the hook logs where (0, 0) and (1, 1) are)
#   $dl $dt $dr $db  the drawing's bounds on screen
#   state            the hook's last state line (the running tool, undo, the current layer's counts)
#   point_at X Y     the pointer brought to a model point with a small wiggle, so that the snap is evaluated there
#   raise_bars       the floating toolbars raised over the main window before a button is clicked
#   trim TEXT        TEXT without its leading and trailing spaces
tools_data=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data" && pwd)
mkdir -p "$XDG_DATA_HOME/vornik"
cp "$tools_data/${3:-tool-bars.env}" "$XDG_DATA_HOME/vornik/UserEnvV19_00.env"
cp "$tools_data/$2" "$home/" || fail "no fixture $2"
app_start "$1" "$home/$(basename "$2")"
waitlog "^Opened " || fail "the program did not open $2"
for _ in $(seq 1 30); do grep -q "test-hook state: " "$home/log" && break; sleep 0.1; done
# The top view by its button, until the reference points are those of the top view.
read -r tx ty < <(grep -o "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
[ -n "${tx:-}" ] || fail "no top view button on screen"
xdotool mousemove "$tx" "$ty"; sleep 0.3; xdotool click 1
waitlog "test-hook points placed in view 1$" || fail "the top view button did not show the top view"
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

# Sourced by the modelling scripts run under a virtual display: starts openbox and vornik on a fixture document of
# four lone nodes under the observing "sweep-profile" test hook (through the shared desktop library), chooses the
# top view by its button, draws a unit square from (1,0) to (2,1) with the rectangle tool
# (its corners snap to two lone nodes) and selects it with a zone, then takes a screenshot "before". Helpers: the
# last logged state of the layer and waits for it, screenshots and the pixels that changed around a point, a menu
# item chosen by a click, and clicks and typing at points of the content of the modal dialog last shown. $1 is the
# program.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool xwininfo openbox import compare; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
wm_start
cp "$(dirname "$0")/../data/documents/profile-corners.vrxx" "$home/profile-corners.vrxx"
app_start sweep-profile "$home/profile-corners.vrxx"
pos() { grep "test-hook $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
# The top view by its button, until the hook's points are placed in it.
read -r vx vy < <(grep -o "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
waitlog "^Opened " || fail "the program did not open the document"
click_at "${vx:-0}" "${vy:-0}"
waitlog "test-hook points placed in view 1$" || fail "the top view button did not show the top view"
solid() { grep "test-hook solid:" "$home/log" | tail -1; }
# Waits until the last logged state of the layer starts with the given counts, or holds the given text.
waitsolid() {
  for _ in $(seq 1 80); do case "$(solid)" in *"solid: $1"*) return 0 ;; esac; sleep 0.1; done
  return 1
}
logged() {
  for _ in $(seq 1 80); do case "$(solid)" in *"$1"*) return 0 ;; esac; sleep 0.1; done
  fail "no $1: $(solid)"
}
snap() { shot "$home/$1.png"; }
# How many pixels differ between two screenshots in a 9 x 9 square around a point.
changed() {
  local x=$(($3 - 4)) y=$(($4 - 4))
  convert "$home/$1.png" -crop 9x9+$x+$y +repage "$home/a.png"
  convert "$home/$2.png" -crop 9x9+$x+$y +repage "$home/b.png"
  compare -metric AE "$home/a.png" "$home/b.png" null: 2>&1 | awk '{print int($1)}'
}
. "$(dirname "$0")/dialogs.sh"

# The square, drawn by clicks with the rectangle button on the two lone nodes at its corners.
read -r rx ry < <(pos "button 412")
[ -n "${rx:-}" ] || fail "no rectangle button on screen"
read -r ax ay < <(pos "A")
read -r bx by < <(pos "B")
click "$rx" "$ry"
click "$ax" "$ay"
click "$bx" "$by"
waitsolid "nodes 6 vectors 4 facets 1" || fail "no square drawn: $(solid)"
# Selected with a zone from beyond one corner to beyond the other (a helper for the scripts too).
zone_select() {
  local fx fy tx ty k
  read -r fx fy < <(pos "zone-from")
  read -r tx ty < <(pos "zone-to")
  xdotool mousemove "$fx" "$fy"; sleep 0.3
  xdotool mousedown 1; sleep 0.2
  for k in 1 2 3 4 5 6 7 8; do xdotool mousemove $((fx + (tx - fx) * k / 8)) $((fy + (ty - fy) * k / 8)); sleep 0.05; done
  sleep 0.2
  xdotool mouseup 1; sleep 0.5
}
zone_select
waitsolid "nodes 6 vectors 4 facets 1 selected 4" || fail "the zone did not select the square: $(solid)"
snap before

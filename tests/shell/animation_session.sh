#!/usr/bin/env bash
# An animation as a user makes it, under a virtual display with a window manager: four points of view of a box in
# the 3D engine's view, added from the list of points of view with the camera turned between them and dragged into
# a folder; the folder's Film button opens the animation dialog, Play runs the animation in the drawing window (its
# frames change), Record writes a movie: the frame rate, length and size asked for, and its last frame is the
# picture the drawing window shows at the end. The first points of view keep a clip plane at x = 1, the last at
# x = 3: played again with "Interpolate everything" checked, the plane glides between them (unchecked, it stays);
# the Camera path button makes the folder's layer of eyes, aims and path, the lines in their two styles.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool import convert openbox ffprobe ffmpeg; do command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"; done
wm_start
box_obj "$home/box.obj" 0 0 0 4 3 2
app_start pov-list "$home/box.obj"
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_closed "vornik"
waitlog "^Opened" 100 || fail "the model was not opened"
win_close "$(win_wait "^Notebook$")"

state() { awk '/test-hook povlogged/ { s = b; b = "" } /^test-hook pov/ && !/povlogged/ { b = b $0 "\n" } END { printf "%s", s }' "$home/log"; }
settle() { sleep 1; }
row() { state | awk -F'\t' -v l="$1" -v t="$2" '$1 == "test-hook povrow" && $2 == l && $4 ~ t { print $5; exit }'; }
drag() {
  xdotool mousemove "$1" "$2"; sleep 0.2; xdotool mousedown 1; sleep 0.2
  for s in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $(($1 + ($3 - $1) * s / 10)) $(($2 + ($4 - $2) * s / 10)); sleep 0.05; done
  sleep 0.3; xdotool mouseup 1
}

# The 3D engine's view, then the list of points of view (the current view is the first).
menu_choose "Render" "=opgl"
settle
# The display settings' clip plane: its point (x, 1.5, 1), its normal along x, applied and closed.
clip_plane() {
  local ax ay
  menu_choose "Render" "Display Engine Settings.*"
  modal_wait "Display settings"
  win_focus "$(win_wait "^Display settings$")"
  for _ in 1 2 3 4 5 6; do
    awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Display settings" { l = $3 } $1 == "test-hook modal" { last = l; l = "" }
      $1 == "test-hook modalbutton" && $3 == "Clip plane" { c = 1 } $1 == "test-hook modal" { shown = c; c = 0 } END { exit !shown }' "$home/log" && break
    keys ctrl+Tab
    modal_wait "Display settings"
  done
  read -r ax ay <<<"$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Display settings" && $3 == "Apply" { p = $5 } END { print p }' "$home/log")"
  field $((ax - 230)) $((ay - 27)) "$1"
  field $((ax - 155)) $((ay - 27)) 1.5
  field $((ax - 80)) $((ay - 27)) 1
  field $((ax - 230)) $((ay - 1)) 1
  field $((ax - 155)) $((ay - 1)) 0
  field $((ax - 80)) $((ay - 1)) 0
  modal_click "Display settings" "Apply"
  settle
  if [ "${2:-}" = on ]; then modal_click "Display settings" "Clip plane"; settle; fi
  modal_click "Display settings" "Close"
  win_gone "^Display settings$"
  settle
}
field() {  # x y text: a click in a text field, its text replaced by the text typed
  click_at "$1" "$2"; sleep 0.2; keys End shift+Home; xdotool type --delay 20 "$3"; keys Tab; sleep 0.2
}
clip_plane 1 on
waitlog "test-hook povscene	clip 1.00 1.50 1.00	on" 50 || fail "the clip plane was not set: $(grep povscene "$home/log" | tail -1)"
menu_choose "Render" "=psav"
win_wait "^Points of View$" >/dev/null
waitlog "test-hook povwindow	open" 50 || fail "the list of points of view did not open"
settle
# Three more, the camera turned or moved closer between them.
for name in B C D; do
  # The last one keeps the clip plane at x = 3.
  [ "$name" = D ] && clip_plane 3 && { waitlog "test-hook povscene	clip 3.00 1.50 1.00	on" 50 || fail "the clip plane was not moved"; }
  step="Turn right"
  [ "$name" = C ] && step="Move closer"
  for _ in 1 2 3; do menu_choose "View" "Camera" "$step"; sleep 0.2; done
  modal_click "Points of View" "Add"
  sleep 0.5
  xdotool type --delay 30 "$name"
  keys Return
  settle
done
[ "$(state | grep -c "^test-hook pov	")" -eq 4 ] || fail "four points of view were not made: $(state | grep "^test-hook pov	")"

modal_click "Points of View" "New folder"
sleep 0.5
xdotool type --delay 30 "Tour"
keys Return
settle
for name in "Perspective-POV#1" "^B" "^C" "^D"; do
  read -r fx fy <<<"$(row PovF "Tour")"
  read -r px py <<<"$(row PovL "$name")"
  drag "$px" "$py" "$fx" $((fy + 3))
  settle
done
state | grep -q "test-hook povfolder	Tour	Perspective-POV#1|B|C|D|" || fail "the folder does not hold the four: $(state | grep povfolder)"

# Film with the folder selected opens the animation dialog, titled with the folder's name.
# shellcheck disable=SC2046
click_at $(row PovF "Tour")
settle
modal_click "Points of View" "Film…"
dialog=$(win_wait "^Tour$")
waitlog "test-hook povanimation	open" 50 || fail "Film did not open the animation dialog"
settle
# Two seconds at ten images a second.
control() { state | awk -F'\t' -v c="$1" '$1 == "test-hook povanimcontrol" && $2 == c { print $3 }'; }
# shellcheck disable=SC2046
field $(control Mins) 0
# shellcheck disable=SC2046
field $(control Secs) 2
# shellcheck disable=SC2046
field $(control imps) 10

read -r ax ay aw ah <<<"$(state | awk -F'\t' '$1 == "test-hook povdrawing" { print $2 }')"
shot "$home/before.png"
modal_click "Tour" "Play"
waitlog "test-hook povanimation	open	busy" 50 || fail "Play did not start the animation"
for _ in $(seq 1 100); do state | grep -q "test-hook povanimation	open	idle" && break; sleep 0.2; done
state | grep -q "test-hook povanimation	open	idle" || fail "the animation did not end"
settle
shot "$home/after.png"
changed=$(region_diff "$home/before.png" "$home/after.png" "$ax" "$ay" "$aw" "$ah")
echo "pixels changed by the animation: $changed"
[ "$changed" -gt 2000 ] || fail "the animation did not change the drawing"
seen=$(grep "^test-hook povcurrent" "$home/log" | sort -u | wc -l)
echo "camera places logged: $seen"

# Record: the movie's file is named in the save panel; the program says where it is.
modal_click "Tour" "Record…"
panel "Save" "$home/tour.mov"
modal_wait "vornik" 300
modal_click "vornik" "OK"
[ -s "$home/tour.mov" ] || fail "no movie was written"
probe=$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$home/tour.mov")
echo "movie: $probe"
[ "$probe" = "$((aw / 2 * 2)),$((ah / 2 * 2)),10/1,20" ] || fail "the movie is not 20 images at 10 a second of the drawing's size: $probe"
seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$home/tour.mov")
awk -v s="$seconds" 'BEGIN { exit !(s > 1.9 && s < 2.2) }' || fail "the movie lasts $seconds s, not 2"

# Its last image is what the drawing window shows now (the dialogs moved away from it first; the left part of
# the drawing, where no palette floats).
xdotool windowmove "$dialog" 1500 900
xdotool windowmove "$(win_wait "^Points of View$")" 1500 100
left=$((aw * 6 / 10))
ffmpeg -v error -sseof -0.1 -i "$home/tour.mov" -frames:v 1 -y "$home/last-whole.png"
convert "$home/last-whole.png" -crop "${left}x$((ah / 2 * 2))+0+0" +repage "$home/last.png"
end_difference() {
  convert "$home/end.png" -crop "${left}x$((ah / 2 * 2))+$ax+$ay" +repage "$home/end-crop.png"
  difference=$(compare -metric MAE "$home/end-crop.png" "$home/last.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
  awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }'
}
# The drawing redrawn where the windows were (late on a loaded machine).
shot_until end_difference "$home/end.png"
end_difference
echo "mean difference of the last image: $difference"
awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }' || fail "the movie's last image is not the drawing's ($difference)"
# Without interpolating everything the scene is the first point of view's all along: the clip plane stays put.
plays() {  # the clip plane's x values logged while the last animation played
  awk -F'\t' '$1 == "test-hook povanimation" { busy = ($3 == "busy") } $1 == "test-hook povscene" && busy { split($2, c, " "); print c[2] }' "$home/log" | sort -u
}
echo "clip plane x while the animation played: $(plays | tr '\n' ' ')"
[ "$(plays | wc -l)" -eq 1 ] || fail "without interpolating everything the scene changed during the animation"
# Interpolate everything, six seconds: the clip plane glides from the third point of view's place to the fourth's.
xdotool windowmove "$dialog" 1100 500
sleep 1
win_focus "$dialog"
# The check box is among the dialog's further settings.
if ! state | grep -q "povanimsettings.*disclosed 1"; then
  # shellcheck disable=SC2046
  click_at $(control Regl)
  settle
fi
state | grep -q "povanimsettings.*disclosed 1" || fail "More settings did not show the further settings"
# shellcheck disable=SC2046
click_at $(control Iall)
settle
state | grep -q "povanimsettings	interpolate 1" || fail "the check box did not set interpolating everything"
# shellcheck disable=SC2046
field $(control Secs) 6
played_from=$(wc -l <"$home/log")
# The dialog was moved: its buttons are where the hook sees them now.
# shellcheck disable=SC2046
click_at $(control Prev)
for _ in $(seq 1 50); do tail -n +"$played_from" "$home/log" | grep -q "test-hook povanimation	open	busy" && break; sleep 0.1; done
tail -n +"$played_from" "$home/log" | grep -q "test-hook povanimation	open	busy" || fail "Play did not start the animation again"
for _ in $(seq 1 150); do tail -n +"$played_from" "$home/log" | grep -q "test-hook povanimation	open	idle" && break; sleep 0.2; done
glide=$(tail -n +"$played_from" "$home/log" | awk -F'\t' '$1 == "test-hook povanimation" { busy = ($3 == "busy") } $1 == "test-hook povscene" && busy { split($2, c, " "); print c[2] }' | sort -u)
echo "clip plane x while everything was interpolated: $(echo "$glide" | tr '\n' ' ')"
between=$(echo "$glide" | awk '$1 > 1.01 && $1 < 2.99' | wc -l)
[ "$between" -ge 1 ] || fail "interpolating everything did not blend the scenes' clip planes"
echo "$glide" | grep -q "^1.00$" || fail "the scene of the first points of view was not used"

# The camera path: a layer named after the folder with a node at each eye and aim point, a node each image along
# the path, the eye-to-aim lines in dark red and the path in dark cyan, shown in wireframe.
# shellcheck disable=SC2046
click_at $(control Path)
waitlog "test-hook povlayer	Tour	" 50 || fail "the camera path made no layer"
settle
sleep 1
line=$(state | grep "^test-hook povlayer" | tail -1)
echo "camera path layer: $line"
read -r nodes lines objects <<<"$(echo "$line" | awk -F'\t' '{ split($3, w, " "); print w[1], w[3], w[5] }')"
[ "$nodes" -ge 60 ] && [ "$objects" -eq 13 ] && [ "$lines" -ge 50 ] || fail "the camera path is not made of eyes, aims and a detailed path: $line"
# The lines' own styles: the four eye-to-aim lines dark red and dashed (line type 3), the path's dark cyan and
# plain. Seen from above, the path is drawn in its colour (the dashes of the eye-to-aim lines are shorter than a
# pixel at the drawing's scale, and such lines are left out).
state | grep "^test-hook povlinestyle" | sed 's/^test-hook /  /'
styled() {  # red-green-blue test, line type, count: a style of the layer's lines of that colour, type and count
  state | awk -F'\t' -v t="type $2" -v n="$3 lines" '$1 == "test-hook povlinestyle" && $3 == t && $4 == n {
    split($2, c, " "); r = c[1]; g = c[2]; b = c[3]; if ('"$1"') found = 1 } END { exit !found }'
}
styled "r > 100 && r < 160 && g < 40 && b < 40" 3 4 || fail "the eye-to-aim lines are not dark red and dashed"
styled "r < 40 && g > 100 && g < 160 && b > 100 && b < 160" 0 $((lines - 4)) || fail "the path's lines are not dark cyan"
menu_choose "View" "=vtop"
settle
shot "$home/path.png"
read -r cr cg cb <<<"$(state | awk -F'\t' '$1 == "test-hook povlinestyle" && $3 == "type 0" { print $2 }')"
cyan=$(count_colour "$home/path.png" "$ax" "$ay" "$aw" "$ah" "$cr" "$cg" "$cb" 20)
echo "pixels of the path's colour in the drawing: $cyan"
[ "$cyan" -gt 100 ] || fail "the camera path is not drawn in its colour"

# Escape closes the animation dialog as its Close button does, and the list's Film opens it again.
key_until_gone "^Tour$" "$dialog" Escape
settle
state | grep -q "test-hook povanimation	closed" || fail "Escape did not close the animation dialog: $(state | grep povanimation)"

app_quit_unsaved() {
  win_focus "$main"
  keys ctrl+q
  modal_wait "vornik"
  modal_click "vornik" "Don't Save"
  app_wait_exit
}
app_quit_unsaved
echo "PASS"

#!/usr/bin/env bash
# The sun study, the light sources and the display settings in the running program under a window manager, each
# opened from its menu and answered by real clicks and keys: a city, a date and an hour typed in the sun-study bar
# put the pillar's shadow on the slab where the sun puts it, morning and evening; the period plays, stops and is
# written as a movie that ffprobe reads, with its captions and a sound track; a click and a drag on the world map put the place there; the
# light sources bar and dialog switch the lights (Cancel restores them), and the sun's azimuth and elevation typed into the
# dialog are kept; the display settings window switches the
# ground behind the view and the edges, and its Cancel restores both.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

# A slab of 20 x 20 with a pillar of 2 x 2 x 3.8 in its middle, as one document.
box_obj "$home/slab.obj" -10 -10 0 10 10 0.2
box_obj "$home/pillar.obj" -1 -1 0.2 1 1 4
{
  grep "^v" "$home/slab.obj"; grep "^v" "$home/pillar.obj"; grep "^f" "$home/slab.obj"
  grep "^f" "$home/pillar.obj" | awk '{ print "f", $2 + 8, $3 + 8, $4 + 8, $5 + 8 }'
} >"$home/model.obj"

# The dark (shadowed) and the lit red of the slab in the drawing area left free by the bars: "count x y" of the
# shadow's pixels and their centre, then the centre of all of the slab's pixels (the pillar's place).
measure() {
  convert "$1" -crop 780x740+420+260 +repage -scale 25% txt:- | awk -F'[(),: ]+' '
    NR > 1 { x = $1; y = $2; r = $3; g = $4; b = $5
      if (g < 25 && b < 25 && r >= 25 && r < 110) { n++; sx += x; sy += y }
      if (g < 25 && b < 25 && r >= 25) { m++; tx += x; ty += y } }
    END { if (n == 0) n = 1e-9; if (m == 0) m = 1e-9; printf "%d %.2f %.2f %.2f %.2f\n", int(n), sx / n, sy / n, tx / m, ty / m }'
}
# The shadow's direction on the screen against the sun's azimuth (west of south): the shadow falls away from the
# sun, along (sin A, cos A) east and north, which is (sin A, -cos A) on the screen of the top view.
check_shadow() {   # screenshot azimuth what
  local m
  m=$(measure "$1")
  echo "$3: azimuth $2, shadow $m"
  awk -v m="$m" -v a="$2" -v w="$3" 'BEGIN {
    split(m, v, " "); if (v[1] < 40) { print w ": no shadow on the slab"; exit 1 }
    dx = v[2] - v[4]; dy = v[3] - v[5]; l = sqrt(dx * dx + dy * dy); if (l < 2) { print w ": shadow under the pillar"; exit 1 }
    A = a * 3.14159265 / 180; ex = sin(A); ey = -cos(A)
    c = (dx * ex + dy * ey) / l; if (c < 0.9) { printf "%s: shadow along (%.2f, %.2f), the sun wants (%.2f, %.2f)\n", w, dx / l, dy / l, ex, ey; exit 1 } }' \
    || fail "the shadow does not fall away from the sun"
}
shadow_count() { measure "$1" | cut -d' ' -f1; }
# A screenshot once the picture has settled: shot every half second until two in a row measure the same, and, when
# a measure is given, differ from it (the picture before the change asked for).
shot_settled() {   # file [measure before]
  local last="" now
  for _ in $(seq 1 40); do
    sleep 0.5
    shot "$1"
    now=$(measure "$1")
    [ "$now" = "$last" ] && [ "$now" != "${2:-}" ] && return 0
    last=$now
  done
}
# Black pixels (the edges) in a region.
black_count() {   # screenshot x y w h
  convert "$1" -crop "$4x$5+$2+$3" +repage txt:- |
    awk -F'[(),: ]+' 'NR > 1 && $3 < 40 && $4 < 40 && $5 < 40 { n++ } END { print n + 0 }'
}
sun_azimuth() {   # hour: the azimuth logged for that hour of the study
  grep -o "test-hook sun: azimuth [-0-9.]* elevation [-0-9.]* hour $1 " "$home/log" | tail -1 | cut -d' ' -f4
}
# Types a text into the field of a bar at its place in the bar (interface file coordinates).
field() {   # window x y text
  win_click "$1" "$2" "$3"
  keys ctrl+a
  xdotool type --delay 30 "$4"
  sleep 0.2
}

wm_start
app_start view-log "$home/model.obj"
obj_opened "$home/model.obj" "the model"

# The 3D view from above.
menu_choose "Render" "=opgl"
button=$(grep -o "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
[ -n "$button" ] || fail "no top view button"
# shellcheck disable=SC2086
click_at $button
waitlog "test-hook view: kind 1 " 50 || fail "the top view did not come"

# ---- The sun study.
menu_choose "Window" "=tHel"
modal_wait "Sun study"
bar=$(win_wait "^Sun study$")
xdotool windowmove "$bar" 1210 300
sleep 0.5
field "$bar" 150 104 "paris"
keys Return
field "$bar" 100 19 "2010-06-21"
field "$bar" 245 19 "09:00:00"
win_click "$bar" 335 423   # Apply
waitlog "test-hook sun: .* hour 9:00 " 50 || fail "the sun study did not take 9:00"
shot_settled "$home/morning.png"
field "$bar" 245 19 "17:00:00"
win_click "$bar" 335 423
waitlog "test-hook sun: .* hour 17:00 " 50 || fail "the sun study did not take 17:00"
shot_settled "$home/evening.png" "$(measure "$home/morning.png")"
morning=$(sun_azimuth 9:00)
evening=$(sun_azimuth 17:00)
[ -n "$morning" ] && [ -n "$evening" ] || fail "the sun's azimuth was not logged"
check_shadow "$home/morning.png" "$morning" "Paris, 21 June 2010, 9:00"
check_shadow "$home/evening.png" "$evening" "Paris, 21 June 2010, 17:00"

# A wrong hour is refused: the sun stays where it was.
field "$bar" 245 19 "25:61"
win_click "$bar" 335 423
sleep 0.5
grep "test-hook sun:" "$home/log" | tail -1 | grep -q "hour 17:00 " || fail "a wrong hour moved the sun"

# The period: its part disclosed, three hours by the hour, played and stopped.
win_click "$bar" 50 451     # Animation
sleep 0.3
field "$bar" 82 483 "10:00"   # Begin
field "$bar" 82 509 "3:00"    # Length
field "$bar" 177 509 "1:00"   # Step
before=$(grep -c "test-hook sun:" "$home/log")
win_click "$bar" 67 565     # Play
wait_until '[ "$(grep -c "test-hook sun:" "$home/log")" -ge $((before + 3)) ]' 100
during=$(grep -c "test-hook sun:" "$home/log")
[ $((during - before)) -ge 3 ] || fail "the animation did not move the sun ($before, then $during lines)"
win_click "$bar" 67 565     # Stop
sleep 1
stopped=$(grep -c "test-hook sun:" "$home/log")
sleep 1.5
[ "$(grep -c "test-hook sun:" "$home/log")" -le $((stopped + 1)) ] || fail "the animation did not stop"
app_running || fail "the program ended during the animation"

# The period as a movie: the settings sheet with a sound file chosen and its track asked for, the save panel, a file
# that ffprobe reads as a video of the images with a caption for each and the sound.
ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=2" -ar 22050 "$home/tone.aiff" || fail "no sound file made"
win_click "$bar" 317 565    # Movie...
modal_wait "Sun study movie"
modal_click "Sun study movie" "Sound File.*"
panel "Select an AIFF File" "$home/tone.aiff"
modal_wait "Sun study movie"   # shown anew with the sound file's name and its box enabled
grep "^test-hook modalbutton	Sun study movie	Add the sound track	" "$home/log" | tail -1 | grep -q "	enabled	" ||
  fail "the sound file chosen did not enable its track's box"
modal_click "Sun study movie" "Add the sound track"
sleep 0.3
modal_click "Sun study movie" "Save.*"
panel "Save" "$home/sun.mov"
waitlog "^Movie written: $home/sun.mov" 300 || fail "the movie was not written"
modal_wait "vornik|Sun study movie"
keys Return
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_type,nb_read_frames \
         -of default=nw=1 "$home/sun.mov") || fail "ffprobe does not read the movie"
echo "movie: $frames" | tr '\n' ' '; echo
echo "$frames" | grep -q "codec_type=video" || fail "the movie has no video"
echo "$frames" | grep -q "nb_read_frames=6" || fail "the movie does not hold the six images of the period"
tracks=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$home/sun.mov" | tr '\n' ' ')
[ "$tracks" = "video subtitle audio " ] || fail "the movie's tracks are $tracks"
captions=$(ffmpeg -v error -i "$home/sun.mov" -map 0:s:0 -f srt - | tr -d '\r')
echo "captions: $(echo "$captions" | grep -c ' - Elev: ') lines, the first: $(echo "$captions" | grep -m1 ' - Elev: ')"
[ "$(echo "$captions" | grep -c ' - Elev: ')" = 6 ] || fail "the movie has not one caption for each of its six images"
for hour in 10:00 11:00 12:00; do
  echo "$captions" | grep -qE "Paris - 2010/06/21@$hour - Elev: [0-9.]+°/Azi: -?[0-9.]+°" ||
    fail "no caption of $hour in the movie: $captions"
done
# The caption names the sun's elevation (not its declination, 23.4 degrees): at 12:00 in Paris on the solstice
# the sun stands about 61 degrees high.
noon=$(echo "$captions" | grep -oE "@12:00 - Elev: [-0-9.]+" | head -1 | sed 's/.*Elev: //')
awk -v e="$noon" 'BEGIN { exit !(e > 56 && e < 66) }' || fail "the noon caption says elevation $noon"
# The captions' track: a strip 15 pixels high across the top, bold black text on white at its left, as a player
# reads it; drawn over the first image by one (libass), the text changes only the top left of the picture.
IFS=, read -r size high <<< "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$home/sun.mov")"
strip=$(ffprobe -v error -select_streams s:0 -show_entries stream=codec_tag_string,width,height -of csv=p=0 "$home/sun.mov")
[ "$strip" = "tx3g,$size,15" ] || fail "the captions' track is $strip, not a strip $size wide and 15 high"
ffmpeg -v error -i "$home/sun.mov" -map 0:s:0 -f ass - | grep -q "^Style: Default,Geneva,12,&H0,&H0,&Hffffff,&Hffffff,-1,.*,7," ||
  fail "the captions are not bold black Geneva 12 on white at the top left"
ffmpeg -v error -i "$home/sun.mov" -frames:v 1 -y "$home/image.png" &&
  ffmpeg -v error -i "$home/sun.mov" -vf "subtitles=$home/sun.mov" -frames:v 1 -y "$home/captioned.png" ||
  fail "ffmpeg does not draw the first image with its caption"
changed=$(convert "$home/image.png" "$home/captioned.png" -compose difference -composite -colorspace gray \
          -threshold 12% -format "%@" info:)
echo "the caption changes $changed of the first image (${size}x$high)"
echo "$changed" | awk -F'[x+]' -v w="$size" -v h="$high" '{ exit !($1 > 20 && $3 < w / 8 && $4 + $2 < h / 8) }' ||
  fail "the caption is not drawn at the top left of the image ($changed)"
IFS='x+' read -r cw ch cx cy <<< "$changed"
[ "$(black_count "$home/captioned.png" "$cx" "$cy" "$cw" "$ch")" -gt 20 ] || fail "the caption's text is not black"
sound=$(ffprobe -v error -select_streams a:0 -show_entries stream=duration -of csv=p=0 "$home/sun.mov")
awk -v d="$sound" 'BEGIN { exit !(d > 1.9 && d < 2.1) }' || fail "the movie's sound lasts $sound s, not the file's 2 s"

# ---- The light sources bar: lights off takes the shadow away, on again brings it back.
win_click "$bar" 335 423   # the 17:00 sun again
sleep 0.5
menu_choose "View" "=vlit"
modal_wait "Lights"
lights=$(win_wait "^Lights$")
xdotool windowmove "$lights" 1340 300
shot_until '[ "$(shadow_count "$home/lit.png")" -gt 40 ]' "$home/lit.png"
lit=$(shadow_count "$home/lit.png")
win_click "$lights" 40 141   # Lights on
waitlog "test-hook sun: .* lights 0" 30 || fail "the light sources bar did not switch the lights off"
shot_until '[ "$(shadow_count "$home/unlit.png")" -lt $((lit / 4)) ]' "$home/unlit.png"
unlit=$(shadow_count "$home/unlit.png")
echo "light sources bar: shadow $lit lit, $unlit unlit"
[ "$lit" -gt 40 ] && [ "$unlit" -lt $((lit / 4)) ] || fail "switching the lights off did not change the lighting"
win_click "$lights" 40 141
shot_until '[ "$(shadow_count "$home/relit.png")" -gt $((lit / 2)) ]' "$home/relit.png"
[ "$(shadow_count "$home/relit.png")" -gt $((lit / 2)) ] || fail "the lights did not come back"

# ---- The light sources dialog: lights off, then Cancel puts them back.
menu_choose "Render" "Light Sources.*"
modal_wait "Light Sources"
modal_click "Light Sources" "Lights on"
waitlog "test-hook sun: .* lights 0" 30 || fail "the dialog did not switch the lights off"
modal_click "Light Sources" "Cancel"
win_gone "^Light Sources$"
lights_back() { grep "test-hook sun:" "$home/log" | tail -1 | grep -q "lights 1"; }
wait_until lights_back 30 || fail "Cancel did not put the lights back"

# The sun's azimuth and elevation typed into their fields, Tab and Return: OK keeps them.
menu_choose "Render" "Light Sources.*"
modal_wait "Light Sources"
dialog=$(win_wait "^Light Sources$")
win_click "$dialog" 232 188
keys ctrl+a; xdotool type --delay 30 "120"; keys Tab
win_click "$dialog" 304 188
keys ctrl+a; xdotool type --delay 30 "30"; keys Return
sleep 0.5
[ -n "$(win_find "^Light Sources$")" ] && modal_click "Light Sources" "OK"
win_gone "^Light Sources$"
waitlog "test-hook sun: .* light 120\.000 30\.000 " 30 ||
  fail "the typed azimuth and elevation were not taken: $(grep "test-hook sun:" "$home/log" | tail -1)"

# ---- The world map: a click puts the place under the pointer (the map spans the longitudes from -180 to 180 and
# the latitudes from 90 to -90 across its 360 x 180 points), a drag takes the place along; Paris again afterwards.
win_click "$bar" 75 172
waitlog "test-hook sun: .* place 40.00 -120.00$" 30 || fail "a click on the world map did not put the place there"
xdotool mousemove --window "$bar" 75 172 mousedown 1
for k in 1 2 3 4 5 6; do xdotool mousemove --window "$bar" $((75 + 40 * k)) $((172 + 40 * k / 3)); sleep 0.15; done
xdotool mouseup 1
waitlog "test-hook sun: .* place -40.00 120.00$" 30 || fail "a drag over the world map did not take the place along"
field "$bar" 150 104 "paris"
keys Return
win_click "$bar" 335 423   # Apply
waitlog "test-hook sun: .* place 48\.8[0-9] 2\.[0-9]*$" 30 || fail "Paris did not come back"

# ---- The display settings: ground and edges switched, then Cancel restores both.
win_close "$bar"
win_close "$lights"
sleep 0.5
# First the view's background made black in Render > Background...: the 3D view takes it, and the ground (white)
# stands out on it.
background_colour 0 0 0
shot_until '[ "$(black_count "$home/plain.png" 188 300 16 600)" -gt 5000 ] &&
            [ "$(black_count "$home/plain.png" 760 560 110 110)" -gt 200 ]' "$home/plain.png"
back_first=$(black_count "$home/plain.png" 188 300 16 600)
menu_choose "Render" "Display Engine Settings.*"
modal_wait "Display settings"
settings=$(win_wait "^Display settings$")
xdotool windowmove "$settings" 1100 700
sleep 0.5
win_focus "$settings"
keys ctrl+shift+Tab          # the sky and ground tab
modal_wait "Display settings"
modal_click "Display settings" "Ground"
shot_until '[ "$(black_count "$home/ground.png" 188 300 16 600)" -lt $((back_first / 4)) ]' "$home/ground.png"
keys ctrl+shift+Tab          # the lights tab, with the edges
modal_wait "Display settings"
edges_plain=$(black_count "$home/plain.png" 760 560 110 110)
modal_click "Display settings" "Edges"
shot_until '[ "$(black_count "$home/noedges.png" 760 560 110 110)" -lt $((edges_plain / 4)) ]' "$home/noedges.png"
# The background: the view's own (black) beside the floor, the ground's colours once the ground is on (the view
# looks down on it).
back_plain=$(black_count "$home/plain.png" 188 300 16 600)
back_ground=$(black_count "$home/ground.png" 188 300 16 600)
# The edges: the black outline of the pillar.
black_plain=$(black_count "$home/plain.png" 760 560 110 110)
black_none=$(black_count "$home/noedges.png" 760 560 110 110)
echo "display settings: background $back_plain, with the ground $back_ground; edge pixels $black_plain, without edges $black_none"
[ "$back_plain" -gt 5000 ] && [ "$back_ground" -lt $((back_plain / 4)) ] || fail "the ground did not change the background"
[ "$black_plain" -gt 200 ] && [ "$black_none" -lt $((black_plain / 4)) ] || fail "the edges were not switched off"
modal_click "Display settings" "Cancel"
win_gone "^Display settings$"
shot_until '[ "$(black_count "$home/restored.png" 188 300 16 600)" -gt $((back_plain * 9 / 10)) ] &&
            [ "$(black_count "$home/restored.png" 760 560 110 110)" -gt $((black_plain / 2)) ]' "$home/restored.png"
back_back=$(black_count "$home/restored.png" 188 300 16 600)
black_back=$(black_count "$home/restored.png" 760 560 110 110)
echo "after Cancel: background $back_back, edge pixels $black_back"
[ "$back_back" -gt $((back_plain * 9 / 10)) ] || fail "Cancel did not restore the background"
[ "$black_back" -gt $((black_plain / 2)) ] || fail "Cancel did not restore the edges"

app_running || fail "the program ended"

echo "vornik: the sun study, the light sources and the display settings answer clicks and keys and change the 3D view"

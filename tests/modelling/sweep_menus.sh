#!/usr/bin/env bash
# Under a virtual display with a window manager (the shared desktop library): a unit square drawn with the rectangle tool from (1,0) to (2,1) and
# selected with a zone is extruded from the Construct menu's extrusion item, its dialog filled in and answered by
# clicks: the layer must hold a prism of volume 2 and the copy must show on screen. One undo gives the square back;
# the revolution item then turns it about the y axis in 36 steps: a tube whose volume is that of the prism over the
# annulus between two 36-gons, h (N / 2) sin(2 pi / N) (R^2 - r^2) = 9.3770, the turned copies on screen. Then
# the emboss, from its chooser and two clicks.
source "$(dirname "$0")/session.sh"

# The extrusion: one copy along (1.5, 0, 2), linked, with quadrangles (the settings it opens with).
choose "Construct" "Extrusion…"
dialog "Extrusion"
typein 305 91 "1.5"
typein 305 151 "2"
press "OK"
waitsolid "nodes 10 vectors 12 facets 6 selected 4 volume -2.0000" || fail "no prism of volume 2: $(solid)"
sleep 0.8
snap extruded
read -r cx cy < <(pos "copy-edge")
[ "$(changed before extruded "$cx" "$cy")" -gt 0 ] || fail "the copy does not show on screen"

# One undo gives the square back.
win_focus "$main"
xdotool key ctrl+z; sleep 0.8
waitsolid "nodes 6 vectors 4 facets 1" || fail "the undo did not give the square back: $(solid)"

# The revolution about the y axis (perpendicular to the XZ plane through x = 0, z = 0) in 36 steps, triangles.
grep -q "selected 4" <<<"$(solid)" || fail "the undo did not give the selection back: $(solid)"
choose "Construct" "Revolution…"
dialog "Revolution"
at 445 115        # the XZ plane
typein 450 171 "0"
typein 450 201 "0"
typein 270 61 "36"
press "OK"
waitsolid "nodes 150 vectors 292 facets 325 selected 144 volume -9.3770" || fail "no tube of volume 9.3770: $(solid)"
sleep 0.8
snap turned
read -r ex ey < <(pos "turned-edge")
[ "$(changed before turned "$ex" "$ey")" -gt 0 ] || fail "the turned copies do not show on screen"
echo "the square was extruded into a prism and turned into a tube from the Construct menu and their dialogs"

# One undo gives the square back again; the emboss chooser's first kind, then two clicks (the centre on (1,0), the
# radius to (2,1)): the square's corners within the sphere of radius 1.414 move out onto it, (2,0) to (2.414,0)
# and (1,1) to (1,1.414); one undo takes the emboss back.
win_focus "$main"
xdotool key ctrl+z; sleep 0.8
waitsolid "nodes 6 vectors 4 facets 1 selected 4" || fail "the undo did not give the square back: $(solid)"
choose "Construct" "Emboss…"
dialog "Emboss"
# The three kinds show their pictures: their red arrows are on screen.
chooser_arrows() {
  read -r cw ch < <(identify -format "%w %h" "$home/chooser.png")
  arrows=$(count_colour "$home/chooser.png" 0 0 "$cw" "$ch" 176 48 32 30)
  [ "$arrows" -gt 100 ]
}
shot_until chooser_arrows "$home/chooser.png" "$modal"
chooser_arrows
[ "$arrows" -gt 100 ] || fail "the chooser shows no pictures ($arrows red pixels)"
press "A sphere pushing out from its centre"
click "$ax" "$ay"
click "$bx" "$by"
for _ in $(seq 1 50); do case "$(solid)" in *"box 1.000 0.000 0.000 2.414 1.414 0.000"*) break ;; esac; sleep 0.1; done
case "$(solid)" in *"box 1.000 0.000 0.000 2.414 1.414 0.000"*) ;; *) fail "the emboss did not push the corners out: $(solid)" ;; esac
win_focus "$main"
xdotool key ctrl+z; sleep 0.8
case "$(solid)" in *"box 1.000 0.000 0.000 2.000 1.000 0.000"*) ;; *) fail "the undo did not take the emboss back: $(solid)" ;; esac
echo "the emboss pushed the square's corners onto the sphere from its menu item, its chooser and two clicks"

#!/usr/bin/env bash
# Under a virtual display with a window manager (the shared desktop library): the unit square drawn from (1,0) to (2,1) and selected is moved by
# the numeric transforms of the Selection menu, each dialog filled in and answered by a click on its OK button: a
# translation by (1, 2, 0), a quarter turn about the z axis, a doubling about the centroid and an alignment on
# z = 3, each checked by the box of the selected nodes, and the last taken back by one undo (and redone after the
# alignment's dialog opened again and cancelled). The rotation step, the
# automatic selection and the doubling settings are set through their dialogs the same way, and the fillet dialog's
# OK runs the fillet extrusion; the tube, path, altitude, cone and crumple dialogs set what their commands then do.
source "$(dirname "$0")/session.sh"
# Waits until the last logged state holds that text.
logged() {
  for _ in $(seq 1 80); do case "$(solid)" in *"$1"*) return 0 ;; esac; sleep 0.1; done
  fail "no $1: $(solid)"
}
box() { logged "selected 4 volume"; logged "box $1 "; }
box "1.000 0.000 0.000 2.000 1.000 0.000"

choose "Selection" "Translate by Values…"
dialog "Translate by Values"
typein 200 67 "1"
typein 310 67 "2"
typein 420 67 "0"
press "OK"
box "2.000 2.000 0.000 3.000 3.000 0.000"

choose "Selection" "Rotate by Values…"
dialog "Rotation"
typein 210 31 "90"
at 450 91          # the XY plane: the axis along z
typein 390 151 "0"
typein 390 181 "0"
press "OK"
box "-3.000 2.000 0.000 -2.000 3.000 0.000"

choose "Selection" "Scale by Values…"
dialog "Scaling"
typein 220 31 "2"  # proposed for the three factors
press "OK"
box "-3.500 1.500 0.000 -1.500 3.500 0.000"

choose "Selection" "Align on Coordinates…"
dialog "Align on Coordinates"
typein 235 91 "3"
at 40 91           # apply z
press "OK"
box "-3.500 1.500 3.000 -1.500 3.500 3.000"
win_focus "$main"
xdotool key ctrl+z; sleep 0.8
box "-3.500 1.500 0.000 -1.500 3.500 0.000"
# The dialog opened again and cancelled: the alignment can still be redone.
choose "Selection" "Align on Coordinates…"
dialog "Align on Coordinates"
press "Cancel"
win_focus "$main"
xdotool key ctrl+shift+z; sleep 0.8
box "-3.500 1.500 3.000 -1.500 3.500 3.000"

# The settings dialogs: the step of constrained rotations, the automatic switching of the selection, the first
# thickness of the doubling.
choose "Selection" "Rotation Step…"
dialog "Rotation Step"
typein 235 31 "30"
press "OK"
logged "step 30 "
choose "Selection" "Automatic Selection Settings…"
dialog "Automatic Selection"
at 40 31           # switching on
press "OK"
logged "auto 63 "
choose "Construct" "Doubling Settings…"
dialog "Doubling Settings"
typein 220 61 "0.5"
press "OK"
logged "wall 0.5"
# The tube and path settings: scaling the rings on, aligning the copies on the path's start on.
# A final factor of 0 is refused with a message; answered, the dialog stays for a factor that can be used.
choose "Construct" "Tube Settings…"
dialog "Tube"
at 30 31
typein 90 111 "0"
press "OK"
modal_wait "vornik"
modal_click "vornik" "OK"
modal_closed "vornik"
typein 90 111 "1"
press "OK"
logged "tube-scale 1 "
choose "Construct" "Duplicate Along a Path Settings…"
dialog "Duplicate Along a Path"
at 30 111
press "OK"
logged "path-align 1"
# The altitude gradient over the selection: its slider down to one band, OK.
choose "Construct" "Altitude Gradient…"
dialog "Colours by Altitude"
at 235 31
xdotool key Home; sleep 0.3
press "OK"
logged "steps 2"
# The fillet dialog with its stored settings (profile 1, radius 10, ten steps, no second fillet): OK runs the
# fillet extrusion of the square, ten rings of four nodes.
choose "Construct" "Fillet Extrusion…"
dialog "Fillet Extrusion"
press "OK"
logged "nodes 46 vectors"
# The cone settings: OK covers the last ring with a cone of height 5, the apex selected. The crumple settings along
# z, then the crumple itself moves the apex.
choose "Construct" "Covering Cone…"
dialog "Covering Cone"
typein 260 31 "5"
press "OK"
logged "nodes 47 vectors"
logged "selected 1 "
apex=$(solid | sed 's/.* box //; s/ step.*//')
choose "Construct" "Crumple Settings…"
dialog "Crumple"
at 40 119          # along z
press "OK"
choose "Construct" "Crumple"
for _ in $(seq 1 50); do [ "$(solid | sed 's/.* box //; s/ step.*//')" != "$apex" ] && break; sleep 0.1; done
[ "$(solid | sed 's/.* box //; s/ step.*//')" != "$apex" ] || fail "the crumple did not move the apex: $(solid)"
# Two copies of the selected apex along (1, 0, 0) from the multiple copy dialog.
choose "Selection" "Multiple Copies…"
dialog "Multiple Copy"
typein 210 31 "2"
typein 300 66 "1"
typein 390 66 "0"
typein 480 66 "0"
press "OK"
logged "nodes 49 vectors"
echo "the numeric transforms, the alignment and the settings dialogs ran from their menu items and clicks"

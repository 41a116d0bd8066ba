#!/usr/bin/env bash
# Render > Move the model origin ("New Origin"), in the running program under a virtual display with a window manager
# (openbox), driven by xdotool clicks and keys; the "job" test hook only watches (the current layer's nodes, the
# screen places of the model points (0, 0, 0) and (1, 1, 0), the current point of view's eye, the undo state). The
# document is an OBJ box from (1, 2, 3) to (4, 6, 5), shown in the top view fitted to the window. Each row is what
# the user does and what must follow:
#   proposed      a click on the box's corner (4, 6) in the top view, then the dialog answered by Return: the
#                 dialog proposed the clicked node, which becomes the origin; Ctrl+Z gives the box back
#   typed         1, 2 and 3 typed in the dialog's fields, OK clicked: every node moves by (-1, -2, -3), the eye of
#                 the point of view too, and the drawing keeps its place on the screen (the model's new origin is
#                 where (1, 2) was); Ctrl+Z gives the box, the eye and the drawing's place back, Ctrl+Shift+Z the
#                 moved box at the same place as the move left it
#   not_a_number  "abc" typed in the X field, OK clicked: the dialog stays open and nothing moves; Cancel closes it
#                 with the model as it was and nothing to undo
#   centre        "Use the centre of the model" clicked, OK: the box's centre (2.5, 4, 4) becomes the origin, and the
#                 view is centred on it (the origin in the middle of the drawing window); Ctrl+Z gives the box back
#   reopen        1, 2 and 3 typed, OK, then Save As, File > Quit, the program started again on the document: the
#                 nodes are where the move left them
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/../drawtools/house_lib.sh"
. "$here/box_lib.sh"

# The box's nodes moved by (-dx, -dy, -dz), as the hook writes them.
moved_box() {  # dx dy dz
  awk -v dx="$1" -v dy="$2" -v dz="$3" -v box="$BOX" 'BEGIN {
    n = split(box, w, " "); out = w[1] " " w[2]
    for (i = 3; i <= n; i++) {
      if (w[i] ~ /^[0-9]+\(/ && split(w[i], p, /[(,)]/) >= 4) {
        out = out sprintf(" %s(%.3f,%.3f,%.3f)", p[1], p[2] - dx + 0, p[3] - dy + 0, p[4] - dz + 0)
        gsub(/-0\.000/, "0.000", out)
      } else out = out " " w[i]
    }
    print out }'
}
eye() { grep -a "test-hook eye " "$home/log" | tail -1 | cut -d' ' -f3-; }
origin_place() { grep -a "test-hook origin " "$home/log" | tail -1 | cut -d' ' -f3-; }
# The screen place of a model point of the top view, by the hook's reference points.
place_of() { refs; echo "$(sx "$1") $(sy "$2")"; }
near() {  # "x y" "x y": within a pixel
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, " "); split(b, q, " ");
    exit !((p[1] - q[1]) ^ 2 <= 1 && (p[2] - q[2]) ^ 2 <= 1) }'
}

# Render > Move the model origin: the dialog shown.
origin_dialog() {
  win_focus "$main"
  menu_choose Render "Move the model origin"
  modal_wait "New Origin"
}
# The dialog's X, Y and Z fields, clicked and typed over.
type_origin() {  # x y z
  modal_type 135 31 "$1"
  modal_type 135 61 "$2"
  modal_type 135 91 "$3"
}
ok_moves_to() {  # dx dy dz: OK clicked, the box moved by (-dx, -dy, -dz)
  modal_click "New Origin" "OK"
  modal_closed "New Origin"
  await geometry "^$(moved_box "$1" "$2" "$3" | sed 's/[().|]/\\&/g')$" 30
}

proposed() {
  win_focus "$main"
  click_model 4 6
  origin_dialog || return 1
  keys Return
  modal_closed "New Origin"
  # The corner holds two nodes, (4, 6, 3) and (4, 6, 5): the one the click took is the origin.
  await geometry " 2\(0\.000,0\.000,(0|-2)\.000\) .* 6\(0\.000,0\.000,(2|0)\.000\) " 30 ||
    { echo "the clicked node did not become the origin"; return 1; }
  undo_gives "undo 0 " "$(layers)
$BOX" "the box"
}

typed() {
  local eye0 place moved
  eye0=$(eye)
  place=$(place_of 1 2)
  origin_dialog || return 1
  type_origin 1 2 3
  ok_moves_to 1 2 3 || return 1
  sleep 1
  [ "$(eye)" = "$(echo "$eye0" | awk '{ printf "%.3f %.3f %.3f", $1 - 1, $2 - 2, $3 - 3 }')" ] ||
    { echo "the eye did not follow the model: $eye0 became $(eye)"; return 1; }
  moved=$(origin_place)
  near "$moved" "$place" || { echo "the drawing moved on the screen: (1, 2) was at $place, the new origin is at $moved"; return 1; }
  undo_gives "undo 0 " "$(layers)
$BOX" "the box" || return 1
  sleep 1
  [ "$(eye)" = "$eye0" ] || { echo "undo did not give the eye back: $(eye), not $eye0"; return 1; }
  near "$(place_of 1 2)" "$place" || { echo "undo did not give the drawing its place back: $(place_of 1 2), not $place"; return 1; }
  win_focus "$main"; keys ctrl+shift+z
  await geometry "^$(moved_box 1 2 3 | sed 's/[().|]/\\&/g')$" 30 || return 1
  sleep 1
  near "$(origin_place)" "$moved" || { echo "redo left the drawing at another place: $(origin_place), not $moved"; return 1; }
  undo_gives "undo 0 " "$(layers)
$BOX" "the box"
}

not_a_number() {
  local before
  before=$(model_now)
  origin_dialog || return 1
  modal_type 135 31 abc
  modal_click "New Origin" "OK"
  sleep 1
  [ "$(modal_closed_count "New Origin")" -lt "$(modal_count "New Origin")" ] ||
    { echo "the dialog closed on a field that is not a number"; return 1; }
  modal_click "New Origin" "Cancel"
  modal_closed "New Origin"
  sleep 0.5
  [ "$(model_now)" = "$before" ] || { echo "the model changed: $(model_now)"; return 1; }
  state | grep -q " undo 0 " || { echo "something is left to undo: $(state)"; return 1; }
}

centre() {
  local l t r b
  origin_dialog || return 1
  modal_click "New Origin" "Use the centre of the model"
  ok_moves_to 2.5 4 4 || return 1
  read -r l t r b < <(grep -a "test-hook drawing " "$home/log" | tail -1 | cut -d' ' -f3-)
  for _ in $(seq 1 30); do near "$(origin_place)" "$(((l + r) / 2)) $(((t + b) / 2))" && break; sleep 0.1; done
  near "$(origin_place)" "$(((l + r) / 2)) $(((t + b) / 2))" ||
    { echo "the view is not centred on the origin: $(origin_place), the window's middle $(((l + r) / 2)) $(((t + b) / 2))"; return 1; }
  undo_gives "undo 0 " "$(layers)
$BOX" "the box"
}

reopen() {
  origin_dialog || return 1
  type_origin 1 2 3
  ok_moves_to 1 2 3 || return 1
  save_quit_reopen
}

failed=()
box_opened
for row in ${ORIGIN_ROWS:-proposed typed not_a_number centre reopen}; do
  echo "--- $row"
  $row || failed+=("$row")
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the change of origin did what the user asked"

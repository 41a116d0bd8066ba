#!/usr/bin/env bash
# What the boolean tools and the measure of a solid tell a user, in the running program under a virtual display
# with a window manager (openbox), by clicks and keys; the "job" test hook only watches (the running tool, the
# layers, the current layer's counts and the modal windows). The document is an OBJ file of two boxes two metres
# apart, A and B (B's first facet turned inward), and three squares: P flat, Q over a corner of P with one corner
# raised, V standing upright; all of it between the heights 1 and 3. Each row is one thing the user does and what must follow:
#   empty_result      Construct > Intersection on A and B, the options taken: the alert says the result is empty;
#                     OK leaves the layers, the model and the undo steps as they were
#   same_twice        Construct > Union with A clicked twice: the alert asks for two different objects; OK leaves
#                     the model as it was
#   contour_dubious   Construct > Automatic contour settings set to delete the vectors of the folds, everything
#                     selected, Construct > Automatic contour: B's turned facet makes the question whether to go on
#                     with dubious edges; Cancel leaves the model and the undo steps as they were, OK takes the vectors off the boxes'
#                     folds; undone, then asked again and cancelled, the redo still takes them off (undone after)
#   orientation       everything selected, Construct > Check facet orientation: the report, answered by OK, says
#                     in words how many facets were turned, and B's facets face outward again; saved, the three
#                     orientation commands then turn nothing and leave the document unmarked with no undo step
#   curves_refused    Construct > Link Two Curves on A and V, of eight and four nodes, then on V twice: each
#                     alert says why they cannot be linked, and OK leaves the model as it was
#   polygon_refused   Construct > 2D union on P and V, which do not lie in one plane: the alert says the contours
#                     cannot be combined; OK leaves the model as it was
#   polygon_project   Construct > 2D union on P and Q: the question whether to project Q's contour into the plane;
#                     Cancel makes nothing, OK makes the union's contour (an undo step, P and Q replaced by one
#                     object of eight corners)
#   measures          Dimensions > Mark the Centre of Gravity on A: the report names each of its measures, and OK
#                     leaves the centre marked by a cube of A's volume; on V, which is open, and on the union's
#                     contour, which has no facet, the alert says why nothing is measured and OK adds nothing
#   camera_height     View > Camera presets, the eye, the target and the field of view clicked: the question whether
#                     to put the eye, below the model, at its mid-height; Cancel leaves it at the height 0, OK puts
#                     it at 2, where it was clicked
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/../drawtools/house_lib.sh"

box_obj "$home/a.obj" 0 0 1 2 2 3
box_obj "$home/b.obj" 4 0 1 6 2 3
{
  grep "^v " "$home/a.obj"; grep "^v " "$home/b.obj"
  printf 'v %s\n' "10 0 1" "12 0 1" "12 2 1" "10 2 1" "11 1 1" "13 1 1" "13 3 1.5" "11 3 1" \
    "16 0 1" "16 2 1" "16 2 3" "16 0 3"
  echo "g A"; grep "^f " "$home/a.obj"
  # B with its first facet turned inward: its corners in the other turn.
  echo "g B"; grep "^f " "$home/b.obj" |
    awk 'NR == 1 { printf "f"; for (i = NF; i >= 2; --i) printf " %d", $i + 8; print ""; next }
         { printf "f"; for (i = 2; i <= NF; ++i) printf " %d", $i + 8; print "" }'
  echo "g P"; echo "f 17 18 19 20"
  echo "g Q"; echo "f 21 22 23 24"
  echo "g V"; echo "f 25 26 27 28"
} >"$home/boxes.obj"
export VORNIK_TEST_WATCH=facing

undo_steps() { grep -a "^test-hook status	2	Undo steps" "$home/log" | tail -1 | grep -o "[0-9]*$"; }
counts() { state | grep -o "nodes [0-9]* vectors [0-9]* facets [0-9]* objects [0-9]*"; }

# The two operands of the tool chosen from the Construct menu, clicked at two points of the top view.
two_clicks() {  # item x0 y0 x1 y1
  win_focus "$main"
  menu_choose Construct "$1"
  await state "tool 1 command " 30 || return 1
  click_model "$2" "$3"
  click_model "$4" "$5"
}

# The program's log of the last alert answered, over its lines, joined by blanks.
last_alert() {
  awk '/^Alert: / { t = $0; done = index($0, "[answered: ") > 0; next }
    t != "" && !done && !/^test-hook / { t = t " " $0; done = index($0, "[answered: ") > 0 }
    END { print t }' "$home/log" | sed 's/  */ /g'
}

# An alert answered by a click on its button; the log says it was that alert and that button.
answer() {  # text (start of the explanation) button
  modal_wait "vornik" || { echo "no alert"; return 1; }
  modal_click "vornik" "$2"
  modal_closed "vornik" || return 1
  last_alert
  last_alert | grep -qF -- "— $1" || { echo "not the alert \"$1\""; return 1; }
  last_alert | grep -qF "[answered: $2]" || { echo "not answered by $2"; return 1; }
}

# After a refusal: the tool ended by Escape, the layers, the current layer's counts and the undo steps as before.
unchanged() {  # what, layers, counts, undo steps before
  keys Escape
  await state "tool 0 " 30 || return 1
  sleep 0.5
  [ "$(layers)" = "$2" ] || { echo "$1 changed the layers: $(layers)"; return 1; }
  [ "$(counts)" = "$3" ] || { echo "$1 changed the model: $(counts)"; return 1; }
  [ "$(undo_steps)" = "$4" ] || { echo "$1 added an undo step: $(undo_steps)"; return 1; }
}

# A tool from the Construct menu given two operands it refuses (after its options dialog, when it has one): the
# alert answered by the button, and nothing changed.
refused() {  # what, item, x0 y0 x1 y1, the alert's text, its button[, the options dialog's title]
  local l c u
  l=$(layers); c=$(counts); u=$(undo_steps)
  two_clicks "$2" "$3" "$4" "$5" "$6" || return 1
  if [ -n "${9:-}" ]; then
    modal_wait "$9" || return 1
    modal_click "$9" "OK"
  fi
  answer "$7" "$8" || return 1
  unchanged "$1" "$l" "$c" "$u"
}

empty_result() {
  refused "the empty intersection" "Intersection" 0 0 4 0 "The result of the boolean operation is empty." OK \
    "Boolean Operation"
}

same_twice() {
  refused "the union of an object with itself" "Union" 0 0 0 0 \
    "The same object was chosen twice: choose two different objects." OK
}

# Everything selected by Select All's key.
select_all() {
  win_focus "$main"
  keys ctrl+a
  await state "selected [1-9]" 30 || return 1
  sleep 0.5
}

contour_dubious() {
  local c u vectors after
  # The settings: the vectors on the folds of at least the first angle (75 degrees) deleted.
  menu_choose Construct "Automatic contour settings…"
  modal_wait "Automatic Contour" || return 1
  modal_click "Automatic Contour" "Delete the vector of each edge whose angle is at least the first angle"
  modal_click "Automatic Contour" "OK"
  modal_closed "Automatic Contour" || return 1
  select_all || return 1
  c=$(counts)
  u=$(undo_steps)
  menu_choose Construct "Automatic contour"
  answer "Dubious edges or facets were found. Go on?" Cancel || return 1
  sleep 1
  [ "$(counts)" = "$c" ] || { echo "Cancel changed the model: $(counts)"; return 1; }
  [ "$(undo_steps)" = "$u" ] || { echo "Cancel left an undo step: $(undo_steps) steps, $u before"; return 1; }
  menu_choose Construct "Automatic contour"
  answer "Dubious edges or facets were found. Go on?" OK || return 1
  sleep 1
  # Asked once, for the one layer; OK took the vectors off the boxes' folds: at least A's twelve edges.
  [ "$(modal_count vornik)" = "$(modal_closed_count vornik)" ] || { echo "asked again after OK"; return 1; }
  vectors=$(echo "$c" | awk '{ print $4 }')
  after=$(counts | awk '{ print $4 }')
  echo "vectors: $vectors before, $after after"
  [ "$after" -le $((vectors - 12)) ] || { echo "OK did not take the vectors off the folds"; return 1; }
  # Undone: the contour waits in the redo journal. Asked again and cancelled, the redo is kept: Ctrl+Shift+Z
  # takes the vectors off again.
  keys ctrl+z
  await state "vectors $vectors " 30 || return 1
  select_all || return 1
  menu_choose Construct "Automatic contour"
  answer "Dubious edges or facets were found. Go on?" Cancel || return 1
  sleep 1
  [ "$(counts)" = "$c" ] || { echo "Cancel changed the model: $(counts)"; return 1; }
  win_focus "$main"
  keys ctrl+shift+z
  await state "vectors $after " 30 || { echo "Cancel lost the redo of the contour: $(counts)"; return 1; }
  # Put back for the rows after this one.
  keys ctrl+z
  await state "vectors $vectors " 30 || return 1
}

facing() { grep -a "^test-hook facing " "$home/log" | tail -1 | cut -d' ' -f3; }

orientation() {
  local before after report turned changed
  select_all || return 1
  before=$(facing)
  menu_choose Construct "Check facet orientation"
  answer "Layer " OK || return 1
  report=$(last_alert)
  # Headed by the command as its item names it, the report names the layer and says in words whether some facets
  # are in doubt.
  case "$report" in
    *"Check Facet Orientation — Layer \""*"\": No facet is in doubt. "*) ;;
    *) echo "the report is not headed by the command, or does not name the layer or say whether facets are in doubt"; return 1 ;;
  esac
  turned=$(echo "$report" | grep -o "[0-9]* facets\? w[ae][sr]e\? turned" | cut -d' ' -f1)
  sleep 1
  after=$(facing)
  changed=$(paste <(echo "$before" | fold -w1) <(echo "$after" | fold -w1) | awk '$1 != $2' | wc -l)
  echo "facing before $before, after $after: $changed facets turned, the report says ${turned:-none}"
  [ "${turned:-0}" -gt 0 ] && [ "$changed" = "$turned" ] || { echo "the report does not count the turned facets"; return 1; }
  # Saved, then each orientation command again: nothing is left to turn, make or remove, so the document stays
  # unchanged (no "*" in the title) with no undo step.
  win_focus "$main"
  keys ctrl+s
  panel "^Save the document as:" "$home/boxes.vrxx"
  wait_until '! xdotool getwindowname "$main" | grep -qF "*"' 50 ||
    { echo "the saved document is still marked: $(xdotool getwindowname "$main")"; return 1; }
  local steps item
  steps=$(undo_steps)
  for item in "Check facet orientation" "Orient facets by parts" "Orient and repair facets"; do
    select_all || return 1
    menu_choose Construct "$item"
    answer "Layer " OK || return 1
    last_alert | grep -qF "0 facets were turned" || { echo "$item: the report does not say that none was turned"; return 1; }
    sleep 0.5
    xdotool getwindowname "$main" | grep -qF "*" &&
      { echo "$item turned nothing but marked the document: $(xdotool getwindowname "$main")"; return 1; }
    [ "$(undo_steps)" = "$steps" ] || { echo "$item turned nothing but added an undo step: $(undo_steps)"; return 1; }
    [ "$(facing)" = "$after" ] || { echo "$item changed the facets"; return 1; }
  done
}

# A report shown as a sheet on the drawing window (the test hook is told of modal windows only) answered by a click
# on its single button, which lies in its lower right corner (the toolkit's margins, a button about 80 by 28).
sheet_click() {  # the sheet's headline
  local w x y width height
  w=$(win_wait "^$1 — Vornik$") || return 1
  sleep 0.5
  read -r x y width height <<<"$(win_geometry "$w")"
  click_at $((x + width - 51)) $((y + height - 25))
  win_gone "^$1 — Vornik$" || return 1
  for _ in $(seq 1 30); do last_alert | grep -q "\[answered: " && break; sleep 0.1; done
  last_alert
  last_alert | head -1 | grep -q "^Alert: $1 — " && last_alert | tail -1 | grep -q "\[answered: OK\]$" ||
    { echo "the sheet was not answered by OK"; return 1; }
}

# Dimensions > Mark the Centre of Gravity on the object clicked at a point of the top view; its report or refusal
# answered by a click.
gravity() {  # x y, the sheet's headline
  win_focus "$main"
  menu_choose Dimensions "Mark the Centre of Gravity"
  await state "tool 1 command 639 " 30 || return 1
  click_model "$1" "$2"
  sheet_click "$3" || return 1
  await state "tool 0 " 30
}

measures() {
  local c nodes vectors facets objects
  c=$(counts)
  read -r nodes vectors facets objects < <(echo "$c" | awk '{ print $2, $4, $6, $8 }')
  gravity 0 0 Information || return 1
  # The report names each measure; OK leaves the centre marked by a cube of A's volume: nine nodes, twelve
  # vectors and one object.
  last_alert | grep -qF "Object=A, Surface=24.000, Volume=8.000, Edge of the cube of the same volume=2.000, Centre of gravity= X=1.000, Y=1.000, Z=2.000" ||
    { echo "the report does not name its measures"; return 1; }
  await state "nodes $((nodes + 9)) vectors $((vectors + 12)) facets $facets objects $((objects + 1)) " 30 || return 1
  c=$(counts)
  gravity 16 0 Volume || return 1
  last_alert | grep -qF "— The object is not closed: its volume cannot be measured." ||
    { echo "not the alert that V is open"; return 1; }
  gravity 10 0 Volume || return 1
  last_alert | grep -qF "— The object has no facets." ||
    { echo "not the alert that the union's contour has no facets"; return 1; }
  sleep 0.5
  [ "$(counts)" = "$c" ] || { echo "a refused measure changed the model: $(counts)"; return 1; }
}

curves_refused() {
  refused "the link of curves of eight and four nodes" "Link Two Curves" 0 0 16 0 \
    "The two curves must lie in one layer and have as many nodes." OK || return 1
  refused "the link of a curve with itself" "Link Two Curves" 16 0 16 0 "The same curve was picked twice." OK
}

polygon_refused() {
  refused "the refused polygon boolean" "2D union" 10 0 16 0 "These contours cannot be combined." OK
}

polygon_project() {
  local c u
  refused "the cancelled polygon boolean" "2D union" 10 0 13 3 \
    "The contours are not in the working plane. Project them?" Cancel || return 1
  c=$(counts); u=$(undo_steps)
  two_clicks "2D union" 10 0 13 3 || return 1
  answer "The contours are not in the working plane. Project them?" OK || return 1
  keys Escape
  await state "tool 0 " 30 || return 1
  sleep 0.5
  # P and Q, one facet each, gave way to one object: the union's contour, eight corners without a facet.
  local nodes vectors facets objects
  read -r nodes vectors facets objects < <(echo "$c" | awk '{ print $2, $4, $6, $8 }')
  echo "after: $(counts)"
  [ "$(counts)" = "nodes $nodes vectors $vectors facets $((facets - 2)) objects $((objects - 1))" ] ||
    { echo "OK did not make the union of the projected contours"; return 1; }
  [ "$(undo_steps)" -gt "$u" ] || { echo "the union added no undo step"; return 1; }
}

# The camera placed by clicks looks at the height of its eye, 0 until the user sets it: below this model.
camera_height() {
  local answer_given height
  for answer_given in Cancel OK; do
    win_focus "$main"
    menu_choose View "Camera presets"
    await state "tool 1 command 348 " 30 || return 1
    # The tool shows the top view of its own.
    sleep 1
    refs
    # The eye between B and P, the target and the end of the field of view a little further.
    click_model 8 1
    click_model 8 2.5
    click_model 9 2.5
    answer "The eye lies outside the model's heights. Put it at mid-height?" "$answer_given" || return 1
    await state "tool 0 " 30 || return 1
    sleep 0.5
    grep -a "^test-hook eye " "$home/log" | tail -1
    height=$(grep -a "^test-hook eye " "$home/log" | tail -1 | cut -d' ' -f5)
    case $answer_given in
      Cancel) [ "$height" = 0.000 ] || { echo "Cancel moved the eye to the height $height"; return 1; } ;;
      OK) [ "$height" = 2.000 ] || { echo "OK put the eye at the height $height, not mid-height"; return 1; } ;;
    esac
    grep -a "^test-hook eye " "$home/log" | tail -1 |
      awk '{ exit !(($3 - 8) ^ 2 < 0.01 && ($4 - 1) ^ 2 < 0.01) }' || { echo "the eye is not where it was clicked"; return 1; }
    menu_choose View "Top view"
    fit_all
  done
}

failed=()
wm_start
app_start job "$home/boxes.obj"
obj_opened "$home/boxes.obj" "the boxes and squares"
menu_choose View "Top view"
fit_all
echo "the document: $(layers) $(counts)"
for row in ${BOOLEAN_ROWS:-empty_result same_twice contour_dubious orientation curves_refused polygon_refused polygon_project measures camera_height}; do
  echo "--- $row"
  $row || failed+=("$row")
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the boolean tools told the user why they made nothing, and did nothing"

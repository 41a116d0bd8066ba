#!/usr/bin/env bash
# The 2D booleans of the Construct menu and One Layer per Facet Colour, in the running program under a virtual display
# with a window manager (openbox), driven by xdotool clicks and keys; the "job" test hook only watches (the running
# tool, the layers with their colours and combinations, the current layer's nodes, vectors, facets and objects). The
# document is an OBJ file of four flat squares at the height 1, each a named object of one facet: P (0,0)-(4,4) and
# Q (2,2)-(6,6) overlapping, S (10,0)-(16,6) and T (12,2)-(14,4) inside it; P and S red, Q blue, T green. Each row is
# what the user does and what must follow:
#   union         Construct > 2D union, P and Q clicked in the top view: P and Q give way to one contour "CONTOUR" of
#                 the union's eight corners (area 28) at the height 1, closed by its vectors; Ctrl+Z gives the model
#                 back, Ctrl+Shift+Z the union again
#   intersection  Construct > 2D intersection on P and Q: the square (2,2)-(4,4); Ctrl+Z gives the model back
#   difference    Construct > 2D difference, P then Q: P's six-cornered rest (area 12); Ctrl+Z gives the model back
#   exclusive_or  Construct > 2D exclusive or on P and Q: the two six-cornered rests, each a contour, under one
#                 object "BOOL2D"; Ctrl+Z gives the model back
#   circle_union  a circle drawn by its tool (centre (6,6), a point (8,6) on it), then Construct > 2D union on Q and
#                 the circle: the outline runs round the circle and leaves out its centre, which lies inside (area
#                 25.377 of Q and three quarters of the 36-sided circle); Ctrl+Z twice gives the squares back
#   hole_facets   Tools > 2D Boolean Options..., the sources kept and the result filled with facets by clicks on the
#                 boxes, OK; then S minus T: a contour, its hole and the loop joining them ("CONTOUR", "HOLE",
#                 "PNG_HOLES"), facets covering the ring (area 32) and facing up, S and T as they were; Ctrl+Z gives
#                 the model back; the options set back the same way
#   colour_commands  in the facet selection mode (its button), T alone selected by a box: its pop-up menu's Take the
#                 Facet's Colour makes T's green the current colour; everything selected, Construct > Select the
#                 facets of the current colour keeps T alone; everything selected, the pop-up menu's Paint with the
#                 Current Colour paints the four green; Ctrl+Z gives the colours back
#   by_altitude   everything selected, Construct > Altitude Gradient... spread over it, OK, then Construct > Colour
#                 the Facets by Altitude: the squares, at the gradient's top, take its top band's colour; Ctrl+Z
#                 gives their colours back
#   by_colour     Construct > One Layer per Facet Colour: the layers "Layer_Color 2" (P and S), "Layer_Color 3" (Q)
#                 and "Layer_Color 4" (T), each of its colour, gathered in the combination "Color_Dispatch ", the
#                 squares' layer as it was; Ctrl+Z takes the three layers and their combination away, Ctrl+Shift+Z
#                 brings them back in it
#   reopen        the layers by colour undone, the union of P and Q made, the ring of S minus T filled with facets
#                 (in T's green, the current colour), the layers by colour made again (S's red, T's and the ring's green),
#                 then Save As, File > Quit, the program started again on the document: the same layers with the
#                 same colours, the same geometry and objects
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/desktop.sh" "$1"
. "$here/../drawtools/house_lib.sh"

{
  printf 'v %s\n' "0 0 1" "4 0 1" "4 4 1" "0 4 1" "2 2 1" "6 2 1" "6 6 1" "2 6 1" \
    "10 0 1" "16 0 1" "16 6 1" "10 6 1" "12 2 1" "14 2 1" "14 4 1" "12 4 1"
  echo "g P"; echo "usemtl red"; echo "f 1 2 3 4"
  echo "g Q"; echo "usemtl blue"; echo "f 5 6 7 8"
  echo "g S"; echo "usemtl red"; echo "f 9 10 11 12"
  echo "g T"; echo "usemtl green"; echo "f 13 14 15 16"
} >"$home/squares.obj"

colours() { grep -a "test-hook layercolours: " "$home/log" | tail -1; }
# The current layer's object names, sorted.
objects() { grep -a "test-hook objects: " "$home/log" | tail -1 | sed 's/.* names //' | tr ',' '\n' | sort | paste -sd,; }
facet_nodes() { grep -a "test-hook facetnodes: " "$home/log" | tail -1 | sed 's/.*facetnodes: //'; }
# The current layer's closed loops of vectors, each as "area: corner..." (x,y), one a line, sorted.
loops() { geometry | awk -f "$here/loops.awk" | sort; }
# The squares untouched by the rows: S and T, or P and Q.
ST="36: 10,0 10,6 16,0 16,6
4: 12,2 12,4 14,2 14,4"

# The tool of the Construct menu given two objects clicked at two points of the top view, each click taken.
two_clicks() {  # item x0 y0 x1 y1
  win_focus "$main"
  menu_choose Construct "$1"
  await state "tool 1 command [0-9]+ picked 0 " 30 || return 1
  sleep 0.5
  click_model "$2" "$3"
  await state "tool 1 command [0-9]+ picked 1 " 30 || return 1
  click_model "$4" "$5"
  await state "tool 0 " 30 || {
    # What the second click met, for a failure's words.
    echo "the second click at ($4,$5), pixel $(sx "$4"),$(sy "$5") by the places $places; the view's places now:" \
      "$(grep -a "test-hook places " "$home/log" | tail -1 | cut -d' ' -f3-); $(xdotool getmouselocation 2>/dev/null)"
    keys Escape; return 1; }
  sleep 1
}

# A 2D boolean on two squares: the loops it leaves, the objects, the height of every node; then Ctrl+Z.
combine() {  # item x0 y0 x1 y1 loops objects
  local before
  before=$(model_now)
  two_clicks "$1" "$2" "$3" "$4" "$5" || return 1
  [ "$(loops)" = "$(printf '%s\n' "$6" | sort)" ] || { echo "not the loops of the $1: $(loops | tr '\n' ';')"; return 1; }
  [ "$(objects)" = "$7" ] || { echo "not the objects of the $1: $(objects)"; return 1; }
  geometry | tr ' ' '\n' | grep '^[0-9]*(' | grep -vq ',1.000)$' && { echo "the $1 left the height 1: $(geometry)"; return 1; }
  undo_gives "tool 0 .* nodes 16 vectors 16 facets 4 objects 4 " "$before" "the squares"
}

union() {
  local before after
  before=$(model_now)
  combine "2D union" 0 0 6 6 "$ST
28: 0,0 0,4 2,4 2,6 4,0 4,2 6,2 6,6" "CONTOUR,S,T" || return 1
  # The union again by redo, then undone for the rows after.
  keys ctrl+shift+z
  await state "tool 0 .* facets 2 objects 3 " 30 || return 1
  after=$(loops)
  echo "$after" | grep -q "^28: 0,0 0,4 2,4 2,6 4,0 4,2 6,2 6,6$" || { echo "redo did not give the union back: $after"; return 1; }
  undo_gives "tool 0 .* nodes 16 vectors 16 facets 4 objects 4 " "$before" "the squares"
}

intersection() {
  combine "2D intersection" 0 0 6 6 "$ST
4: 2,2 2,4 4,2 4,4" "CONTOUR,S,T"
}

difference() {
  combine "2D difference" 0 0 6 6 "$ST
12: 0,0 0,4 2,2 2,4 4,0 4,2" "CONTOUR,S,T"
}

exclusive_or() {
  combine "2D exclusive or" 0 0 6 6 "$ST
12: 0,0 0,4 2,2 2,4 4,0 4,2
12: 2,4 2,6 4,2 4,4 6,2 6,6" "BOOL2D,CONTOUR,CONTOUR#001,S,T"
}

# A circle drawn by its centre (6,6) and a point (8,6) on it, then united with Q: the union's outline (area
# 16 + 3/4 of the circle's 36-sided polygon, 25.377) runs round the circle and leaves out its centre, which lies
# inside; Ctrl+Z gives the circle back, again the squares.
circle_union() {
  local before area
  before=$(model_now)
  tool_button 419 || return 1
  type_point 6 6 && type_point 8 6 || return 1
  await state "tool 0 .* nodes 53 vectors 52 facets 5 objects 5 " 30 || return 1
  two_clicks "2D union" 2 6 8 6 || return 1
  area=$(loops | grep -v "^36: \|^4: \|^16: 0,0 " | tr '\n' ';')
  echo "the union's loop: ${area:0:60}..."
  case " ${area%%;*} " in *" 6,6 "*) echo "the union's outline runs to the circle's centre"; return 1 ;; esac
  awk -v a="${area%%:*}" 'BEGIN { exit !(a > 25.37 && a < 25.385) }' ||
    { echo "the union's area is ${area%%:*}, not 25.377"; return 1; }
  win_focus "$main"; keys ctrl+z
  await state "tool 0 .* nodes 53 vectors 52 facets 5 objects 5 " 30 || return 1
  sleep 0.5
  keys ctrl+z
  await state "tool 0 .* nodes 16 vectors 16 facets 4 objects 4 " 30 || return 1
  sleep 0.5
  [ "$(model_now)" = "$before" ] || { echo "undo did not give the squares back: $(model_now)"; return 1; }
}

# Tools > 2D Boolean Options...: both boxes clicked (each turns its option over), then OK.
options_toggled() {
  menu_choose Tools "2D Boolean Options…"
  modal_wait "2D Boolean Options" || return 1
  modal_click "2D Boolean Options" "Delete the source objects"
  modal_click "2D Boolean Options" "Fill the result with facets"
  modal_click "2D Boolean Options" "OK"
  modal_closed "2D Boolean Options"
}

# The summed area of the current layer's facets from the one given on (their nodes' x, y), counter-clockwise
# counted positive, and how many of them turn clockwise.
facet_area_from() {  # first facet
  { geometry; echo; facet_nodes; } | awk -v first="$1" '
    NR == 1 { for (i = 3; i <= NF && $i != "|"; i++) { split($i, a, "[(,)]"); x[a[1]] = a[2]; y[a[1]] = a[3] } next }
    { for (f = 1; f <= NF; f++) {
        if (f <= first) continue
        split($f, p, ":"); k = split(p[2], n, ",")
        s = 0
        for (j = 1; j <= k; j++) { q = j % k + 1; s += x[n[j]] * y[n[q]] - x[n[q]] * y[n[j]] }
        total += s / 2; if (s < 0) cw++
      } }
    END { printf "%g %d\n", total, cw }'
}

hole_facets() {
  local before area
  options_toggled || return 1
  before=$(model_now)
  two_clicks "2D difference" 10 0 12 2 || return 1
  [ "$(objects)" = "CONTOUR,HOLE,P,PNG_HOLES,Q,S,T" ] || { echo "not the contour, its hole and their loop: $(objects)"; return 1; }
  loops | grep -qxF "16: 0,0 0,4 4,0 4,4" && loops | grep -qxF "36: 10,0 10,6 16,0 16,6" &&
    loops | grep -qxF "4: 12,2 12,4 14,2 14,4" || { echo "the sources were not kept: $(loops | tr '\n' ';')"; return 1; }
  area=$(facet_area_from 4)
  echo "the ring's facets: area and clockwise ones $area"
  [ "$area" = "32 0" ] || { echo "the facets do not cover the ring facing up: $(facet_nodes)"; return 1; }
  undo_gives "tool 0 .* nodes 16 vectors 16 facets 4 objects 4 " "$before" "the squares" || return 1
  options_toggled
}

facets_line() { grep -a "test-hook facets: " "$home/log" | tail -1; }
# A selection mode by its button of the selection tools' toolbar (380 facets, 379 nodes), the floating toolbars
# raised over the main window first.
selection_mode() {  # button mode
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in *" - vornik"*) ;; *) xdotool windowraise "$w" 2>/dev/null ;; esac
  done
  sleep 0.3
  [ -n "$(button "$1")" ] || { echo "no button $1 on screen"; return 1; }
  tool_button_nowait "$1"
  for _ in $(seq 1 30); do facets_line | grep -q "mode $2 " && return 0; sleep 0.1; done
  echo "the button $1 did not give the selection mode $2: $(facets_line)"; return 1
}
# An item of the pop-up menu of the selected facets, opened by a right click on one of them.
facet_popup() {  # x y item
  point_at "$(sx "$1")" "$(sy "$2")"
  xdotool click 3
  popup_choose "" "$3"
  sleep 1
}
selected_facets() {  # how many
  for _ in $(seq 1 30); do facets_line | grep -q "selected $1 " && return 0; sleep 0.1; done
  echo "not $1 facets selected: $(facets_line)"; return 1
}

# After a command that changed the facets' colours (the first undo step): the colours it gave, then Ctrl+Z must
# give the model and its colours back.
recoloured_then_undone() {  # colours, what the command did, the model and colours before
  await state "undo 1 " 30 || return 1
  sleep 0.5
  [ "$(facet_nodes)" = "$1" ] || { echo "the facets were not $2: $(facet_nodes)"; return 1; }
  win_focus "$main"; keys ctrl+z
  await state "undo 0 " 30 || return 1
  sleep 0.5
  [ "$(model_now) $(facet_nodes)" = "$3" ] || { echo "undo did not give the colours back: $(facet_nodes)"; return 1; }
}

colour_commands() {
  local before
  before="$(model_now) $(facet_nodes)"
  win_focus "$main"
  selection_mode 380 1 || return 1
  # T alone selected by a box around it, its colour taken from its pop-up menu.
  drag_to "$(sx 11.5)" "$(sy 4.5)" "$(sx 14.5)" "$(sy 1.5)"
  selected_facets 1 || return 1
  facet_popup 13 3 "Take the Facet's Colour"
  colours | grep -q "| front 4 |" || { echo "T's colour was not taken: $(colours)"; return 1; }
  # Everything selected, then only the facets of T's colour.
  win_focus "$main"; keys ctrl+a
  selected_facets 4 || return 1
  menu_choose Construct "Select the facets of the current colour"
  selected_facets 1 || return 1
  # Everything painted in T's colour, then given back by Ctrl+Z.
  win_focus "$main"; keys ctrl+a
  selected_facets 4 || return 1
  facet_popup 1 1 "Paint with the Current Colour"
  recoloured_then_undone "4:0,3,2,1 4:4,7,6,5 4:8,11,10,9 4:12,15,14,13" "painted in T's colour" "$before" || return 1
  win_focus "$main"; keys ctrl+a
  selection_mode 379 0 || return 1
  win_focus "$main"; keys Escape
}

# Construct > Altitude Gradient... over everything selected, OK, then Construct > Colour the Facets by Altitude: the
# squares, all at the height 1, the top of the gradient, take the top band's colour (1); Ctrl+Z gives their colours
# back.
by_altitude() {
  local before
  before="$(model_now) $(facet_nodes)"
  win_focus "$main"; keys ctrl+a
  await state "selected 16" 30 || return 1
  menu_choose Construct "Altitude Gradient…"
  modal_wait "Colours by Altitude" || return 1
  modal_click "Colours by Altitude" "OK"
  modal_closed "Colours by Altitude" || return 1
  win_focus "$main"; keys ctrl+a
  await state "selected 16" 30 || return 1
  menu_choose Construct "Colour the Facets by Altitude"
  recoloured_then_undone "1:0,3,2,1 1:4,7,6,5 1:8,11,10,9 1:12,15,14,13" \
    "given the top band's colour at the top of the gradient" "$before" || return 1
  keys Escape
}

# Construct > One Layer per Facet Colour, which writes its report in the notebook: the notebook closed after it,
# until it is gone from the screen (the clicks after it land where it lay over the drawing).
split_by_colour() {
  local nb
  menu_choose Construct "One Layer per Facet Colour"
  await layers "Layer_Color 4" 50 || return 1
  nb=$(win_wait "^Notebook$" 30) || { echo "the notebook does not show the report"; return 1; }
  sleep 0.5
  win_close_until_gone "^Notebook$" "$nb"
  win_focus "$main"
  sleep 0.5
}

by_colour() {
  local before after
  before="$(model_now) $(colours)"
  split_by_colour || return 1
  [ "$(layers)" = "test-hook layers: [0 'Layer 0' 16/16/4/0 current] [1 'Layer_Color 2' 8/8/2/0] [2 'Layer_Color 3' 4/4/1/0] [3 'Layer_Color 4' 4/4/1/0]" ] ||
    { echo "not one layer for each colour: $(layers)"; return 1; }
  colours | grep -q " 1:2 2:3 3:4 | front [0-9]* | combinations 'Color_Dispatch ':1,2,3$" ||
    { echo "the layers do not have their colours in one combination: $(colours)"; return 1; }
  after=$(layers)
  win_focus "$main"; keys ctrl+z
  await layers "^test-hook layers: \[0 [^]]*\]$" 30 || return 1
  sleep 1
  [ "$(model_now) $(colours)" = "$before" ] || { echo "undo did not take the layers away: $(model_now) $(colours)"; return 1; }
  keys ctrl+shift+z
  await layers "Layer_Color 4" 30 || return 1
  sleep 1
  [ "$(layers)" = "$after" ] || { echo "redo did not bring the layers back: $(layers)"; return 1; }
  colours | grep -q " 1:2 2:3 3:4 | front [0-9]* | combinations 'Color_Dispatch ':1,2,3$" ||
    { echo "redo did not give the layers their colours in their combination: $(colours)"; return 1; }
}

reopen() {
  local c o
  # The layers by colour taken away, the union made, then the layers by colour of what is left: S's and T's.
  win_focus "$main"; keys ctrl+z
  await layers "^test-hook layers: \[0 [^]]*\]$" 30 || return 1
  two_clicks "2D union" 0 0 6 6 || return 1
  # The ring of S minus T filled with facets, S and T kept.
  options_toggled || return 1
  two_clicks "2D difference" 10 0 12 2 || return 1
  options_toggled || return 1
  split_by_colour || return 1
  colours | grep -q " 1:2 2:4 | front [0-9]* | combinations 'Color_Dispatch ':1,2$" ||
    { echo "not the layers of the colours left: $(layers) $(colours)"; return 1; }
  c=$(colours | sed 's/ |.*//'); o=$(objects)
  save_quit_reopen || return 1
  [ "$(colours | sed 's/ |.*//')" = "$c" ] || { echo "the reopened layers have other colours: $(colours)"; return 1; }
  [ "$(objects)" = "$o" ] || { echo "the reopened document has other objects: $(objects)"; return 1; }
}

failed=()
wm_start
mkdir -p "$XDG_DATA_HOME/vornik"
cp "$here/../data/tool-bars.env" "$XDG_DATA_HOME/vornik/UserEnvV19_00.env"
app_start job "$home/squares.obj"
# The file's own axes, the colours proposed for its materials.
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_wait "Colours of the Materials"
modal_click "Colours of the Materials" "OK"
waitlog "^Opened $home/squares.obj" 100 || fail "the squares were not opened"
# The reading's report in the notebook, which lies over the drawing where the squares' far corners are: closed
# until it is gone (an Alt+F4 that comes while the window manager puts its key bindings back reaches the notebook,
# which stays).
win_close_until_gone "^Notebook$" "$(win_wait "^Notebook$")"
menu_choose View "Top view"
fit_all
echo "the document: $(layers) $(objects)"
for row in ${BOOL2D_ROWS:-union intersection difference exclusive_or circle_union hole_facets colour_commands by_altitude by_colour reopen}; do
  echo "--- $row"
  $row || failed+=("$row")
done
[ ${#failed[@]} -eq 0 ] || fail "rows failed: ${failed[*]}"
echo "the 2D booleans and the layers by facet colour did what the user asked"

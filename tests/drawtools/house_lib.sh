# shellcheck shell=bash
# Sourced by the house scripts after the shared desktop library: the steps of a user drawing in the top view
# under the "job" test hook, which only watches (the running tool, the layers, the current layer's nodes and
# vectors, the numeric bar's fields and the screen places of two model points). The script's home is the user's:
# the prints go to its Documents folder.

export HOME=$home
mkdir -p "$home/Documents"

# The hook's reference points: the screen places of (0, 0) and (1, 1) in the top view, in whole pixels (ox oy, ux
# uy) and to a hundredth of a pixel (places). A model point is placed from the exact ones: from whole pixels, a point
# ten metres away can be ten pixels off, out of the snap's reach, as the pan's fraction of a pixel falls.
model_pixel() {  # origin's place, (1, 1)'s place, metres: the pixel there
  awk -v a="$1" -v b="$2" -v m="$3" 'BEGIN { v = a + m * (b - a); printf "%d", v < 0 ? v - 0.5 : v + 0.5 }'
}
sx() { local a b; read -r a _ b _ <<<"$places"; model_pixel "$a" "$b" "$1"; }
sy() { local a b; read -r _ a _ b <<<"$places"; model_pixel "$a" "$b" "$1"; }
refs() {
  read -r ox oy < <(grep -a "test-hook origin " "$home/log" | tail -1 | cut -d' ' -f3-)
  read -r ux uy < <(grep -a "test-hook unit " "$home/log" | tail -1 | cut -d' ' -f3-)
  places=$(grep -a "test-hook places " "$home/log" | tail -1 | cut -d' ' -f3-)
}
state() { grep -a "test-hook state: " "$home/log" | tail -1; }
geometry() { grep -a "test-hook geometry: " "$home/log" | tail -1; }
layers() { grep -a "test-hook layers: " "$home/log" | tail -1; }
lights() { grep -a "test-hook lights: " "$home/log" | tail -1; }
await() {  # which line (state, geometry, layers), extended regular expression, tries of 0.1 s
  for _ in $(seq 1 "${3:-50}"); do $1 | grep -qE -- "$2" && return 0; sleep 0.1; done
  echo "no $1 line matching '$2': $($1)"
  return 1
}
button() { grep -ao "test-hook button $1 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-; }
# The pointer brought over a point with a small wiggle, so that the snap is evaluated there.
point_at() {
  xdotool mousemove $(($1 - 4)) $(($2 - 3)); sleep 0.1
  xdotool mousemove "$1" "$2"; sleep 0.3
}
click_model() { point_at "$(sx "$1")" "$(sy "$2")"; xdotool click 1; sleep 0.5; }
# A value typed into a field of the numeric entry bar (0 x, 1 y, 2 z), clicked where the hook sees it now.
field() { grep -a "test-hook numfields:" "$home/log" | tail -1 | tr ' ' '\n' | grep "^$1@" | cut -d@ -f2 | tr ',' ' '; }
type_field() {
  local at
  at=$(field "$1")
  [ -n "$at" ] || { echo "the numeric entry bar shows no field $1: $(grep -a "test-hook numfields:" "$home/log" | tail -1)"; return 1; }
  # shellcheck disable=SC2086
  click_at $at; sleep 0.2
  xdotool key ctrl+a; xdotool type --delay 30 -- "$2"; sleep 0.1
}
# A point typed: x, y (and z), then Return hands it to the tool; waits until the tool has taken it.
type_point() {
  local before
  before=$(state | grep -o "picked [0-9]*")
  type_field 0 "$1" && type_field 1 "$2" || return 1
  if [ -n "${3:-}" ]; then type_field 2 "$3" || return 1; fi
  keys Return
  for _ in $(seq 1 30); do [ "$(state | grep -o "picked [0-9]*")" != "$before" ] && break; sleep 0.1; done
  sleep 0.3
}
tool_button() {  # command
  local b
  b=$(button "$1")
  [ -n "$b" ] || { echo "no button $1 on screen"; return 1; }
  # shellcheck disable=SC2086
  click_at $b; sleep 0.3
  await state "tool 1 command $1 " 30
}
# An item of the drawing window's right-click menu while a tool runs.
context_item() {
  local mark line
  mark=$(wc -l <"$home/log")
  point_at 1100 700
  xdotool click 3
  for _ in $(seq 1 30); do
    line=$(tail -n +"$mark" "$home/log" | grep -aP "^test-hook menuitem\t[^\t]*\t$1\t" | tail -1)
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || { echo "no item \"$1\" in the drawing window's menu"; keys Escape; return 1; }
  # While a tool runs, its own items come first: Validate above the view's Interactive Perspective.
  if [ "$1" = "Validate" ]; then
    local view
    view=$(tail -n +"$mark" "$home/log" | grep -aP "^test-hook menuitem\t[^\t]*\tInteractive Perspective\t" | tail -1)
    [ -n "$view" ] || { echo "no Interactive Perspective in the tool's menu"; keys Escape; return 1; }
    [ "$(echo "$view" | cut -f6 | cut -d' ' -f2)" -gt "$(echo "$line" | cut -f6 | cut -d' ' -f2)" ] ||
      { echo "the tool's menu puts Interactive Perspective above Validate"; keys Escape; return 1; }
  fi
  # shellcheck disable=SC2046
  click_at $(echo "$line" | cut -f6)
}
# The walls of a 10 x 8 m house typed point by point in the top view, the first point typed again to close the run,
# then validated.
house_walls() {
  menu_choose View "Top view"
  fit_all
  tool_button 410 || return 1
  for p in "0 0" "10 0" "10 8" "0 8" "0 0"; do
    # shellcheck disable=SC2086
    type_point $p || return 1
  done
  context_item "Validate" || return 1
  await state "tool 0 .* facets 4 "
}
# A pyramid on three typed corners of the house, its height typed: the pointer over the drawing, the z field shown,
# 4 typed in it.
pyramid_roof() {
  tool_button 487 || return 1
  type_point 0 0 && type_point 10 0 && type_point 10 8 || return 1
  point_at 900 650; point_at 910 640
  await state "picked 4 " 30 || return 1
  type_point 7 3 4 || return 1
  await state "tool 0 " 30
}
fit_all() { win_focus "$main"; keys ctrl+f; sleep 1; refs; }

tool_button_nowait() {
  local b
  b=$(button "$1")
  # shellcheck disable=SC2086
  click_at $b; sleep 0.3
}


# A click at a place of the modal window last waited for (from its upper left corner) and, when given, a text typed
# over the field there.
modal_type() {  # x y [text]
  local dx dy
  eval "$(xwininfo -id "$modal" | awk '/Absolute upper-left X/ {print "dx=" $NF} /Absolute upper-left Y/ {print "dy=" $NF}')"
  click_at $((dx + $1)) $((dy + $2))
  if [ $# -ge 3 ]; then xdotool key ctrl+a; xdotool type --delay 30 -- "$3"; sleep 0.2; fi
}

# The selection moved up by Selection > Translate by Values...
lift() {  # dz
  menu_choose Selection "Translate by Values…"
  modal_wait "Translate by Values"
  modal_type 420 66 "$1"
  modal_click "Translate by Values" "OK"
  modal_closed "Translate by Values"
}

# Layouts > New Layout... with the proposed page, and the proposed name or NAME typed in the dialog: the new layout
# is shown (with NAME, paper space is waited for until it shows it).
new_layout() {  # [NAME]
  menu_choose Layouts "New Layout…"
  modal_wait "Page Setup"
  modal_click "Page Setup" "OK"
  modal_wait "New Layout.*"
  if [ -n "${1:-}" ]; then
    keys ctrl+a
    xdotool type --delay 30 "$1"
  fi
  modal_click "New Layout.*" "OK"
  modal_closed "New Layout.*"
  if [ -n "${1:-}" ]; then
    waitlog "test-hook paper	1	[0-9]*	0	-1	$1 (" ||
      fail "paper space did not open on the new layout $1: $(grep -a "^test-hook paper	" "$home/log" | tail -1)"
  else
    sleep 1
  fi
}

# The paper-space fixture (two boxes) opened under the "paper" hook, its camera the standard perspective of the
# Render menu (the fixture's own looks at the boxes from afar), shown in its top view fitted to the window, then
# saved by Save As as DIR/boxes.vrxx: prints of the model ask for a saved document, and a layout's robots and
# exports go beside it.
paper_boxes_saved() {  # DIR
  cp "$(dirname "${BASH_SOURCE[0]}")/../data/documents/paper-boxes.vrxx" "$home/start.vrxx"
  app_start paper "$home/start.vrxx"
  waitlog "test-hook paper	0" || fail "no paper-space log"
  menu_choose Render "Standard perspective"
  menu_choose View "=vtop"
  fit_all
  menu_choose File "=svas"
  panel ".*" "$1/boxes.vrxx"
  for _ in $(seq 1 50); do [ -s "$1/boxes.vrxx" ] && break; sleep 0.1; done
  [ -s "$1/boxes.vrxx" ] || fail "the document was not saved"
  sleep 0.5
}

# Layouts > Print the Layout to PDF…, the file PATH typed in the panel; fails when nothing is written there.
print_layout_pdf() {  # PATH
  menu_choose Layouts "Print the Layout to PDF…"
  panel ".*" "$1"
  for _ in $(seq 1 100); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || fail "the layout was not printed to $1"
  sleep 0.5
}

# The paper-space fixture (two boxes) copied into the script's home as boxes.vrxx and opened under the "job" hook on
# a window manager; waits until the boxes are in the first layer.
boxes_opened() {
  cp "$(dirname "${BASH_SOURCE[0]}")/../data/documents/paper-boxes.vrxx" "$home/boxes.vrxx"
  wm_start
  app_start job "$home/boxes.vrxx"
  await layers "\[1 '[^']*' [1-9][0-9]*/" 100 || fail "the boxes are not in the first layer"
}

# Layouts > Views of the Layout > New View from the Model's View...: the print preview's "POV robot" button, then the
# robot's proposed name.
view_from_model() {
  menu_choose Layouts "Views of the Layout" "=LPov"
  modal_wait "Print Preview.*"
  modal_click "Print Preview.*" "POV Robot.*"
  modal_wait "POV Robot"
  modal_click "POV Robot" "OK"
  modal_closed "POV Robot"
}

# File > Save As... the native document house.vrxx in the script's home: the window is titled by it.
save_house() {
  menu_choose File "Save As…"
  panel "Save the document as:" "$home/house.vrxx"
  for _ in $(seq 1 100); do [ -s "$home/house.vrxx" ] && break; sleep 0.1; done
  [ -s "$home/house.vrxx" ] || { echo "Save As wrote no document"; return 1; }
  win_wait "^Vornik \\(house" 50 >/dev/null
}

# Prints the view to a PDF file by Ctrl+P: the first time the print dialog comes (titled "Print") and
# Return takes its proposed PDF file; later prints go to the same file at once. Prints the file's path.
print_pdf() {
  local pdf=$HOME/Documents/MyViewPDF.pdf before
  rm -f "$pdf"
  before=$(modal_count "Print")
  win_focus "$main"
  keys ctrl+p
  for _ in $(seq 1 100); do
    [ -s "$pdf" ] && break
    if [ "$(modal_count "Print")" -gt "$before" ]; then
      sleep 0.5
      keys Return
      before=999
    fi
    sleep 0.1
  done
  sleep 1
  [ -s "$pdf" ] && echo "$pdf"
}

# The layout shown printed to a PDF file by Layouts > Print the Layout to PDF...: the text pdftotext reads holds
# each measure given, and the page shows the 3D view's red walls (the plan's lines are not red).
print_sheet() {  # file measure...
  local file=$1 measure
  shift
  menu_choose Layouts "Print the Layout to PDF…"
  panel ".*" "$file"
  for _ in $(seq 1 100); do [ -s "$file" ] && break; sleep 0.1; done
  [ -s "$file" ] || { echo "the sheet was not printed"; return 1; }
  sleep 0.5
  pdftotext "$file" - | tr '\n' ' ' | tee "$file.txt"; echo
  for measure in "$@"; do
    grep -q "$measure" "$file.txt" || { echo "the sheet's print has no readable $measure"; return 1; }
  done
  pdftoppm -r 30 -png -singlefile "$file" "$file-30" || return 1
  # The 3D view's shaded faces, in a new document's neutral grey (the plan's lines give a few greys at their edges).
  local grey
  grey=$(convert "$file-30.png" -fx 'abs(r-g)<0.04&&abs(g-b)<0.04&&r>0.35&&r<0.75' -colorspace Gray \
    -format '%[fx:round(mean*w*h)]' info:)
  echo "grey pixels of the 3D view on the printed sheet: $grey"
  [ "$grey" -gt 2000 ] || { echo "the 3D view is not on the printed sheet"; return 1; }
}

# A new layout holding two prints: a view over the whole page with the plan's, then a view from a rectangle typed on
# the lower part of the sheet (millimetres from its middle, its nodes left selected) with the 3D view's, which shows
# the middle of its document, where the 3D picture is.
new_sheet_of() {  # plan.pdf view3d.pdf
  new_layout
  menu_choose Layouts "Views of the Layout" "View over the Whole Page"
  sleep 0.5
  # The new view is the current one: placing a document in it is offered at once.
  menu_choose Layouts "Views of the Layout" "Place a Document in the View…"
  panel ".*" "$1"
  sleep 1
  tool_button 412 || return 1
  type_point -100 -145 && type_point 100 -35 || return 1
  await state "tool 0 " 30 || return 1
  menu_choose Layouts "Views of the Layout" "View from the Selected Nodes"
  sleep 0.5
  menu_choose Layouts "Views of the Layout" "Place a Document in the View…"
  panel ".*" "$2"
  sleep 1
}

# The height on paper of a word of a PDF page, as pdftotext places it: the word is readable from 5 pt.
readable_on_paper() {  # file word; sets $height
  pdftotext -bbox "$1" "$home/words.html" || return 1
  grep -A1 ">$2<" "$home/words.html"
  height=$(awk -F'"' -v w=">$2<" 'index($0, w) { print $8 - $4 }' "$home/words.html" | head -1)
  echo "the measure's height on paper: ${height:-none} pt"
  awk -v h="${height:-0}" 'BEGIN { exit !(h >= 5) }' || { echo "the measure is not readable on paper"; return 1; }
}

# The 3D view of the display engine shown, printed to a PDF file by print_pdf and moved to FILE, and the wire view
# back.
print_3d() {  # file
  menu_choose Render "=opgl"
  waitlog "^3D view: scene built" 50 || { echo "the 3D view was not built"; return 1; }
  fit_all
  sleep 1
  local pdf
  pdf=$(print_pdf) || { echo "no PDF printed from the 3D view"; menu_choose Render "=wirf"; return 1; }
  mv "$pdf" "$1"
  menu_choose Render "=wirf"
}

# How many pixels differ between two screenshots in a box of the model (x, y of its lower left corner, width and
# height, in metres).
changed_in() {  # before after x y w h
  region_diff "$1" "$2" "$(sx "$3")" "$(sy "$(awk -v a="$4" -v b="$6" 'BEGIN { print a + b }')")" \
    $(( $(sx "$5") - $(sx 0) )) $(( $(sy 0) - $(sy "$6") ))
}
# A click on a vector at a model point, for a tool that waits for one: the hook gives the screen places of (0, 0)
# and (1, 1) in whole pixels, a few pixels off ten metres away, so the click is given again a little aside until
# the tool takes it (a click beside every vector does nothing).
click_vector() {  # x y
  local before d
  before=$(state)
  for d in "0 0" "4 0" "-4 0" "0 4" "0 -4" "8 0" "-8 0" "0 8" "0 -8"; do
    point_at $(( $(sx "$1") + ${d% *} )) $(( $(sy "$2") + ${d#* } ))
    xdotool click 1; sleep 0.5
    for _ in $(seq 1 10); do [ "$(state)" != "$before" ] && return 0; sleep 0.1; done
  done
  echo "no vector taken at ($1, $2)"
  return 1
}
# The whole house a step smaller than the window, its corners clear of the palettes over the drawing. The zoom keeps
# the point under the pointer in place (the preferences' zoom about the mouse), and the pointer was left wherever the
# last menu item or click was: it is brought over the middle of the fitted drawing first, which stays there.
fit_smaller() {
  local l t r b
  fit_all
  read -r l t r b < <(grep -a "test-hook extent " "$home/log" | tail -1 | cut -d' ' -f3-)
  point_at $(((l + r) / 2)) $(((t + b) / 2))
  keys ctrl+minus; sleep 1; refs
}
# An opening of the width typed (metres), centred, in the vector under a click at x y; then the same in the vector
# whose two ends are clicked first, by Opening in a Vector Again (which takes the clicks made before it).
opening() {  # width x y, then the ends x1 y1 x2 y2 of the second vector
  fit_smaller
  menu_choose Draw "Opening in a Vector…"
  modal_wait "Opening in a Vector"
  local nodes
  modal_type 250 29 "$1"
  modal_type 210 57
  modal_click "Opening in a Vector" "OK"
  modal_closed "Opening in a Vector"
  await state "tool 1 command 712 " 30 || return 1
  click_vector "$2" "$3" || return 1
  await state "tool 0 " 30 || return 1
  nodes=$(state | grep -o "nodes [0-9]*" | cut -d' ' -f2)
  click_model "$4" "$5"
  click_model "$6" "$7"
  menu_choose Draw "Opening in a Vector Again"
  await state "tool 0 .* nodes $((nodes + 2)) " 30
}

# The program, once it has ended, started again on house.vrxx under the "job" hook, its log begun afresh (what the
# scripts wait for counts from this start); waits until the hook shows the document's layers and geometry.
restart_on_house() {
  mv "$home/log" "$home/log.first"
  : >"$home/log"
  # shellcheck disable=SC2034
  modal_seen=() modal_closed_seen=() popup_seen=0
  app_start job "$home/house.vrxx"
  await layers "." 50 || return 1
  await geometry "." 50
}

# The model as the hook sees it: the layers with their counts, and the current layer's nodes and vectors.
model_now() { layers; geometry; }
# Save As, File > Quit, the program started again on the saved house: the model must be the one saved.
save_quit_reopen() {
  local saved
  saved=$(model_now)
  save_house || return 1
  menu_choose File "Quit"
  app_wait_exit 150
  restart_on_house || return 1
  sleep 1.5
  [ "$(model_now)" = "$saved" ] || { echo "the reopened document differs: $(model_now)"; return 1; }
}
# The alert with that title, which must say the text (an extended regular expression), answered by a click on OK.
alert_ok() {  # title text what
  modal_wait "$1"
  grep -aEq "^test-hook modaltext	$1	.*$2" "$home/log" || { echo "the alert does not say $3"; return 1; }
  modal_click "$1" "OK"
  modal_closed "$1"
}
# Ctrl+Z (or with redo Ctrl+Shift+Z) until the state matches, then the model must be the one given.
undo_gives() {  # state-pattern model what [redo]
  win_focus "$main"
  if [ -n "${4:-}" ]; then keys ctrl+shift+z; else keys ctrl+z; fi
  await state "$1" 30 || return 1
  [ "$(model_now)" = "$2" ] || { echo "${4:-undo} did not give $3 back: $(model_now)"; return 1; }
}

# A dimension by clicks: the two ends (the second by a long click), then a click where its line goes.
dimension() {  # x1 y1 x2 y2 x y, and how many dimensions the layer has then
  menu_choose Dimensions "Add a Dimension by Clicks"
  await state "tool 1 command 468 " 30 || return 1
  click_model "$1" "$2"
  point_at "$(sx "$3")" "$(sy "$4")"; xdotool mousedown 1; sleep 0.8; xdotool mouseup 1; sleep 0.5
  click_model "$5" "$6"
  await state "tool 0 .* dimensions $7 " 30
}

# File > Save As... a file of another kind, its extension typed: the model is the same after it.
export_as() {  # file [modal window that asks, the button that answers it]
  local before
  before=$(model_now)
  menu_choose File "Save As…"
  panel "Save the document as:" "$1"
  if [ -n "${2:-}" ]; then
    modal_wait "$2"
    modal_click "$2" "${3:-OK}"
    modal_closed "$2"
  fi
  for _ in $(seq 1 300); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || { echo "no $1 written"; return 1; }
  sleep 1.5
  [ "$(model_now)" = "$before" ] || { echo "exporting $1 changed the document: $(model_now)"; return 1; }
  win_find "^Vornik \\(house" | grep -q . || { echo "the document's name changed with $1"; return 1; }
}

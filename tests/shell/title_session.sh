#!/usr/bin/env bash
# The document as the desktop shows it, under a virtual X display with a window manager: the main window's title
# names the document (untitled, after Save As, named on the command line, opened with Open, handed over by a second
# launch) and marks it while it has unsaved changes; Save As follows a typed extension of a format the program writes
# and asks about any other; a model imported from an OBJ file counts as a change, so that Quit asks to save it.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start

title() { xdotool getwindowname "$main" 2>/dev/null; }
# Waits until the title matches the extended pattern.
until_title() {
  for _ in $(seq 1 50); do title | grep -Eq "$1" && return 0; sleep 0.1; done
  return 1
}
lastcount() { grep -o "test-hook layer: nodes [0-9]*" "$home/log" | tail -1 | grep -o "[0-9]*$"; }
native() { [ "$(head -c 4 "$1")" = "VRKY" ]; }
# A window of the program other than the main window and the given ones (an alert, a panel), when one shows.
newwindow() {
  for _ in $(seq 1 50); do
    for w in $(xdotool search --onlyvisible --class vornik 2>/dev/null); do
      case " $main $* " in *" $w "*) ;; *) echo "$w"; return 0 ;; esac
    done
    sleep 0.1
  done
  return 1
}
# Quit with a change left: the save question shows (the program keeps running), Return saves, and the Save panel
# takes the path; the program then ends with 0.
# Quits by Ctrl+Q, or with a third argument "close" by the main window's close box.
quit_saving() {
  local before
  before=$(xdotool search --onlyvisible --class vornik 2>/dev/null | tr '\n' ' ')
  if [ "${3:-}" = close ]; then win_close "$main"
  else win_focus "$main"; xdotool key ctrl+q
  fi
  question=$(newwindow $before) || fail "Quit did not ask to save the $1"
  app_running || fail "the program quit without asking to save the $1"
  xdotool windowfocus "$question" 2>/dev/null; sleep 0.3
  xdotool key Return
  panel "Save" "$2"
  app_wait_exit
  native "$2" || fail "the $1 was not saved as a document"
}
# The OBJ reader asks whether to turn a Y-up model; Escape keeps its axes.
keep_axes() {
  local q
  q=$(newwindow $(xdotool search --onlyvisible --name "Notebook" 2>/dev/null)) || fail "the OBJ reader asked nothing"
  xdotool windowfocus "$q" 2>/dev/null; sleep 0.3
  xdotool key Escape
}
printf 'v 0 0 0\nv 2 0 0\nv 0 2 0\nv 0 0 2\nf 1 2 3\nf 1 3 4\n' >"$home/cube.obj"

# A new document: the title names it untitled, without the mark.
app_start document
waitlog "test-hook layer: nodes" 50 || fail "no layer"
# The top view by its button.
read -r vx vy < <(grep -o "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
[ -n "${vx:-}" ] || fail "no top view button on screen"
click_at "$vx" "$vy"
until_title '^Vornik \(Untitled\) Top \(XY\)$' || fail "the untitled title is '$(title)'"
# A change marks it: a spline drawn by the Draw menu's keys and clicks in the drawing, ended by a long click.
first=$(lastcount)
read -r gx gy gw gh < <(win_geometry "$main")
win_focus "$main"
xdotool key alt+r; sleep 0.5; xdotool key s
waitlog "test-hook state: tool 1 command 413 " || fail "Draw > Spline started no tool"
for p in "-80 40" "0 -60" "80 40"; do
  set -- $p
  xdotool mousemove $((gx + gw / 2 + $1)) $((gy + gh / 2 + $2)); sleep 0.4; xdotool click 1; sleep 0.6
done
xdotool mousemove $((gx + gw / 2 + 40)) $((gy + gh / 2 + 90)); sleep 0.4
xdotool mousedown 1; sleep 1; xdotool mouseup 1
for _ in $(seq 1 50); do [ "$(lastcount)" -gt "$first" ] && break; sleep 0.1; done
[ "$(lastcount)" -gt "$first" ] || fail "the spline's clicks changed nothing"
until_title '\*$' || fail "the change is not marked in '$(title)'"

# Save As names the document, and the mark goes.
xdotool key ctrl+shift+s
panel "Save" "$home/plan.vrxx"
until_title '^Vornik \(plan\.vrxx\) Top \(XY\)$' || fail "after Save As the title is '$(title)'"
native "$home/plan.vrxx" || fail "Save As wrote no document"

# An extension of no format the program writes is asked about; Return adds the format's extension.
win_focus "$main"
before=$(xdotool search --onlyvisible --class vornik 2>/dev/null | tr '\n' ' ')
xdotool key ctrl+shift+s
panel "Save" "$home/mine.xyz"
question=$(newwindow $before) || fail "Save As did not ask about the extension .xyz"
[ -e "$home/mine.xyz" ] && fail "mine.xyz was written before the question was answered"
xdotool windowfocus "$question" 2>/dev/null; sleep 0.3
xdotool key Return
for _ in $(seq 1 50); do [ -s "$home/mine.xyz.vrxx" ] && break; sleep 0.1; done
native "$home/mine.xyz.vrxx" || fail "the answer did not save mine.xyz.vrxx"
until_title '^Vornik \(mine\.xyz\.vrxx\) ' || fail "after the question the title is '$(title)'"

# "mine.stl" with the format left at the native one writes STL, and the document keeps its own name.
win_focus "$main"
xdotool key ctrl+shift+s
panel "Save" "$home/mine.stl"
for _ in $(seq 1 50); do [ -s "$home/mine.stl" ] && break; sleep 0.1; done
[ -s "$home/mine.stl" ] || fail "Save As wrote no mine.stl"
native "$home/mine.stl" && fail "mine.stl holds a native document"
until_title '\(mine\.xyz\.vrxx\)' || fail "an export renamed the document: '$(title)'"
# An export leaves the document's changes unsaved; Save writes them in place and the mark goes.
until_title '\*$' || fail "after the export the document is not marked: '$(title)'"
win_focus "$main"
xdotool key ctrl+s
until_title '^Vornik \(mine\.xyz\.vrxx\) Top \(XY\)$' || fail "after Save the title is '$(title)'"
app_quit

# A document named on the command line is named in the title; File > Open of an OBJ file names the model and marks
# it, and Quit asks to save it.
: >"$home/log"  # a log of its own for each run
app_start layers "$home/plan.vrxx"
until_title '^Vornik \(plan\.vrxx\) [^*]*$' || fail "the document of the command line is not named: '$(title)'"
xdotool key ctrl+o
panel "Open" "$home/cube.obj"
keep_axes
waitlog "^Opened $home/cube.obj" 50 || fail "Open did not import cube.obj"
until_title '^Vornik \(cube\.obj\) .*\*$' || fail "the imported model is not named and marked: '$(title)'"
quit_saving "imported model" "$home/cube.vrxx"

# A second launch hands its OBJ file to the running program, whose untitled document it replaces: named, marked,
# and asked about when the main window's close box is clicked.
: >"$home/log"
app_start layers
until_title '^Vornik \(Untitled\) ' || fail "the untitled title is '$(title)'"
"$exe" "$home/cube.obj" 2>"$home/second.log" || fail "the second launch ended with $?"
keep_axes
waitlog "^Opened $home/cube.obj" 50 || fail "the handed-over model was not opened"
until_title '^Vornik \(cube\.obj\) .*\*$' || fail "the handed-over model is not named and marked: '$(title)'"
quit_saving "handed-over model" "$home/cube2.vrxx" close
echo "The title names and marks the document; Save As follows the typed extension; an import asks to be saved"

#!/usr/bin/env bash
# The alerts of the settings a user keeps, in the running program under a window manager on a document opened from
# the command line, each answered by a click on its button. A file that is no palette, loaded into the palette
# editor, is refused; a palette and the notebook's pane saved into a read-only folder say that they could not be
# saved, and nothing is written there; a file that is no notebook loaded into the pane is refused; neither the refusal nor the failed save marks the document as changed. A file
# that is no arrangement of the bars is refused in words and the bars stay; the arrangement saved into the read-only
# folder says that it could not be saved. The grid dialog with a step that makes too many lines asks before it
# closes: Cancel keeps the dialog open, OK makes the step a tenth of the size, and the grid stored at quit has that
# step. Then, with the user's folders made
# read-only while the program runs, quitting says in turn that the general notebook, the arrangement of the bars and
# the preferences could not be saved, and the program still ends (status 0) with the older files whole. The
# read-only folders are small file systems mounted here, which needs root (the test is skipped otherwise).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
ro=$home/ro
mount_tmpfs "$ro" size=1m,ro
conf=$XDG_CONFIG_HOME/vornik/vornik.conf
answered() {  # BUTTON TEXT [HEADING]: the alert of that text, just shown, answered by a click on BUTTON
  modal_wait "vornik"
  # Its headline, or its explanation under the heading of the command it comes from.
  waitlog "^Alert shown: $2\|^test-hook modaltext	.*Vornik	$2" 50 || fail "no alert \"$2\""
  modal_click "vornik" "$1"
  modal_closed "vornik"
  waitlog "^Alert: ${3:+$3 — }$2.*answered: $1" 50 ||
    fail "the alert \"${3:+$3 — }$2\" was not answered by $1: $(grep -a "^Alert: " "$home/log" | tail -1)"
}
# The grid's step along x as the preferences hold it: the grid record (big-endian) keeps it at byte 32.
stored_step_x() {
  python3 - "$conf" <<'PY'
import re, struct, sys
line = next(l for l in open(sys.argv[1], encoding="latin-1") if l.startswith("Grille="))
body, out, i = line[len("Grille=@ByteArray("):line.rindex(")")], bytearray(), 0
simple = {"0": 0, "a": 7, "b": 8, "f": 12, "n": 10, "r": 13, "t": 9, "v": 11, '"': 34, "\\": 92}
while i < len(body):
    c = body[i]
    if c != "\\":
        out.append(ord(c)); i += 1
    elif body[i + 1] == "x":
        m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
        out.append(int(m.group(0), 16)); i += 2 + len(m.group(0))
    else:
        out.append(simple[body[i + 1]]); i += 2
print(struct.unpack(">d", bytes(out[32:40]))[0])
PY
}

cp "$(dirname "$0")/../data/documents/lattice-and-box.vrxx" "$home/" || fail "no fixture"
wm_start
app_start menus "$home/lattice-and-box.vrxx"

# The palette editor: a file that is no palette is refused.
printf 'these are words, not colours\n' >"$home/words.pal"
menu_choose "Render" "=vpal"
modal_wait "Palettes"
modal_click "Palettes" "Load…"
panel ".*" "$home/words.pal"
answered OK "This file is not a palette file, or it is damaged: nothing was loaded\."
# A palette saved into the read-only folder: said, and nothing written; the editor is still there.
modal_click "Palettes" "Save one…"
panel ".*" "$ro/mine.pal"
answered OK "“mine\.pal” could not be saved"
[ -z "$(ls -A "$ro")" ] || fail "the palette was written into the read-only folder: $(ls -A "$ro")"
modal_click "Palettes" "Close"
modal_closed "Palettes"
# Neither changed the document's palettes: the document is as it was opened.
sleep 0.5
case "$(xdotool getwindowname "$main")" in
  *"*") fail "a refused palette file or a palette save that failed marked the document as changed" ;;
esac

# The notebook's pane saved into the read-only folder, from its contextual menu.
book=$(win_find "^Notebook$")
if [ -z "$book" ]; then
  menu_choose "Window" "Notebook"
  book=$(win_wait "^Notebook$")
fi
read -r bx by bw bh < <(win_geometry "$book")
click_at $((bx + bw / 2)) $((by + bh / 3)) 3
popup_choose "Notebook" "Save the pane\.\.\."
panel ".*" "$ro/notes.nbook"
answered OK "“notes\.nbook” could not be saved"
[ -z "$(ls -A "$ro")" ] || fail "the pane was written into the read-only folder: $(ls -A "$ro")"
# A file that is no notebook, loaded from the same menu, is refused by its name, and the pane stays as it was.
printf 'these are words, not a notebook\n' >"$home/words.nbook"
sleep 0.5
shot "$home/pane-before.png" "$book"
click_at $((bx + bw / 2)) $((by + bh / 3)) 3
popup_choose "Notebook" "Load a notebook\.\.\."
panel ".*" "$home/words.nbook"
answered OK "“words\.nbook” is not a notebook, or it is damaged: nothing was read\."
sleep 0.5
shot "$home/pane-after.png" "$book"
[ "$(region_diff "$home/pane-before.png" "$home/pane-after.png" 0 0 "$bw" "$bh")" -lt 50 ] ||
  fail "the refused notebook file changed the pane"
# The arrangement of the bars: a file that is no arrangement is refused and the bars stay; saved into the read-only
# folder, it says that it could not be saved.
bars=$(xdotool search --onlyvisible --name "^Snap options$" | sort | tr '\n' ' ')
[ -n "$bars" ] || fail "the snap options bar is not shown"
printf 'these are words, not bars\n' >"$home/words.env"
menu_choose "Window" "=envo"
panel ".*" "$home/words.env"
answered OK "The environment file $home/words\.env was not loaded: "
# Why, in words (the file's own mark is nothing the user knows).
grep -q "^Alert shown: The environment file $home/words\.env was not loaded: It is no environment file\.$" "$home/log" ||
  fail "the refusal does not say in words why: $(grep "^Alert shown: The environment file" "$home/log")"
sleep 0.5
[ "$(xdotool search --onlyvisible --name "^Snap options$" | sort | tr '\n' ' ')" = "$bars" ] ||
  fail "the refused arrangement file changed the bars"
menu_choose "Window" "=envs"
panel ".*" "$ro/mine.env"
answered OK "“mine\.env” could not be saved: the disk is read-only"
[ -z "$(ls -A "$ro")" ] || fail "the arrangement was written into the read-only folder: $(ls -A "$ro")"

# The grid: the step along x made 0.001 on a size of 10 (10000 lines).
menu_choose "Display" "=tgrd"
modal_wait "Grid"
read -r zx _ <<<"$(awk -F'\t' '$1 == "test-hook modalbutton" && $2 == "Grid" && $3 == "z" { p = $5 } END { print p }' "$home/log")"
read -r _ sy <<<"$(awk -F'\t' '$1 == "test-hook modaltext" && $2 == "Grid" && $3 == "Step" { p = $5 } END { print p }' "$home/log")"
[ -n "$zx" ] && [ -n "$sy" ] || fail "the grid dialog's step field was not found"
click_at "$zx" "$sy"   # the step along x, in the column of the "z" button, on the row of "Step"
keys ctrl+a
xdotool type --delay 20 "0.001"
modal_click "Grid" "OK"
question="This grid has fewer than 2 or more than 1000 steps along an axis\. Make the step of such an axis a tenth of its size?"
answered Cancel "$question" "Grid Settings"
sleep 0.5
[ "$(modal_closed_count "Grid")" -eq 0 ] || fail "Cancel in the grid's question closed the grid dialog"
modal_click "Grid" "OK"
answered OK "$question" "Grid Settings"
modal_closed "Grid"

app_quit
step=$(stored_step_x)
[ "$step" = "1.0" ] || fail "the grid stored at quit has the step $step along x, not a tenth of its size (1)"

# The user's folders on small file systems made read-only once the program runs (the recovery folder, where the
# program keeps its record open, on one of its own). The quit says what it could not save, and ends.
mkdir -p "$XDG_DATA_HOME/vornik/Recovery"
for folder in "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_DATA_HOME/vornik/Recovery"; do
  cp -a "$folder" "$home/kept"
  mount_tmpfs "$folder" size=8m
  cp -a "$home/kept/." "$folder"
  rm -rf "$home/kept"
done
kept=("$conf" "$XDG_DATA_HOME/vornik/NoteBook.nbook" "$XDG_DATA_HOME/vornik/UserEnvV19_00.env")
for f in "${kept[@]}"; do [ -s "$f" ] || fail "the first quit did not write $f"; done
was=$(md5sum "${kept[@]}")
app_start menus
mount -o remount,ro "$XDG_CONFIG_HOME" || fail "the preferences' folder could not be made read-only"
mount -o remount,ro "$XDG_DATA_HOME" || fail "the data folder could not be made read-only"
win_focus "$main"
keys ctrl+q
answered OK "Your general notebook could not be saved"
answered OK "The arrangement of your bars and windows could not be saved"
answered OK "Your preferences could not be saved"
app_wait_exit
[ "$(md5sum "${kept[@]}")" = "$was" ] || fail "the quit changed the files it could not save"
echo "vornik: the grid's question, the refused palette and the saves that could not be made answered by their buttons"

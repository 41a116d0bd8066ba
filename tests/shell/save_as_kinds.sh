#!/usr/bin/env bash
# The kinds of the Save As panel in the running program under a window manager: each shows the extensions it is
# saved under (the image kind those of its picture formats, never "*.???"), and the preview well's buttons are in
# English; "house.png" typed while the native kind
# is chosen makes an image (its options dialog comes, and Cancel there writes nothing, no native document either).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
data=$(cd "$(dirname "$0")/../data/documents" && pwd)
cp "$data/plain.vrxx" "$home/plain.vrxx"
wm_start
app_start menus "$home/plain.vrxx"
# The document's tag dictionary is smaller than the fresh one of this home: its question is answered first, and
# Cancel keeps this home's dictionary (entries of 40 bytes).
tags="$home/data/vornik/FaceTypes.tags"
modal_wait "vornik"
waitlog "^Alert shown: Replace your tag dictionary with the document's?" 30 || fail "the tag dictionary question was not asked"
ours=$(stat -c %s "$tags")
modal_click "vornik" "Cancel"
modal_closed "vornik"
sleep 0.3
[ "$(stat -c %s "$tags")" = "$ours" ] && [ "$ours" -gt 40 ] || fail "Cancel did not keep the dictionary of $((ours / 40)) entries"
win_focus "$main"
xdotool key ctrl+shift+s
modal_wait "Save the document as:"
sleep 0.5
kinds=$(grep -P "^test-hook modalpopup\tSave the document as:\t" "$home/log" | cut -f3 | grep "(\*\.")
[ -n "$kinds" ] || fail "the panel lists no kinds"
echo "$kinds" | grep -F "???" && fail "a kind shows an unknown extension"
echo "$kinds" | grep -q "^Images of the view (\*\.png .*\*\.pdf .*\*\.jpg" || fail "the image kind does not show its extensions: $kinds"
echo "$kinds" | grep -q "^EPS files (\*\.eps)$" || fail "the EPS kind does not show its extension: $kinds"
# The preview well's buttons are English.
buttons=$(grep -P "^test-hook modalbutton\tSave the document as:\t" "$home/log" | cut -f3 | tr '\n' '|')
case "|$buttons" in *"|Icon|"*) ;; *) fail "the preview well has no Icon button: $buttons" ;; esac
keys Escape
modal_closed "Save the document as:"

win_focus "$main"
xdotool key ctrl+shift+s
panel "Save the document as:" "$home/house.png"
modal_wait "Image Export"
modal_click "Image Export" "Cancel"
modal_closed "Image Export"
sleep 1
ls "$home" | grep -q "house" && fail "a cancelled image export wrote $(ls "$home" | grep house)"
# The export marks the document as not saved in its own form: the quit question is answered by Don't Save.
win_focus "$main"
xdotool key ctrl+q
modal_wait "vornik"
modal_click "vornik" "Don't Save"
app_wait_exit
echo PASS

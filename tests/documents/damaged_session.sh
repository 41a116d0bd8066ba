#!/usr/bin/env bash
# Damaged and refused files met by the real program under a window manager, each answered by a click on its OK:
#   - documents cut short at a chunk's boundary (plain and compressed), inside a chunk's header and inside a chunk's
#     data (the last byte missing, cut at 6418 and 7000 bytes), and a document of the earlier version whose header
#     is all there is: they open untitled and modified, with a message saying that the file is cut short; the
#     user's face types (sixteen) stay though the cut document's (one) differ;
#   - documents cut at their first layer chunk, before their last chunk, a compressed one cut inside its data: the
#     same, cut short;
#   - a compressed document whose length prefix says 0xFFFFFFFF, and a document whose chunks turn into bytes that are
#     no chunk: opened untitled, with a message that it is damaged; one that is no chunk right after its header (or
#     whose header chunk says 0xFFFFFFFF bytes) is refused as damaged;
#   - File ▸ Open of a pipe and of a device: one message, that the name is not a file of documents, and what it is;
#   - File ▸ Merge… of the same documents cut short or damaged (plain and compressed, at a chunk's boundary too, the
#     header alone), a whole document of the earlier revision, a pipe, a device and a file of 3 GB: one message each,
#     in the words Open uses, under the title Open gives the same fault, saying that nothing was merged;
#   - File ▸ Open of a document the user may not read: one message, that the user is not allowed to read it;
#   - File ▸ Open of a damaged text model, and of old Mac documents damaged or without their resources: one message
#     each, in words; of a sound document whose face type differs from the user's one: said, the user's kept;
#   - names that hold no document (a folder, /dev/zero, a pipe, a loop of links, an empty file, a document cut
#     short or damaged, a file of 3 GB, a binary STL, a PNG) handed over by a later launch to a document of a name of
#     its own (whose merge they would have gone to),
#     and a PNG, a loop of links and a file of 3 GB named on the command line: each told once in the running
#     program's window, in the words Open uses.
#   damaged_session.sh PROGRAM DOCUMENTS   (DOCUMENTS: tests/data/documents)
data=$2
. "$(dirname "$0")/../lib/desktop.sh" "$1"

# The fixtures, made from a document of the tests' data: one face type and the right side view (its view kind in
# CVAR and in the current point of view); then cut at a byte, at GEOM's start and inside GEOM's header.
python3 - "$data" "$home" <<'PY' || fail "no fixtures"
import struct, sys
src, out = sys.argv[1], sys.argv[2]
def chunks(d, p):
    while p + 8 <= len(d):
        n = struct.unpack(">I", d[p + 4:p + 8])[0]
        yield p, d[p:p + 4], n
        p += 8 + n
d = open(src + "/lattice-and-cube.vrxx", "rb").read()
doc = b""
for p, tag, n in chunks(d, 0):
    pay = bytearray(d[p + 8:p + 8 + n])
    if tag == b"FTYP":
        pay = struct.pack(">II", 1, 40) + b"Wall".ljust(40, b"\0")
    if tag == b"CVAR":
        pay[0:4] = struct.pack(">I", 2)
    if tag == b"POC2":
        pay[264:268] = struct.pack(">I", 2)
    doc += tag + struct.pack(">I", len(pay)) + bytes(pay)
geom = doc.find(b"GEOM")
open(out + "/wall.vrxx", "wb").write(doc)
open(out + "/lastbyte.vrxx", "wb").write(doc[:-1])
open(out + "/boundary.vrxx", "wb").write(doc[:geom])
open(out + "/header.vrxx", "wb").write(doc[:geom + 3])
c = open(src + "/chair-and-table.vrxx", "rb").read()
for at in (6418, 7000):
    open(out + "/chair-%d.vrxx" % at, "wb").write(c[:at])
starts = [(p, tag) for p, tag, n in chunks(c, 0)]
open(out + "/chair-geom.vrxx", "wb").write(c[:[p for p, tag in starts if tag == b"GEOM"][0]])
open(out + "/chair-last.vrxx", "wb").write(c[:starts[-1][0]])
open(out + "/chair-header.vrxx", "wb").write(c[:46])
# Bytes that are no chunk (a tag of no letters, a length past the end): right after the header, and after the chunks
# before the first layer; and a header chunk that says it holds 0xFFFFFFFF bytes.
junk = bytes([1, 2, 3, 4, 0x7f, 0xff, 0xff, 0xf0]) + bytes(20)
open(out + "/nochunk.vrxx", "wb").write(doc[:46] + junk)
open(out + "/junk.vrxx", "wb").write(doc[:geom] + junk)
open(out + "/endless.vrxx", "wb").write(doc[:4] + b"\xff\xff\xff\xff" + doc[8:])
open(out + "/older.vrxx", "wb").write(open(src + "/older.vrxx", "rb").read())
open(out + "/older-header.vrxx", "wb").write(open(src + "/older.vrxx", "rb").read()[:46])
z = open(src + "/chunks.vrzz", "rb").read()
ends = [p + 8 + n for p, tag, n in chunks(z, 4) if tag == b"GEOM"]
open(out + "/boundary.vrzz", "wb").write(z[:ends[0]])
open(out + "/prefix.vrzz", "wb").write(b"\xff\xff\xff\xff" + z[4:])
whole = open(src + "/whole.vrzz", "rb").read()
open(out + "/cutdata.vrzz", "wb").write(whole[:-100])
# A compressed document whose one chunk says it holds 512 MB once expanded, twice what the program opens.
w = bytearray(open(src + "/whole.vrzz", "rb").read())
revl = w.find(b"REVL")
w[revl + 12:revl + 16] = struct.pack("<I", 512 << 20)
open(out + "/huge.vrzz", "wb").write(w)
open(out + "/empty.vrxx", "wb").close()
open(out + "/shape.stl", "wb").write(b"\0" * 80 + struct.pack("<I", 1) + b"\0" * 50)
open(out + "/picture.png", "wb").write(b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + b"\0" * 17)
PY
mkfifo "$home/pipe.vrxx"
mkdir "$home/folder.vrxx"
ln -s "$home/loop-b.vrxx" "$home/loop.vrxx"
ln -s "$home/loop.vrxx" "$home/loop-b.vrxx"
# A document the user may not read. Root reads any file: run as root, the program is started without those rights.
cp "$home/wall.vrxx" "$home/locked.vrxx"
chmod 000 "$home/locked.vrxx"
if [ "$(id -u)" = 0 ]; then
  real=$exe
  exe=$home/vornik-without-root-reads
  printf '#!/bin/sh\nexec setpriv --bounding-set -dac_override,-dac_read_search -- "%s" "$@"\n' "$real" >"$exe"
  chmod +x "$exe"
fi

wm_start
app_start menus
title() { xdotool getwindowname "$main"; }
tags=$XDG_DATA_HOME/vornik/FaceTypes.tags
[ "$(stat -c %s "$tags")" = 640 ] || fail "the user's face types are not the sixteen of the bundle"
[[ "$(title)" == *"Perspective (XY)" ]] || fail "the program did not start in the perspective: $(title)"

# One alert, answered by a click on OK; its logged text must hold TEXT, and it must be the only one shown (the
# question about unsaved changes aside).
shown() { grep -a '^Alert shown' "$home/log" | grep -vc "changes that are not saved"; }
told() { grep -a '^Alert: ' "$home/log" | grep -v "changes that are not saved"; }
alerts=0
answered() {  # TEXT WHAT [TITLE]
  modal_wait "vornik" 150 || fail "$2: no message"
  modal_click "vornik" "OK"
  waitlog "Alert: .*answered: OK" 50 || fail "$2: the message was not answered"
  for _ in $(seq 1 30); do [ "$(told | wc -l)" -gt "$alerts" ] && break; sleep 0.1; done
  local last
  last=$(told | tail -1)
  [[ "$last" == *"$1"* ]] || fail "$2: the message was not about it: $last"
  [ -z "${3:-}" ] || [[ "$last" == "Alert: $3 — "* ]] || fail "$2: the message is not titled \"$3\": $last"
  alerts=$((alerts + 1))
  sleep 1
  [ "$(shown)" -eq "$alerts" ] || fail "$2: more than one message: $(told | tail -3)"
}
open_panel() {  # PATH
  win_focus "$main"
  menu_choose "File" "=opnf"
  modal_after_save_question "Open a document:"
  panel "Open a document:" "$1"
}

# Cut short at a chunk's boundary, plain and compressed, inside a chunk's header or its data, and an old
# document's header alone: opened untitled and modified, nothing asked about the face types.
cut="This document is cut short: the file ends before the document does. What could be read is opened as an untitled document; the file itself is left as it is."
for doc in lastbyte.vrxx chair-6418.vrxx chair-7000.vrxx boundary.vrxx header.vrxx chair-geom.vrxx chair-last.vrxx \
           boundary.vrzz cutdata.vrzz older-header.vrxx; do
  open_panel "$home/$doc"
  answered "$cut" "$doc" "Document cut short"
  waitlog "^Opened $home/$doc" 50 || fail "$doc was not opened as what could be read"
  [[ "$(title)" == "Vornik (Untitled) "*"*" ]] || fail "$doc did not open untitled and modified: $(title)"
done
[ "$(stat -c %s "$tags")" = 640 ] || fail "a file cut short changed the user's face types"
# Whole, but with a length prefix no document can have: damaged, not cut short.
open_panel "$home/prefix.vrzz"
answered "This document is damaged: the length it gives of itself cannot be a document's. What could be read is opened as an untitled document; the file itself is left as it is." \
  "the compressed document with an impossible length" "Damaged document"
[[ "$(title)" == "Vornik (Untitled) "*"*" ]] || fail "prefix.vrzz did not open untitled and modified: $(title)"
# Chunks that turn into bytes that are no chunk: damaged, what came before them opened untitled; right after the
# header (or a header chunk of 0xFFFFFFFF bytes) nothing could be read, and the file is refused as damaged.
open_panel "$home/junk.vrxx"
answered "This document is damaged: part of it is not made of a document's chunks. What could be read is opened as an untitled document; the file itself is left as it is." \
  "the document whose chunks turn into bytes that are no chunk" "Damaged document"
waitlog "^Opened $home/junk.vrxx" 50 || fail "junk.vrxx was not opened as what could be read"
[[ "$(title)" == "Vornik (Untitled) "*"*" ]] || fail "junk.vrxx did not open untitled and modified: $(title)"
before=$(title)
for doc in nochunk.vrxx endless.vrxx; do
  open_panel "$home/$doc"
  answered "\"$doc\" is damaged: part of it is not made of a document's chunks. It was not opened." "$doc" "Damaged document"
  [ "$(title)" = "$before" ] || fail "$doc refused changed the open document: $(title)"
done

# A pipe, a device and a loop of links through Open: one message each, that the name is not a file of documents.
for name in "$home/pipe.vrxx:a pipe" "/dev/zero:a device"; do
  open_panel "${name%%:*}"
  answered "is not a file of documents: it is ${name#*:}" "${name%%:*}"
done


# A document the user may not read: one message, saying so.
open_panel "$home/locked.vrxx"
answered "\"locked.vrxx\" was not opened. You are not allowed to read it." "the document the user may not read"

# Too large to open: a document of 3 GB (a sparse file) and a compressed one that would expand to 512 MB; one
# message each, saying how large and the most the program takes; the open document stays as it was.
truncate -s 3G "$home/big.vrxx"
before=$(title)
open_panel "$home/big.vrxx"
answered "\"big.vrxx\" is larger than 2 GB, the most a document can hold. It was not opened." "the document of 3 GB"
open_panel "$home/huge.vrzz"
answered "This compressed document would take 512 MB once expanded; compressed documents of more than 256 MB cannot be opened or saved." \
  "the compressed document of 512 MB"
[ "$(title)" = "$before" ] || fail "a document too large changed the open document: $(title)"

# A text model damaged on its fourth line (a letter for a coordinate): one message, in words, saying where; the
# open document stays as it was.
printf 'TEXTVRK1\rL0\t2\r1\t0\t0\t0\t*\t*\t*\t*\r2\t1\tx\t0\t*\t*\t*\t*\r' >"$home/damaged.txt"
before=$(title)
open_panel "$home/damaged.txt"
answered "“damaged.txt” cannot be read: its line 4 is damaged at character 5. It was not opened." \
  "the damaged text model"
[ "$(title)" = "$before" ] || fail "the damaged text model changed the open document: $(title)"

# A sound document whose one face type differs from the user's one: said when it opens; the user's face types stay.
printf 'Roof' | dd of="$tags" bs=40 conv=sync 2>/dev/null
mine=$(md5sum <"$tags")
open_panel "$home/wall.vrxx"
answered "The document's tag dictionary differs from your local one." "the document of another face type"
waitlog "^Opened $home/wall.vrxx" 50 || fail "the document of another face type was not opened"
[ "$(md5sum <"$tags")" = "$mine" ] || fail "the document changed the user's face types"

# Beside it, a preview sidecar of its name that is not the program's own (2 GB of a sparse file): Save writes the
# document and replaces the sidecar (its records go to the file's attributes, or to a new sidecar of their own),
# with no message; the program stays up and holds no 2 GB for it.
truncate -s 2G "$home/.wall.vrxx.vkrsrc"
win_focus "$main"
keys ctrl+s
for _ in $(seq 1 300); do
  [ "$(stat -c %s "$home/.wall.vrxx.vkrsrc" 2>/dev/null || echo 0)" -lt 1048576 ] && break
  sleep 0.1
done
[ "$(stat -c %s "$home/.wall.vrxx.vkrsrc" 2>/dev/null || echo 0)" -lt 1048576 ] || fail "Save left the 2 GB sidecar"
app_running || fail "the program went away saving beside a 2 GB sidecar"
rss=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
[ "${rss:-0}" -lt 1048576 ] || fail "saving beside the 2 GB sidecar held $rss kB"
sleep 1
[ "$(shown)" -eq "$alerts" ] || fail "the save beside the 2 GB sidecar said something: $(told | tail -1)"

# Documents of the old Mac program: one whose third layer block names a layer its header does not hold is refused
# with one message; one copied without the resources kept beside it opens its geometry, after a message saying
# what is missing.
python3 - "$data/../macdocs/plan.vrk" "$home/broken.vrk" <<'PY' || fail "no damaged Mac document"
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
third = 512
for _ in range(2):
    third += struct.unpack(">I", b[third:third + 4])[0]
b[third + 4:third + 6] = struct.pack(">H", 41)  # the block's layer number
open(sys.argv[2], "wb").write(b)
PY
cp "$data/../macdocs/plan.vrk" "$home/alone.vrk"
before=$(title)
open_panel "$home/broken.vrk"
answered "The layer block 3 of this document is damaged. The document cannot be read." "the damaged Mac document"
[ "$(title)" = "$before" ] || fail "the damaged Mac document changed the open document: $(title)"
open_panel "$home/alone.vrk"
answered "The resources kept beside this document (its layer names, palettes, line types and points of view) were not found: only its geometry was read." \
  "the Mac document without its resources"
waitlog "^Opened $home/alone.vrk" 50 || fail "the Mac document without its resources was not opened"

# File ▸ Merge… into it: the same words as Open, one message each, and the document stays as it was.
merge_panel() {  # PATH
  win_focus "$main"
  menu_choose "File" "=merg"
  panel "Open a document" "$1"
}
before=$(title)
short="is cut short: the file ends before the document does. It was not merged."
for doc in header.vrxx boundary.vrxx chair-geom.vrxx chair-last.vrxx chair-header.vrxx chair-7000.vrxx boundary.vrzz \
           cutdata.vrzz; do
  merge_panel "$home/$doc"
  answered "\"$doc\" $short" "$doc merged" "Document cut short"
done
for name in "nochunk.vrxx:\"nochunk.vrxx\" is damaged: part of it is not made of a document's chunks. It was not merged.:Damaged document" \
            "junk.vrxx:\"junk.vrxx\" is damaged: part of it is not made of a document's chunks. It was not merged.:Damaged document" \
            "prefix.vrzz:\"prefix.vrzz\" is damaged: the length it gives of itself cannot be a document's. It was not merged.:Damaged document" \
            "older.vrxx:\"older.vrxx\" is a document of an earlier revision of the program, which cannot be merged. Open it and save it: saved, it can be merged.:Document of an earlier revision" \
            "pipe.vrxx:\"pipe.vrxx\" is not a file of documents: it is a pipe. It was not merged.:" \
            "/dev/zero:\"zero\" is not a file of documents: it is a device. It was not merged.:" \
            "big.vrxx:\"big.vrxx\" is larger than 2 GB, the most a document can hold. It was not merged.:Document too large"; do
  path=${name%%:*} rest=${name#*:}
  [[ "$path" == /* ]] || path=$home/$path
  merge_panel "$path"
  answered "${rest%:*}" "$path merged" "${rest##*:}"
done
[ "$(title)" = "$before" ] || fail "a refused merge changed the open document: $(title)"

# Handed over by a later launch: the running program tells its user why each was not opened.
for name in "folder.vrxx:it is a folder" "/dev/zero:it is a device" "pipe.vrxx:it is a pipe" \
            "loop.vrxx:\"loop.vrxx\" is not a file of documents: it is a loop of links (each leads to the next and none to a file). It was not merged." \
            "empty.vrxx:is empty" "shape.stl:no reader" "picture.png:no reader"; do
  path=${name%%:*}
  [[ "$path" == /* ]] || path=$home/$path
  timeout 10 "$exe" "$path" 2>"$home/second.log" || fail "the later launch with $path ended with $?"
  grep -q "the request went to it" "$home/second.log" || fail "the later launch did not hand $path over"
  answered "${name#*:}" "$path handed over"
  waitlog "Not a vornik document: $path" 10 || fail "$path was not refused"
done
# A document cut short and a file of 3 GB, handed over to the document of a name of its own, go to its merge: told
# once, in the same words.
for name in "header.vrxx:\"header.vrxx\" is cut short: the file ends before the document does. It was not merged." \
            "cutdata.vrzz:\"cutdata.vrzz\" is cut short: the file ends before the document does. It was not merged." \
            "prefix.vrzz:\"prefix.vrzz\" is damaged: the length it gives of itself cannot be a document's. It was not merged." \
            "big.vrxx:\"big.vrxx\" is larger than 2 GB, the most a document can hold. It was not merged."; do
  path=$home/${name%%:*}
  timeout 10 "$exe" "$path" 2>"$home/second.log" || fail "the later launch with $path ended with $?"
  grep -q "the request went to it" "$home/second.log" || fail "the later launch did not hand $path over"
  answered "${name#*:}" "$path handed over"
done
app_running || fail "the program went away"
# The document read of the last file cut short is not saved.
app_quit_discarding

# Named on the command line: told once the window is up.
: >"$home/log"
alerts=0
declare -A modal_seen=()
app_start menus "$home/picture.png"
answered "\"picture.png\" is not a document" "a PNG named on the command line"
app_quit
# A loop of links and a file of 3 GB named on the command line: the words of Open, once.
for name in "loop.vrxx:\"loop.vrxx\" is not a file of documents: it is a loop of links" \
            "big.vrxx:\"big.vrxx\" is larger than 2 GB, the most a document can hold. It was not opened."; do
  : >"$home/log"
  alerts=0
  declare -A modal_seen=()
  app_start menus "$home/${name%%:*}"
  answered "${name#*:}" "${name%%:*} named on the command line"
  app_quit
done
echo "damaged and refused files: each told why, nothing of the user's changed, cut documents opened untitled"

#!/usr/bin/env bash
# An OBJ file whose faces but one name vertices that are not there, opened from the command line as a user opens
# it (its axis question answered by a click): the notebook's report counts the one facet made of the face lines
# read, not every face line as made.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

python3 - "$home/outside.obj" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
    for i in range(1000):
        f.write("f 1 2 %d\n" % (10 + i))
PY

wm_start
app_start layer-window "$home/outside.obj"
modal_wait "vornik"
modal_click "vornik" "Cancel"   # the axis question: keep the file's axes
waitlog "^Opened $home/outside.obj" 300 || fail "the file was not opened"
waitlog "test-hook shownpane .*Faces   1 / 1001|" 100 ||
  fail "the report does not count the facets made: $(grep "test-hook shownpane" "$home/log" | tail -1)"
app_quit_discarding
echo "vornik: an OBJ file of 1001 faces, one of them a facet, reported as 1 facet made of 1001 face lines"

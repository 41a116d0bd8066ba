#!/usr/bin/env bash
# Installs the built program into a scratch prefix and checks what a desktop needs: the launcher, the program with
# its engine, modules and bundle in one folder, the desktop entry and the document types; then the installed program
# starts and quits cleanly.
set -u
build=$1 source=$2
# A prefix whose path holds a space, as a user's folder may.
scratch=$(mktemp -d)
prefix="$scratch/a prefix"
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "install failed"; exit 1; }
fail() { echo "$1"; exit 1; }
[ -L "$prefix/bin/vornik" ] || fail "no launcher in bin"
exe=$(readlink -f "$prefix/bin/vornik")
[ -x "$exe" ] || fail "the launcher does not lead to the program"
dir=$(dirname "$exe")
[ -f "$dir/libtavrel.so" ] || fail "the engine is not beside the program"
# The modules loaded at their first use (movies, PDF files, audio and speech, the network, printing, the loader of
# interface files).
for module in movie pdf audio network print uiloader; do
  [ -f "$dir/libvornik_$module.so" ] || fail "the $module module is not beside the program"
done
# The program itself needs neither the toolkit's print support nor its designer loader: their modules bring them.
command -v readelf >/dev/null || fail "readelf is missing"
readelf -d "$exe" | grep NEEDED | grep -q -e Qt6PrintSupport -e Qt6UiTools && fail "the program needs the print support or the designer loader at its start"
[ -f "$dir/resources/FuncList" ] || fail "the bundle is not beside the program"
# The test hook stays in the build: neither its module nor any of its code or log lines are installed.
[ -e "$dir/libvornik_testhook.so" ] && fail "the test hook module is installed"
command -v nm >/dev/null || fail "nm is missing"
{ nm -a "$exe"; nm -D "$exe"; } 2>/dev/null | grep -q testhook && fail "the installed program carries the test hook"
grep -q "test-hook" "$exe" && fail "the installed program carries the test hook's log lines"
desktop=$(ls "$prefix"/share/applications/vornik.desktop 2>/dev/null) || fail "no desktop entry"
# The entry names the launcher by its whole path (quoted for its space), and passes the documents.
grep -qxF "Exec=\"$prefix/bin/vornik\" %F" "$desktop" || fail "the desktop entry starts $(grep '^Exec=' "$desktop")"
grep -q 'MimeType=application/x-vornik-document;' "$desktop" || fail "the desktop entry names no document type"
mime=$(ls "$prefix"/share/mime/packages/vornik.xml 2>/dev/null) || fail "no document types"
for glob in '\*.vrxx' '\*.vrzz'; do grep -q "pattern=\"$glob\"" "$mime" || fail "no type for $glob"; done
# The program's icon in the sizes a desktop asks for, named by the entry; the documents' icons beside it.
grep -q '^Icon=vornik$' "$desktop" || fail "the desktop entry names no icon"
for size in 16 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/vornik.png" ] || fail "no ${size}-pixel icon"
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/mimetypes/application-x-vornik-document.png" ] ||
    fail "no ${size}-pixel document icon"
done
# The desktop knows a document by its content, as the program writes it: a plain document without its extension.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1
  cp "$source/tests/data/documents/two-boxes.vrxx" "$prefix/plain-document"
  type=$(XDG_DATA_DIRS="$prefix/share:/usr/share" gio info -a standard::content-type "$prefix/plain-document" |
         sed -n 's/.*standard::content-type: //p')
  [ "$type" = application/x-vornik-document ] || fail "a plain document without extension is typed $type"
else
  echo "shared-mime-info or gio missing: the content types were not checked"
fi
# The desktop starts it by its entry with the prefix's bin folder off the PATH; it is then asked to quit as a
# session manager does.
if command -v gio >/dev/null; then
  state=$scratch/state
  ( export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_STATE_HOME=$state
    export XDG_RUNTIME_DIR=$scratch TMPDIR=$scratch  # the sound client's and the program's own files go with it
    if [ -z "${DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
    PATH=/usr/bin:/bin gio launch "$desktop" ) >"$scratch/launch" 2>&1 || fail "gio launch refused the entry: $(cat "$scratch/launch")"
  for _ in $(seq 1 200); do grep -q "Main window shown" "$state/vornik/vornik.log" 2>/dev/null && break; sleep 0.1; done
  # The program the entry started, by its launcher's path as it was given.
  launched=$(pgrep -n -x -f "$prefix/bin/vornik.*")
  [ -n "$launched" ] && kill -TERM "$launched"
  grep -q "Main window shown" "$state/vornik/vornik.log" 2>/dev/null || fail "the entry did not start the program"
  [ -n "$launched" ] || fail "the program started by the entry was not found"
  for _ in $(seq 1 100); do kill -0 "$launched" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$launched" 2>/dev/null && { kill -9 "$launched"; fail "the program started by the entry did not quit"; }
else
  echo "gio missing: the entry was not launched"
fi
# The installed program finds its engine and bundle beside itself.
"$source/tests/shell/start_and_quit.sh" "$exe" >/dev/null || fail "the installed program did not start"
echo "installed layout is complete"

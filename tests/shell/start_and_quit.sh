#!/usr/bin/env bash
# Starts vornik, waits until its main window is shown, asks it to quit as the session manager would (SIGTERM)
# and expects exit status 0. Uses the X display when there is one, else the off-screen platform.
set -u
exe=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
export XDG_RUNTIME_DIR=$home TMPDIR=$home  # the sound client's and the program's own files go with the home
if [ -z "${DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; else unset QT_QPA_PLATFORM; fi
"$exe" 2>"$home/log" &
pid=$!
for _ in $(seq 1 200); do
  grep -q "Main window shown" "$home/log" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "Main window shown" "$home/log"; then
  echo "vornik did not show its main window"; cat "$home/log"; kill -9 $pid 2>/dev/null; exit 1
fi
# The engine library is loaded from the executable's own folder.
libdir=$(cd "$(dirname "$exe")" && pwd)
if ! grep -q "$libdir/libtavrel.so" /proc/$pid/maps; then
  echo "libtavrel.so was not loaded from $libdir"; kill -9 $pid; exit 1
fi
# Printing is loaded at its first use, not at the start: neither its module nor the toolkit's print support is mapped.
if grep -q -e libvornik_print.so -e libQt6PrintSupport /proc/$pid/maps; then
  echo "the print support was loaded at the start"; kill -9 $pid; exit 1
fi
kill -TERM $pid
status=0
wait $pid || status=$?
cat "$home/log"
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
grep -q "Quit Vornik" "$home/log" || { echo "no clean shut-down"; exit 1; }
echo "vornik started and quit cleanly"

#!/usr/bin/env bash
# Starts vornik with its bundle pointed at a folder that does not hold one: it must not come up half working but
# stop at once with a non-zero status and say why.
set -u
exe=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
export XDG_RUNTIME_DIR=$home TMPDIR=$home  # the sound client's and the program's own files go with the home
export VORNIK_BUNDLE=$home/no-bundle
# Off-screen, where the stop alert takes its default button by itself (on a display it waits for the user).
unset DISPLAY
export QT_QPA_PLATFORM=offscreen
status=0
timeout 30 "$exe" >"$home/log" 2>&1 || status=$?
cat "$home/log"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || { echo "exit status $status"; exit 1; }
grep -q "The application bundle is missing or incomplete" "$home/log" || { echo "no clear message"; exit 1; }
grep -q "Main window shown" "$home/log" && { echo "the main window came up"; exit 1; }
echo "vornik refused to start without its bundle"

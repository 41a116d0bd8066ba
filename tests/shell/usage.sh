#!/usr/bin/env bash
# `vornik --help` and `vornik --version` answer on standard output and end with status 0, without starting the
# program (no display is there to start on, and nothing is written to the log); standard error stays empty.
set -u
exe=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
export XDG_RUNTIME_DIR=$home TMPDIR=$home  # the sound client's and the program's own files go with the home
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; exit 1; }
for option in --help -h --version; do
  status=0
  timeout 20 "$exe" "$option" >"$home/out" 2>"$home/err" || status=$?
  [ "$status" -eq 0 ] || fail "vornik $option ended with status $status: $(cat "$home/err")"
  [ -s "$home/err" ] && fail "vornik $option wrote on standard error: $(cat "$home/err")"
  [ -e "$XDG_STATE_HOME/vornik/vornik.log" ] && fail "vornik $option started the program: $(cat "$XDG_STATE_HOME/vornik/vornik.log")"
  case $option in
    --version)
      [ "$(wc -l <"$home/out")" -eq 1 ] && grep -qE "^Vornik [0-9]+\.[0-9]+" "$home/out" ||
        fail "vornik --version says: $(cat "$home/out")" ;;
    *)
      head -1 "$home/out" | grep -qx "Usage: vornik \[DOCUMENT\.\.\.\]" || fail "vornik $option begins: $(head -1 "$home/out")"
      for words in "--help" "--version" "merges them" "vornik.log"; do
        grep -qF -- "$words" "$home/out" || fail "vornik $option does not say \"$words\": $(cat "$home/out")"
      done ;;
  esac
done
echo "vornik --help and --version answered and ended"

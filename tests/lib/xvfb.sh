#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, as `xvfb-run` would, for the tests that need a display:
#
#   xvfb.sh [-screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGS…]      (1600x1200x24 by default)
#
# The X server picks a free display number itself and says which once it takes connections, so tests started at
# once never share or lose a display (two `xvfb-run -a` started together can pick the same number). The server is
# stopped when the command ends; the exit status is the command's. The command's runtime folder (XDG_RUNTIME_DIR,
# where the sound server's client keeps its own) and temporary folder (TMPDIR, where mktemp makes the sessions'
# homes) lie in the server's folder and go with it: a session leaves nothing in /tmp, whether it passes or fails.
screen=1600x1200x24
if [ "${1:-}" = -screen ]; then
  screen=$2
  shift 2
fi
dir=$(mktemp -d)
mkdir -m 700 "$dir/runtime" "$dir/tmp"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
# The number is written, with its line's end, once the server is ready.
for _ in $(seq 1 600); do
  grep -q '^[0-9]*$' "$dir/display" 2>/dev/null && [ "$(tail -c 1 "$dir/display" | od -An -c | tr -d ' ')" = '\n' ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
number=$(head -1 "$dir/display" 2>/dev/null)
if [ -z "$number" ]; then
  echo "FAIL: the virtual X server did not start"
  cat "$dir/xvfb.log"
  exit 1
fi
unset XAUTHORITY
DISPLAY=:$number XDG_RUNTIME_DIR=$dir/runtime TMPDIR=$dir/tmp "$@"

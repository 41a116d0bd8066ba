# Sourced by the scripts that run vornik as a user under a virtual X display: a home of its own, the log, and the
# steps they share, and the lattice: a copy of the fixture document of nine nodes on a lattice and two more. $1 is the
# program.
set -u
exe=$1
home=$(mktemp -d)
pid=""
main=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
cp "$(dirname "${BASH_SOURCE[0]}")/../data/lattice.txt" "$home/lattice.txt"
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; echo "--- log"; grep -v "test-hook button" "$home/log"; exit 1; }
waitfor() {  # pattern, tries of 0.1 s
  for _ in $(seq 1 "$2"); do grep -q "$1" "$home/log" && return 0; sleep 0.1; done
  return 1
}
focusmain() {
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  sleep 0.3
}
# Starts the program with a test hook (on the documents that follow) and waits for the hook and the main window.
start() {
  VORNIK_TEST_HOOK=$1 "$exe" "${@:2}" 2>"$home/log" &
  pid=$!
  waitfor "test-hook ready" 200 || fail "the program did not start"
  main=$(xdotool search --onlyvisible --name "vornik" | head -1)
  [ -n "$main" ] || fail "no main window"
  focusmain
}
# A file panel of that title: the path typed in its name field is taken.
panel() {
  local p=""
  for _ in $(seq 1 50); do
    p=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$main" | head -1)
    [ -n "$p" ] && break
    sleep 0.1
  done
  [ -n "$p" ] || fail "the $1 panel did not open"
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
}
# Quit by its key with nothing left to save: the program ends with 0.
quit() {
  focusmain
  xdotool key ctrl+q
  local status=0
  for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "the program did not quit"
  wait $pid || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}

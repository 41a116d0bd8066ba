# Sourced by the scripts run under a virtual display: starts the program $1 with the test hook $2 and private
# folders, on a copy of the fixture document $3 of tests/data when one is given (with $4, a fixture of tests/data,
# as the user's arrangement of the bars), waits until the hook is ready (and
# the document is open), and gives fail, pos (the screen place logged under a label) and darkest (the darkest grey,
# 0 black to 1000 white, of a 7 x 7 box around a point of a screenshot); with a document, button (the screen place
# of a toolbar button), choose (a click on a button, until the program logs what it did) and top_view.
set -u
exe=$1
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
export VORNIK_TEST_HOOK=$2
unset QT_QPA_PLATFORM
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/install-deps.sh installs it)"; exit 1; }
fail() { echo "FAIL: $*"; cat "$home/log"; exit 1; }
document=()
if [ -n "${3:-}" ]; then
  cp "$(dirname "${BASH_SOURCE[0]}")/../data/$3" "$home/" || fail "no fixture $3"
  document=("$home/$(basename "$3")")
fi
if [ -n "${4:-}" ]; then
  mkdir -p "$XDG_DATA_HOME/vornik"
  cp "$(dirname "${BASH_SOURCE[0]}")/../data/$4" "$XDG_DATA_HOME/vornik/UserEnvV19_00.env" || fail "no fixture $4"
fi
"$exe" "${document[@]}" 2>"$home/log" &
pid=$!
for _ in $(seq 1 300); do
  grep -q "test-hook ready" "$home/log" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q "test-hook ready" "$home/log" || fail "the test hook did not run"
if [ -n "${3:-}" ]; then
  for _ in $(seq 1 100); do grep -q "^Opened " "$home/log" && break; sleep 0.1; done
  grep -q "^Opened " "$home/log" || fail "the program did not open $3"
fi
sleep 1
pos() { grep "test-hook $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
darkest() {
  convert "$1" -crop "7x7+$(($2 - 3))+$(($3 - 3))" +repage -colorspace Gray -format "%[fx:round(1000*minima)]" info:
}
button() { grep -o "test-hook button $1 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-; }
choose() {  # command of the button, pattern of the log line that shows it done, what it is
  local x y
  read -r x y < <(button "$1")
  [ -n "${x:-}" ] || fail "no $3 button on screen"
  xdotool mousemove "$x" "$y"; sleep 0.3; xdotool click 1
  for _ in $(seq 1 100); do grep -q "$2" "$home/log" && return 0; sleep 0.1; done
  fail "the $3 button did nothing"
}
top_view() { choose 327 "test-hook nodes placed in view 1$" "top view"; }

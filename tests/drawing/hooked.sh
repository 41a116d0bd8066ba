# Sourced by the scripts run under a virtual display: starts the program $1 with the test hook $2 and private
# folders, waits until the hook is ready, and gives fail, pos (the screen place logged under a label) and darkest
# (the darkest grey, 0 black to 1000 white, of a 7 x 7 box around a point of a screenshot).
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
"$exe" 2>"$home/log" &
pid=$!
for _ in $(seq 1 300); do
  grep -q "test-hook ready" "$home/log" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q "test-hook ready" "$home/log" || fail "the test hook did not run"
sleep 1
pos() { grep "test-hook $1 " "$home/log" | tail -1 | awk '{print $(NF-1), $NF}'; }
darkest() {
  convert "$1" -crop "7x7+$(($2 - 3))+$(($3 - 3))" +repage -colorspace Gray -format "%[fx:round(1000*minima)]" info:
}

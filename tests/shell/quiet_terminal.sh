#!/usr/bin/env bash
# A start from a terminal, as a newcomer starts the program by hand (a shell that waits a moment and then exec's
# it, as scripts/run.sh does after its build), under a virtual display with a window manager: the terminal shows
# none of the start-up's lines, which the program's log file keeps, and the first frame's time counts from the
# program's own start, not from the shell's. The program is quit by its key.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
command -v script >/dev/null || { echo "script (util-linux) is not installed"; exit 1; }
log=$XDG_STATE_HOME/vornik/vornik.log
# A desktop session's runtime folder (without one the toolkit says so on its own).
export XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# The terminal is script's: what the program writes there is kept in $home/tty.
script -qfec "bash -c 'sleep 4; date +%s.%N >\"$home/exec\"; exec \"$1\"'" "$home/tty" >/dev/null 2>&1 &
terminal=$!
trap 'kill "$terminal" 2>/dev/null; desktop_cleanup' EXIT
main=$(win_wait "$main_title" 400)
for _ in $(seq 1 100); do grep -q "Main window shown" "$log" 2>/dev/null && break; sleep 0.1; done
shown=$(date +%s.%N)
while IFS='|' read -r line why; do
  [ -z "$line" ] && continue
  grep -qE -- "$line" "$home/tty" && fail "the terminal shows \"$line\" ($why): $(cat "$home/tty")"
  grep -qE -- "$line" "$log" || fail "the log file lacks \"$line\" ($why)"
done <<'TABLE'
Run Vornik|the start
WARNING: User's \.env file could not be located|a first start's arrangement of the bars
^QuartzGL |the splash window's information
Nusko .* is cooking|the mesh library's version
First frame painted after|the start-up's time
Main window shown|the start's end
TABLE
# The first frame's time is at most what passed from the exec to the window shown, not the shell's 4 s more.
own=$(sed -n 's/.*First frame painted after \([0-9.]*\) s.*/\1/p' "$log")
awk -v own="$own" -v from="$(cat "$home/exec")" -v to="$shown" 'BEGIN { exit !(own <= to - from + 0.5) }' ||
  fail "the first frame is counted from before the program's start: $own s, $(awk -v a="$(cat "$home/exec")" -v b="$shown" 'BEGIN { print b - a }') s after the exec"
win_focus "$main"
keys ctrl+q
for _ in $(seq 1 100); do kill -0 "$terminal" 2>/dev/null || break; sleep 0.1; done
kill -0 "$terminal" 2>/dev/null && fail "the program did not quit"
grep -q "Quit Vornik" "$log" || fail "the log file lacks the quit"
# Nothing but script's own header and footer.
grep -v "^Script started on \|^Script done on " "$home/tty" | grep -q . && fail "the terminal shows: $(cat "$home/tty")"
echo "the terminal stayed quiet; the log file holds the start; the first frame after $own s"

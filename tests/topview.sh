# Sourced by the screenshot tests of the running program: starts the program on a document with the view-log test hook,
# waits until it has opened it, then shows the top view by its toolbar button (the program starts in its standard
# perspective) and waits for it. Needs $exe, $home, fail and pid from the caller.
start_in_top_view() {   # document
  VORNIK_TEST_HOOK=view-log "$exe" "$1" 2>"$home/log" &
  pid=$!
  # Ready, and the document opened (a loaded machine may open it after the hook is ready).
  for _ in $(seq 1 300); do
    grep -aq "test-hook ready" "$home/log" && grep -aq "^Opened " "$home/log" && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  grep -aq "^Opened " "$home/log" || fail "the program did not open $1"
  local button
  button=$(grep -ao "test-hook button 327 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
  [ -n "$button" ] || fail "no top view button"
  xdotool mousemove $button click 1
  for _ in $(seq 1 50); do
    grep -aq "test-hook view: kind 1 " "$home/log" && break
    sleep 0.1
  done
  grep -aq "test-hook view: kind 1 " "$home/log" || fail "the top view button did not show the top view"
}

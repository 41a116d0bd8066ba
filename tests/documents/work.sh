# Sourced after tests/lib/desktop.sh by the document sessions that work on the lattice with the "document" hook:
#   lastcount              the current layer's node count, as the hook last logged it
#   change NODES           everything selected, copied and pasted (a change as a user makes it), which must give NODES
#   save_as PATH [WHY]     Save As by its key, PATH typed in the panel; fails with WHY when nothing is written there
#   alike BEFORE SAVED WHY fails with WHY unless the document saved at SAVED holds, chunk by chunk, what the document
#                          at BEFORE held (chunks_alike.py)
#   open_doc PATH          Open by its key (Ctrl+O) in the running program, PATH typed in the panel; waits until the
#                          program has opened it
#   killed_in_save_as CALLS WHEN PATH WHY
#                          Save As by its key, PATH typed in the panel, the program killed (SIGKILL) as it makes the
#                          WHEN-th of the system calls CALLS (strace's forms); fails with WHY when it is not killed
#   app_restart [ARGS…]    app_start with the "document" hook once more: waits until this run has shown its main
#                          window and is ready (the log already holds the lines of the runs before)
lastcount() { grep -ao "test-hook layer: nodes [0-9]*" "$home/log" | tail -1 | grep -o "[0-9]*$"; }
change() {
  win_focus "$main"
  keys ctrl+a; sleep 0.3
  keys ctrl+c; sleep 0.3
  keys ctrl+v
  for _ in $(seq 1 50); do [ "$(lastcount)" = "$1" ] && break; sleep 0.1; done
  [ "$(lastcount)" = "$1" ] || fail "copy and paste did not change the document ($(lastcount) nodes, $1 expected)"
}
save_as() {
  win_focus "$main"
  keys ctrl+shift+s
  panel "Save" "$1"
  for _ in $(seq 1 $((50 * wait_scale))); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || fail "${2:-Save As wrote no document at $1}"
}
killed_in_save_as() {
  strace -qq -o /dev/null -p "$pid" -e trace="$1" -e inject="$1":signal=SIGKILL:when="$2" &
  local tracer=$!
  sleep 1
  win_focus "$main"
  keys ctrl+shift+s
  panel "Save" "$3"
  for _ in $(seq 1 100); do app_running || break; sleep 0.1; done
  app_running && fail "$4"
  wait "$pid" 2>/dev/null
  pid=""
  wait "$tracer" 2>/dev/null
}
app_restart() {
  local shown ready
  shown=$(grep -ac "Main window shown" "$home/log")
  ready=$(grep -ac "test-hook ready" "$home/log")
  app_start document "$@"
  for _ in $(seq 1 300); do
    [ "$(grep -ac "Main window shown" "$home/log")" -gt "$shown" ] && [ "$(grep -ac "test-hook ready" "$home/log")" -gt "$ready" ] && return 0
    app_running || fail "the program ended at start-up"
    sleep 0.1
  done
  fail "the program did not start again"
}
# A document named at launch would take the standard perspective the start-up sets up after it, in place of its own
# view: the sessions that compare saves open theirs with Open.
open_doc() {
  local opened
  opened=$(grep -ac "^Opened $1\$" "$home/log")
  win_focus "$main"
  keys ctrl+o
  modal_after_save_question "Open.*"
  panel "Open.*" "$1"
  for _ in $(seq 1 100); do [ "$(grep -ac "^Opened $1\$" "$home/log")" -gt "$opened" ] && return 0; sleep 0.1; done
  fail "$1 did not open"
}
alike() {
  local diff
  diff=$(python3 "$(dirname "${BASH_SOURCE[0]}")/chunks_alike.py" "$1" "$2")
  [ -z "$diff" ] || fail "$3: $diff"
}

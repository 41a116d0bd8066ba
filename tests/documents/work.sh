# Sourced after tests/lib/desktop.sh by the document sessions that work on the lattice with the "document" hook:
#   lastcount              the current layer's node count, as the hook last logged it
#   change NODES           everything selected, copied and pasted (a change as a user makes it), which must give NODES
#   save_as PATH [WHY]     Save As by its key, PATH typed in the panel; fails with WHY when nothing is written there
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
  for _ in $(seq 1 50); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || fail "${2:-Save As wrote no document at $1}"
}

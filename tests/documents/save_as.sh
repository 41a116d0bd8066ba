# Sourced by the session tests of this folder after desktop.sh:
#   save_as PATH    Save As by its key (Ctrl+Shift+S), the path typed in the Save panel; fails the test unless a
#                   native document is written there
save_as() {
  win_focus "$main"
  keys ctrl+shift+s
  panel "Save" "$1"
  for _ in $(seq 1 50); do [ -s "$1" ] && break; sleep 0.1; done
  [ "$(head -c 4 "$1" 2>/dev/null)" = "VRKY" ] || fail "Save As wrote no document at $1"
}

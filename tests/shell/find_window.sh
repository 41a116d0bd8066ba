# Sourced by the scripts that drive the running program: waiting for its windows by their titles.
window() {  # name pattern, tries of 0.1 s: prints the first shown window whose title matches
  for _ in $(seq 1 "$2"); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() {  # name pattern: true once no shown window's title matches (within 3 s)
  for _ in $(seq 1 30); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0; sleep 0.1; done
  return 1
}

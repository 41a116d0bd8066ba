#!/usr/bin/env bash
# Under a virtual display: a read-only document of the old Mac version with its AppleDouble resources, given on
# the command line, opens into its three layers (the test hook logs their counts) and, the whole model framed by its
# key, its red walls are on the screen, where a copy whose walls layer is black shows no more red than the rest of the window; then the same document chosen through Open (its key and
# panel) opens the same way.
set -u
exe=$1
data=$2
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; chmod -R u+w "$home"; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; [ -f "$home/log" ] && tail -30 "$home/log"; exit 1; }
command -v import >/dev/null || fail "ImageMagick is missing (scripts/install-deps.sh installs it)"
mkdir -p "$home/docs"
cp "$data/plan.vrk" "$data/._plan.vrk" "$home/docs/"
# The copy: the colour code of the walls layer (the second block) becomes black (33).
python3 - "$data/plan.vrk" "$home/docs/black.vrk" <<'PY' || fail "no copy"
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
walls = 512 + struct.unpack(">I", b[512:516])[0]
b[walls + 6 + 16:walls + 6 + 20] = struct.pack(">I", 33)
open(sys.argv[2], "wb").write(b)
PY
cp "$data/._plan.vrk" "$home/docs/._black.vrk"
chmod 0444 "$home/docs/plan.vrk" "$home/docs/._plan.vrk"
expected="test-hook layers: 0:2/0/0 3:6/4/2/Spline 40:3/0/0"
waitfor() {  # pattern, tries of 0.1 s
  for _ in $(seq 1 "$2"); do grep -q -- "$1" "$home/log" && return 0; kill -0 $pid 2>/dev/null || return 1; sleep 0.1; done
  return 1
}
stop() { kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null; pid=; }
# Pixels of one colour.
count() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray -format '%[fx:round(mean*w*h)]' info:; }

# On the command line.
shot() {  # screenshot, document
  VORNIK_TEST_HOOK=layers "$exe" "$2" 2>"$home/log" &
  pid=$!
  waitfor "^Opened " 300 || fail "the program did not open $2"
  waitfor "test-hook layers:" 50 || fail "no layers logged"
  # The document shows the view it was saved in; the whole model is framed by its key, as a user would.
  sleep 1
  local main
  main=$(xdotool search --onlyvisible --name "vornik" | head -1)
  [ -n "$main" ] || fail "no main window"
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  sleep 0.3
  xdotool key ctrl+f
  sleep 2
  import -window root "$1" || fail "no screenshot"
}
shot "$home/black.png" "$home/docs/black.vrk"
stop
shot "$home/plan.png" "$home/docs/plan.vrk"
grep -q -- "$expected" "$home/log" || fail "the layers are not those of the document: $(grep 'test-hook layers' "$home/log" | tail -1)"
grep -q "were not found: only its geometry was read" "$home/log" && fail "the resources beside the document were not found"
stop
red_black=$(count "$home/black.png" 'rgb(255,0,0)')
red_plan=$(count "$home/plan.png" 'rgb(255,0,0)')
echo "red pixels: $red_plan with red walls, $red_black with black walls"
[ "$red_plan" -gt $((red_black + 400)) ] || fail "the document's walls are not on the screen"

# Through Open: its key, then the path typed in the panel's name field.
VORNIK_TEST_HOOK=layers "$exe" 2>"$home/log" &
pid=$!
waitfor "test-hook ready" 300 || fail "the program did not start"
main=$(xdotool search --onlyvisible --name "vornik" | head -1)
[ -n "$main" ] || fail "no main window"
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 0.5
xdotool key ctrl+o
panel=""
for _ in $(seq 1 50); do
  panel=$(xdotool search --onlyvisible --name "Open" 2>/dev/null | grep -vx "$main" | head -1)
  [ -n "$panel" ] && break
  sleep 0.1
done
[ -n "$panel" ] || fail "the Open panel did not open"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$home/docs/plan.vrk"
xdotool key Return
waitfor "^Opened $home/docs/plan.vrk" 100 || fail "Open did not read the document"
waitfor "$expected" 50 || fail "the layers are not those of the document: $(grep 'test-hook layers' "$home/log" | tail -1)"
stop
echo "the old Mac document opens from the command line and through Open, and shows its model"

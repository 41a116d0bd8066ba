#!/usr/bin/env bash
# vornik's start-up as a user meets it, under a window manager, with its system calls traced: the main window's
# first painted frame (the "First frame painted" line) comes before any work that frame does not need: no OpenGL
# driver loaded, no connection to the sound server, no designer plugin, no library of movies, PDF files, audio,
# speech or the network, no image reader plugin, the interface file read once. The 3D view
# chosen from the Render menu afterwards loads the driver then, and the program quits cleanly.
vornik=$1
. "$(dirname "$0")/../lib/desktop.sh" strace
trace=$home/trace
command -v strace >/dev/null || { echo "strace is not installed"; exit 1; }

wm_start
app_start menus -f -qq -e trace=openat,connect,write -o "$trace" "$vornik"
# The program itself is the tracer's child: it goes too when the test ends early.
vpid=$(pgrep -P "$pid" | head -1)
trap '[ -n "$vpid" ] && kill -9 "$vpid" 2>/dev/null; desktop_cleanup' EXIT
waitlog "First frame painted after" 100 || fail "no first frame was logged"
grep "First frame painted" "$home/log"

# What the trace shows before the first frame's line.
frame=$(grep -n 'write(2, "First frame painted' "$trace" | head -1 | cut -d: -f1)
[ -n "$frame" ] || fail "the first frame's line is not in the trace"
before=$(head -n "$frame" "$trace" | grep -v ENOENT)
gl='openat\(.*(swrast_dri|libgallium|libLLVM|libEGL_mesa|libGLX_mesa)'
sound='connect\(.*(pulse|pipewire)|openat\(.*/pulse/client\.conf'
designer='openat\(.*plugins/designer/'
# The libraries of movies, PDF files, audio devices, speech and the network, and the modules that hold them.
later='openat\(.*(libav(codec|format|util)|libswscale|libpoppler|libqpdf|libpocketsphinx|libsphinxbase|libQt6Multimedia|libQt6Network|libpulse|libvornik_(movie|pdf|audio|network))'
# The image readers' plugins that no picture of the start-up needs, seen by the libraries they bring (the plugins'
# files themselves are only listed; the splash picture's JPEG reader is the one loaded).
readers='openat\(.*(libwebp|libtiff|libmng)\.so'
for check in "OpenGL driver:$gl" "sound server:$sound" "designer plugin:$designer" "library of later work:$later" \
             "image reader plugin:$readers"; do
  what=${check%%:*} pattern=${check#*:}
  if grep -Eq "$pattern" <<<"$before"; then
    fail "before the first frame, the $what: $(grep -E "$pattern" <<<"$before" | head -3)"
  fi
done
reads=$(grep -c 'VRKNibRes\.ui' <<<"$before")
[ "$reads" -eq 1 ] || fail "the interface file was opened $reads times before the first frame"

# The 3D view, when chosen, has its driver.
menu_choose Render "=opgl"
for _ in $(seq 1 100); do grep -v ENOENT "$trace" | grep -Eq "$gl" && break; sleep 0.1; done
grep -v ENOENT "$trace" | grep -Eq "$gl" || fail "the 3D view did not load the OpenGL driver"
app_quit
echo "the first frame came before the work it does not need"

#!/usr/bin/env bash
# Installs the Debian packages that vornik's build, the program and its tests need.
# Idempotent: only what is missing is installed, and the package lists are refreshed only then.
set -euo pipefail

PACKAGES=(
  # toolchain and build
  g++ cmake ninja-build pkg-config git
  # libraries the build links
  zlib1g-dev libcgal-dev libgmp-dev libmpfr-dev libboost-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev libqt6opengl6-dev libqt6uitools6 qt6-multimedia-dev
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  # movie files
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool
  # the tests of the running program: a window manager, window properties and screenshots, and the keyboard map
  # that gives the letters they type beyond it keys of their own (xkbcomp)
  openbox x11-utils imagemagick x11-xkb-utils
  # the start-up test watches what the program loads before its first frame
  strace
  # readers that check the OBJ and STL files the exchange tests write
  assimp-utils admesh
  # the reader that checks the EPS files the exchange tests write
  ghostscript
  # the reader that checks the movies the tests write, and the reference encoder of the movie benchmark
  ffmpeg
  # the reference reader of the OBJ benchmark and the reference clipper of the clipping benchmark
  libassimp-dev libpolyclipping-dev
  # reference hull in the hulls benchmark (loaded at run time)
  libqhull-dev
  # the independent astronomy library the solar position is checked against
  python3-astropy
  # PDF pages shown in layout views, and the readers that check the PDF files layouts print
  libpoppler-qt6-dev poppler-utils
  # PDF pages of layout views put whole into the sheets printed to PDF
  libqpdf-dev
  # spoken commands: the recogniser with its English model, the speech synthesis (also the voice of the tests'
  # spoken phrases)
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us flite
  # the sound server of the spoken-command tests, whose default input hears what the tests play into it
  pulseaudio pulseaudio-utils
  # fonts for text in windows and in off-screen tests, and the font configuration, loaded early at start-up
  fonts-dejavu-core libfontconfig-dev
  # the window manager's folding of windows to their title bars, watched and asked for on X11; the loss of the
  # display, told by the X library
  libxcb1-dev libx11-dev
  # the session tests' own desktop session manager, which ends a session as the desktop's does
  libsm-dev
  # the image readers of the image pool beyond PNG, JPEG, GIF and BMP (TIFF, JPEG 2000, WebP)
  qt6-image-formats-plugins
  # the sources of a locale that writes numbers with a comma, made by the test that files keep their points
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

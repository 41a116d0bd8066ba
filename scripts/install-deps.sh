#!/usr/bin/env bash
# Installs the Debian packages that vornik's build, the program and its tests need; with --program, only those
# the program needs to be built, run and installed.
# Idempotent: only what is missing is installed, and the package lists are refreshed only then.
set -euo pipefail

# What the program needs to be built, to run and to be installed for the desktop (scripts/run.sh asks only for these).
PROGRAM_PACKAGES=(
  # toolchain and build
  g++ cmake ninja-build pkg-config git
  # libraries the build links
  zlib1g-dev libcgal-dev libgmp-dev libmpfr-dev libboost-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev libqt6opengl6-dev libqt6uitools6 qt6-multimedia-dev
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  # movie files
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  # PDF pages shown in layout views, and put whole into the sheets printed to PDF
  libpoppler-qt6-dev libqpdf-dev
  # spoken commands: the recogniser with its English model, and the speech synthesis
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us flite
  # fonts for text in windows, and the font configuration, loaded early at start-up
  fonts-dejavu-core libfontconfig-dev
  # the window manager's folding of windows to their title bars, watched and asked for on X11; the loss of the
  # display, told by the X library
  libxcb1-dev libx11-dev
  # the image readers of the image pool beyond PNG, JPEG, GIF and BMP (TIFF, JPEG 2000, WebP)
  qt6-image-formats-plugins
  # the desktop's databases of document types and programs, brought up to date after `cmake --install`
  shared-mime-info desktop-file-utils
)

# What only the tests and the benchmarks use.
TEST_PACKAGES=(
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
  # the readers that check the PDF files layouts print
  poppler-utils
  # the sound server of the spoken-command tests, whose default input hears what the tests play into it
  pulseaudio pulseaudio-utils
  # the sources of a locale that writes numbers with a comma, made by the test that files keep their points
  locales
  # the session tests' own desktop session manager, which ends a session as the desktop's does
  libsm-dev
)

PACKAGES=("${PROGRAM_PACKAGES[@]}")
if [ "${1:-}" != --program ]; then PACKAGES+=("${TEST_PACKAGES[@]}"); fi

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

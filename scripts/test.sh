#!/usr/bin/env bash
# Installs what is missing, builds vornik and its tests, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" RelWithDebInfo
cd "$top/build/relwithdebinfo"
# Tests run headless (offscreen) unless they ask for a display; a virtual X server serves those.
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure -j "$(nproc)"

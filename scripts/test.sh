#!/usr/bin/env bash
# Installs what is missing, builds vornik and its tests, and runs every test; then builds the program as users
# build it (scripts/run.sh: Release, no test hook) and runs its start-up and a save and open session against it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
# Without debugging information: the build then takes about a quarter of the disk.
"$top/scripts/build.sh" RelWithDebInfo -DVORNIK_WERROR=ON -DVORNIK_DEBUG_INFO=OFF
cd "$top/build/relwithdebinfo"
# Tests run headless (offscreen) unless they ask for a display; a virtual X server serves those.
status=0
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure -j "$(nproc)" || status=$?
# Many tests drive real windows under a window manager and wait on the machine's clock; on a loaded machine one of
# them can miss its moment. Those that failed run once more, alone, and are named either way: a test that fails
# twice fails the run.
failedlog=Testing/Temporary/LastTestsFailed.log
if [ "$status" -ne 0 ] && [ -s "$failedlog" ]; then
    failed=$(sed -n 's/^[0-9]*:\(.*\)$/\1/p' "$failedlog" | tr '\n' ' ')
    echo "Failed on the first run: $failed; running them once more, one at a time"
    if xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --rerun-failed; then
        echo "Passed on the second run, alone: $failed"
        status=0
    fi
fi

# The users' build: what scripts/run.sh builds.
VORNIK_BUILD_TARGETS=vornik "$top/scripts/build.sh" Release -DVORNIK_HOOK=OFF -DVORNIK_WERROR=ON
users="$top/build/release/bin/vornik"
"$top/tests/lib/xvfb.sh" "$top/tests/shell/start_and_quit.sh" "$users" || status=1
"$top/tests/lib/xvfb.sh" "$top/tests/shell/user_build_session.sh" "$users" || status=1
exit "$status"

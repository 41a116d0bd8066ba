#!/usr/bin/env bash
# Installs what the program needs (not what only the tests use), builds the program and its bundle (Release; no
# tests, no benchmarks, no test hook) and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" --program
VORNIK_BUILD_TARGETS=vornik "$top/scripts/build.sh" Release -DVORNIK_HOOK=OFF -DVORNIK_TESTS=OFF -DVORNIK_BENCH=OFF
exec "$top/build/release/bin/vornik" "$@"

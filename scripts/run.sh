#!/usr/bin/env bash
# Installs what is missing, builds vornik (Release) and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" Release -DVORNIK_HOOK=OFF
exec "$top/build/release/bin/vornik" "$@"

#!/usr/bin/env bash
# Configures and builds vornik into build/<type> (type: Release by default).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-Release}
dir="$top/build/$(echo "$type" | tr '[:upper:]' '[:lower:]')"
shift || true
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"

#!/usr/bin/env bash
# Configures and builds vornik into build/<type> (type: Release by default). VORNIK_BUILD_TARGETS names the targets
# to build (every target when empty); the other arguments go to the configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-Release}
dir="$top/build/$(echo "$type" | tr '[:upper:]' '[:lower:]')"
shift || true
# The configure step's words are shown only when it fails, and then whole.
configured=$(mktemp)
trap 'rm -f "$configured"' EXIT
if ! cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >"$configured" 2>&1; then
  cat "$configured" >&2
  echo "build.sh: the configure step failed (its output is above)" >&2
  exit 1
fi
read -r -a targets <<<"${VORNIK_BUILD_TARGETS:-}"
cmake --build "$dir" -j "$(nproc)" ${targets[@]:+--target "${targets[@]}"}
echo "$dir"

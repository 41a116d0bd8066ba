#!/usr/bin/env bash
# scripts/build.sh with a configure step that fails (a compiler that is not there): the script fails, and shows the
# configure step's own words, which name the compiler, and its own line about it.
set -u
source=$1
type=ConfigureFails$$
dir="$source/build/$(echo "$type" | tr '[:upper:]' '[:lower:]')"
trap 'rm -rf "$dir"' EXIT
words=$("$source/scripts/build.sh" "$type" -DCMAKE_CXX_COMPILER=/nonexistent/c++ -DCMAKE_C_COMPILER=/nonexistent/cc 2>&1)
status=$?
[ "$status" -ne 0 ] || { echo "FAIL: the build script succeeded"; exit 1; }
grep -q "/nonexistent/c" <<<"$words" || { echo "FAIL: the configure step's words are not shown: $words"; exit 1; }
grep -q "the configure step failed" <<<"$words" || { echo "FAIL: the script does not say which step failed"; exit 1; }
echo "the failed configure step was shown"

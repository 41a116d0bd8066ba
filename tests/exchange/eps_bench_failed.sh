#!/usr/bin/env bash
# The EPS benchmarks without the resources the export needs: every one of them stops with an error in place of a
# time for exports that were never written. $1 is the exports benchmark.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/out
# The benchmark's runtime and temporary folders go with the test's.
XDG_RUNTIME_DIR=$work TMPDIR=$work VORNIK_BUNDLE=/nonexistent/bundle QT_QPA_PLATFORM=offscreen "$1" --benchmark_filter='^Eps' \
  --benchmark_format=console >"$out" 2>&1
shown=$(grep -c "^Eps[A-Za-z]*/" "$out")
[ "$shown" -ge 4 ] || { cat "$out"; echo "FAIL: the EPS benchmarks did not all run ($shown)"; exit 1; }
if grep "^Eps[A-Za-z]*/" "$out" | grep -v "ERROR OCCURRED: 'the export failed"; then
  echo "FAIL: these EPS benchmarks gave a time for exports that failed"
  exit 1
fi
echo "the $shown EPS benchmarks stopped with an error on exports that failed"

#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in a folder of
# their own (build/fuzz) and runs each for SECONDS from its seeds, JOBS at a time; then prints, target by target,
# the executions, the coverage (edges and features) and what was found.
#   scripts/fuzz.sh [SECONDS] [TARGET...]    (default 60 seconds, every target)
# JOBS (default 4) runs that many targets at once; BUILD_JOBS (default 6) is ninja's -j. Each target's corpus
# grows in build/fuzz/corpus/TARGET, starting from fuzz/seeds/TARGET (written by fuzz_seeds) and from the files of
# the repository that are that target's input as they are (see fixtures below); findings land in
# build/fuzz/findings/TARGET, the logs in build/fuzz/logs. Exits with 1 when anything was found.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
jobs=${JOBS:-4}
build=$top/build/fuzz

export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
command -v ccache >/dev/null || unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DVORNIK_FUZZ=ON -DVORNIK_SANITIZE=ON -DVORNIK_BENCH=OFF >/dev/null

# Every target the build knows (fuzz/CMakeLists.txt), unless some are named.
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^\(fuzz_[a-z0-9]*\): .*/\1/p' |
                         grep -vx fuzz_seeds | sort -u)
fi
ninja -C "$build" -j "${BUILD_JOBS:-6}" "${targets[@]}" vornik >/dev/null

# The files of the repository that a target takes as they are: documents, old Mac documents (their data forks,
# their resource forks raw, as AppleDouble and as MacBinary files), environment files, the dimension-font list,
# images.
fixtures() {
  case $1 in
    fuzz_documents | fuzz_chunkfile) echo "$top"/tests/data/documents/* ;;
    fuzz_natifmac) echo "$top"/tests/data/macdocs/*.vrk ;;
    fuzz_macrsrc) echo "$top"/tests/data/macdocs/{raw.vrk.rsrc,._plan.vrk,packed.bin} ;;
    fuzz_environment) echo "$top"/tests/data/*.env ;;
    fuzz_dimfonts) echo "$top"/resources/DimFonts.plist ;;
    fuzz_imagedensity) echo "$top"/resources/images/{EMB2.png,Splash.jpg} ;;
  esac
}

mkdir -p "$build/logs" "$build/findings" "$build/corpus" "$build/tmp"
run() {
  local t=$1 corpus=$build/corpus/$1 found=$build/findings/$1 tmp=$build/tmp/$1
  mkdir -p "$corpus" "$found" "$tmp"
  local seeds=$top/fuzz/seeds/${t#fuzz_} f
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  for f in $(fixtures "$t"); do [ -f "$f" ] && cp -n "$f" "$corpus/fixture-${f##*/}"; done
  # Hostile input must be read or refused within 2 s and 600 MB where its reader promises it; 5 s and 1 GB
  # elsewhere (the sanitizers' own cost included: AddressSanitizer keeps freed memory aside, 32 MB of it here, so
  # that the limit measures the reader rather than that store).
  local limits=(-timeout=5 -rss_limit_mb=1024)
  case $t in fuzz_undopart | fuzz_nodetext) limits=(-timeout=2 -rss_limit_mb=600) ;; esac
  TMPDIR=$tmp QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=32 \
  UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0 \
    "$build/bin/$t" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$found/" "$corpus" >"$build/logs/$t.log" 2>&1 || true
  rm -rf "$tmp"
}

running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-20s %14s %8s %10s  %s\n' "target" "executions" "edges" "features" "findings"
for t in "${targets[@]}"; do
  log=$build/logs/$t.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  findings=$(grep -o "Test unit written to [^ ]*" "$log" | sed 's/.* //' | tr '\n' ' ' || true)
  if [ -n "$findings" ]; then
    status=1
    findings="$(grep -m1 -E 'ERROR: |runtime error|SUMMARY' "$log" | cut -c1-120) $findings"
  elif ! grep -q "Done [0-9]* runs\|DONE" "$log"; then
    status=1
    findings="did not run to its end: $(tail -1 "$log" | cut -c1-120)"
  else
    findings=none
  fi
  printf '%-20s %14s %8s %10s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$findings"
done
exit $status

#!/usr/bin/env bash
# scripts/run.sh, the README's start command, installs the packages the program needs (not those of the tests) and
# builds the program (with its engine and bundle) and nothing else: no test and no benchmark before the first window,
# none configured. Run on a copy of the scripts, with stand-ins for the package
# installer, cmake and the program that note how they are called.
set -euo pipefail
source=$1
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
mkdir -p "$top/scripts" "$top/bin"
cp "$source/scripts/run.sh" "$source/scripts/build.sh" "$top/scripts/"
printf '#!/bin/sh\necho "installed $*" >>"%s/calls"\n' "$top" >"$top/scripts/install-deps.sh"
cat >"$top/bin/cmake" <<STAND
#!/bin/sh
echo "cmake \$*" >>"$top/calls"
if [ "\$1" = "--build" ]; then
  mkdir -p "$top/build/release/bin"
  printf '#!/bin/sh\necho "started \$*" >>"$top/calls"\n' >"$top/build/release/bin/vornik"
  chmod +x "$top/build/release/bin/vornik"
fi
STAND
chmod +x "$top/scripts/"*.sh "$top/bin/cmake"
PATH=$top/bin:$PATH "$top/scripts/run.sh" doc.vrxx >/dev/null
fail() { echo "FAIL: $*"; cat "$top/calls"; exit 1; }
grep -q "^installed --program$" "$top/calls" || fail "the program's packages were not installed first"
grep -q "^cmake -S $top -B $top/build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNIK_HOOK=OFF -DVORNIK_TESTS=OFF -DVORNIK_BENCH=OFF$" "$top/calls" ||
  fail "the Release build was not configured"
build=$(grep "^cmake --build" "$top/calls")
[ "$build" = "cmake --build $top/build/release -j $(nproc) --target vornik" ] || fail "the build is not the program's alone"
grep -q "^started doc.vrxx$" "$top/calls" || fail "the program was not started with the arguments"
# The test script still builds everything.
: >"$top/calls"
VORNIK_BUILD_TARGETS= PATH=$top/bin:$PATH "$top/scripts/build.sh" RelWithDebInfo >/dev/null
[ "$(grep "^cmake --build" "$top/calls")" = "cmake --build $top/build/relwithdebinfo -j $(nproc)" ] ||
  fail "build.sh without targets does not build every target"
echo PASS

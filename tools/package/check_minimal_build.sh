#!/usr/bin/env bash
# Builds the program as a package build does, on a machine without the test and benchmark
# libraries: tests and benchmarks off, and CMake told that GoogleTest and google-benchmark
# cannot be found. Then once more without the trainer, and FreeType not found either. Each
# build must configure and build without a warning, hold its programs and read the sample page.
#
#   tools/package/check_minimal_build.sh [BUILD_ROOT]   (default build-minimal: BUILD_ROOT/full
#                                                        and BUILD_ROOT/no-trainer)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
builds=${1:-$root/build-minimal}
cd "$root"

check() {  # check NAME [cmake options...]
  local name=$1 dir=$builds/$1 log=$builds/$1.log
  shift
  mkdir -p "$builds"
  local start=$SECONDS
  if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=OFF \
           -DKV_BUILD_BENCHMARKS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
           -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "$@" &&
         cmake --build "$dir" -j "$(nproc)"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "minimal build $name failed (log: $log)" >&2
    exit 1
  fi
  if grep -q 'warning:' "$log"; then
    grep 'warning:' "$log" >&2
    echo "minimal build $name has warnings (log: $log)" >&2
    exit 1
  fi
  local tests
  tests=$(cd "$dir" && ctest -N | tail -1)
  [ "$tests" = "Total Tests: 0" ] || { echo "minimal build $name has tests: $tests" >&2; exit 1; }
  for p in src/shell/kelvadra commands/ocr/kelvadra-ocr commands/glyphs/kelvadra-glyphs; do
    [ -x "$dir/$p" ] || { echo "minimal build $name lacks $p" >&2; exit 1; }
  done
  local text
  text=$("$dir/commands/ocr/kelvadra-ocr" --trees data samples/sample.pcx)
  [ -n "$text" ] || { echo "minimal build $name: kelvadra-ocr read nothing" >&2; exit 1; }
  echo "minimal build $name: $((SECONDS - start)) s, $(echo "$text" | wc -l) lines of the sample page"
}

check full
[ -x "$builds/full/commands/train/kelvadra-train" ] || { echo "no kelvadra-train in the full build" >&2; exit 1; }
check no-trainer -DKV_BUILD_TRAINER=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON
[ ! -e "$builds/no-trainer/commands/train/kelvadra-train" ] ||
  { echo "kelvadra-train built with KV_BUILD_TRAINER=OFF" >&2; exit 1; }
echo "minimal build check passed"

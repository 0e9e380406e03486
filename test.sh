#!/usr/bin/env bash
# Set-up, build, and run every test twice: a normal build and an ASan/UBSan build.
set -euo pipefail
cd "$(dirname "$0")"
. ./scripts_common.sh
kv_setup
kv_build build
(cd build && ctest --output-on-failure -j "$(nproc)")
kv_build build-asan -DKV_SANITIZE=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$(nproc)")

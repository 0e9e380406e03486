#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS, from seed corpora made of our own pages and the regression corpus.
# Inputs the fuzzers find (crashes, timeouts, slow units) are left in BUILD/findings/TARGET/;
# copy the ones worth keeping into tests/fuzz/regressions/TARGET/, which ./test.sh replays.
#
#   tests/fuzz/run_fuzzers.sh [SECONDS] [TARGET...]      (default 60 s, every target)
#   FUZZ_BUILD=DIR JOBS=N ...                            build directory, parallel targets
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_page fuzz_tree fuzz_script fuzz_dos_path fuzz_image fuzz_program
  fuzz_viewer)
build=${FUZZ_BUILD:-$root/build-fuzz}
jobs=${JOBS:-1}

# clang and its runtimes (libFuzzer, the sanitizers), installed when missing.
. "$root/scripts_common.sh"
KV_PACKAGES=$KV_PKGS_CLANG kv_setup
command -v clang++ >/dev/null || { echo "run_fuzzers: clang++ is not installed" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_SANITIZE=ON -DKV_FUZZ=ON -DKV_WERROR=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
"$here/make_seeds.sh" "$build/seeds"

status=0
run_one() {
  local t=$1 corpus=$build/corpus/$1 findings=$build/findings/$1
  mkdir -p "$corpus" "$findings"
  local stamp=$build/$t.started
  touch "$stamp"
  # The timeout is the bound of the slowest input we accept; slow units are reported too.
  local rc=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -report_slow_units=2 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$build/seeds/$t" "$here/regressions/$t" \
    >"$build/$t.log" 2>&1 || rc=$?
  local execs cov
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || echo 0)
  cov=$(grep -o 'cov: [0-9]*' "$build/$t.log" | tail -1 | grep -o '[0-9]*' || echo 0)
  printf '%-14s %7d s  %10s runs  %8.0f runs/s  cov %6s  findings %s  exit %d\n' "$t" "$seconds" \
    "$execs" "$(awk -v e="$execs" -v s="$seconds" 'BEGIN { print e / s }')" "$cov" "$(find "$findings" -type f -newer "$stamp" | wc -l)" "$rc"
  [ "$rc" -eq 0 ] || tail -n 40 "$build/$t.log" >&2
  return $rc
}
pids=()
for t in "${targets[@]}"; do
  if [ "$jobs" -gt 1 ]; then
    run_one "$t" & pids+=($!)
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  else
    run_one "$t" || status=1
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status

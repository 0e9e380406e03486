#!/bin/sh
# Measures the CPU share of a program waiting for input in a real window: starts a private
# Xvfb, runs idle_bench in it and prints its figure.
#   idle_cpu.sh IDLE_BENCH [SECONDS]
bench=$1
export IDLE_SECONDS=${2:-5}
command -v Xvfb >/dev/null 2>&1 || { echo "idle_cpu: Xvfb is not installed"; exit 1; }
dir=$(mktemp -d)
. "$(dirname "$0")/../../tests/support/xvfb.sh"
xvfb=
trap 'kill $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
kv_xvfb_start "$dir" || { echo "idle_cpu: $kv_xvfb_error"; exit 1; }
xvfb=$kv_xvfb_pid
SDL_AUDIODRIVER=dummy "$bench" --scale 1

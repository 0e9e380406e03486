#!/bin/sh
# Measures the CPU share of a program waiting for input in a real window: starts a private
# Xvfb, runs idle_bench in it and prints its figure.
#   idle_cpu.sh IDLE_BENCH [SECONDS]
bench=$1
export IDLE_SECONDS=${2:-5}
command -v Xvfb >/dev/null 2>&1 || { echo "idle_cpu: Xvfb is not installed"; exit 1; }
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
i=0
while [ ! -s "$dir/display" ]; do
  i=$((i + 1)); [ $i -gt 100 ] && { echo "idle_cpu: Xvfb did not start"; exit 1; }
  sleep 0.1
done
DISPLAY=":$(cat "$dir/display")" SDL_AUDIODRIVER=dummy "$bench" --scale 1

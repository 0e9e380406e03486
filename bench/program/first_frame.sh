#!/bin/sh
# Time from the program's start to its first frame in a real window: starts a private Xvfb
# and runs first_frame_bench there, which prints the minimum and median over RUNS starts: once
# as the program starts by default (SDL's own software renderer), once with OpenGL for
# comparison (on Xvfb Mesa's software rasteriser, which loads LLVM).
#   first_frame.sh BUILD_DIR [RUNS]
build=${1:?usage: first_frame.sh BUILD_DIR [RUNS]}
runs=${2:-10}
program=$build/src/shell/kelvadra
bench=$build/bench/program/first_frame_bench
for f in "$program" "$bench"; do
  [ -x "$f" ] || { echo "first_frame: $f is not built"; exit 1; }
done
command -v Xvfb >/dev/null 2>&1 || { echo "first_frame: Xvfb is not installed"; exit 1; }
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
i=0
while [ ! -s "$dir/display" ]; do
  kill -0 $xvfb 2>/dev/null || { echo "first_frame: Xvfb cannot start"; exit 1; }
  i=$((i + 1)); [ $i -gt 100 ] && { echo "first_frame: Xvfb did not start"; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(cat "$dir/display")"
echo "as started (software renderer):"
"$bench" "$program" "$runs" || exit 1
echo "with OpenGL (SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1):"
SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1 "$bench" "$program" "$runs"

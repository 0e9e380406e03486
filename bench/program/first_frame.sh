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
. "$(dirname "$0")/../../tests/support/xvfb.sh"
xvfb=
trap 'kill $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
kv_xvfb_start "$dir" || { echo "first_frame: $kv_xvfb_error"; exit 1; }
xvfb=$kv_xvfb_pid
echo "as started (software renderer):"
"$bench" "$program" "$runs" || exit 1
echo "with OpenGL (SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1):"
SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1 "$bench" "$program" "$runs"

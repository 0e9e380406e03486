#!/usr/bin/env bash
# Set-up, build, then the main job: recognise the bundled sample page and print its text.
set -euo pipefail
cd "$(dirname "$0")"
. ./scripts_common.sh
kv_setup
kv_build build
# With a display the program opens its window in samples/, where sample.pcx waits to be loaded;
# without one a headless script loads and recognises it on a copy in build/run, saves the
# finished screen as build/run-snapshot.png and prints the text.
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  cd samples
  exec ../build/src/shell/kelvadra
fi
exec tools/snapshots/headless_job.sh build

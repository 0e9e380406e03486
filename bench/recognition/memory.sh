#!/usr/bin/env bash
# Peak memory of kelvadra-ocr on a page of 500 rows and on one of 8000 rows of the same width,
# both typeset from the sample text by our page generator.
#
#   bench/recognition/memory.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)  # the benchmark runs the command from elsewhere
font=/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for rows in 500 8000; do
  "$build/bench/recognition/kv-make-page" --font "$font" --size 11 --dpi 300 --width 2400 \
    --rows $rows "$root/samples/source.txt" "$tmp/page$rows.pcx"
done
"$build/bench/recognition/kv-memory-bench" "$build/commands/ocr/kelvadra-ocr" "$root/data" \
  "$tmp/page500.pcx" "$tmp/page8000.pcx"

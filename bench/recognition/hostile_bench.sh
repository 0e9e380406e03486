#!/usr/bin/env bash
# Times kelvadra-ocr on hostile pages made by hostile_pages.py: a typeset page with 0.1 % and
# 0.2 % of its pixels flipped (and the same page clean), 2400 x 3500 pixels of 5 % noise, and a
# header of 32,760 x 300 pixels over random bytes. Prints the seconds per page (fastest of
# REPEAT runs, default 3), the lines of text put out, and for the text pages the CER of
# kelvadra-ocr and, when it is installed, tesseract on the PNG twins (scored by
# bench/accuracy/score.py, or the scorer KV_SCORE=FILE names).
#
#   bench/recognition/hostile_bench.sh [BUILD_DIR]
set -euo pipefail
repeat=${REPEAT:-3}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
ocr=$build/commands/ocr/kelvadra-ocr
make_page=$build/bench/recognition/kv-make-page
score=${KV_SCORE:-$root/bench/accuracy/score.py}
[ -x "$ocr" ] || { echo "no $ocr: build the kelvadra-ocr target first" >&2; exit 1; }
[ -x "$make_page" ] || { echo "no $make_page: build the kv-make-page target first" >&2; exit 1; }
out=$build/hostile
python3 "$here/hostile_pages.py" "$out" "$make_page"

now() { date +%s.%N; }
printf '%-16s %10s %8s\n' page seconds lines
for name in clean specks-0.1pct specks-0.2pct noise-5pct bytes-4095; do
  best=""
  for _ in $(seq "$repeat"); do
    start=$(now)
    "$ocr" --trees "$root/data" -l eng "$out/$name.pcx" >"$out/$name.out" 2>/dev/null || true
    end=$(now)
    best=$(echo "$start $end ${best:-}" | awk '{t = $2 - $1; if ($3 != "" && $3 < t) t = $3; print t}')
  done
  printf '%-16s %10.3f %8d\n' "$name" "$best" "$(grep -c . "$out/$name.out" || true)"
done

if [ -f "$score" ]; then
  # score.py reads pages.tsv: only the three text pages are listed there.
  engines=(kelvadra:"$ocr --trees $root/data")
  command -v tesseract >/dev/null && engines+=(tesseract)
  python3 "$score" "$out" "${engines[@]}" | grep -E 'CER'
fi

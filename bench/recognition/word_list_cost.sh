#!/usr/bin/env bash
# What reading words again by the word list costs: the instructions kelvadra-ocr executes on
# each page (valgrind --tool=callgrind, steady on a shared machine) with the word list and with
# --no-words, and the CPU time of one batch of all the pages (-j 1) both ways.
#
#   bench/recognition/word_list_cost.sh BUILD_DIR PAGES_DIR [PATTERN]
#
# PAGES_DIR holds pages NAME.pcx (PATTERN, default *.pcx, picks some); a page is English when
# its name starts with eng, else Russian. The trees and word lists are data/ of this checkout.
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,9p' "$0" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
ocr=$(cd "$1" && pwd)/commands/ocr/kelvadra-ocr
pages=$(cd "$2" && pwd)
pattern=${3:-*.pcx}
[ -x "$ocr" ] || { echo "no $ocr: build the kelvadra-ocr target first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() {  # LANG PAGE [OPTION]: the instructions of one run
  valgrind --tool=callgrind --callgrind-out-file="$work/cg" "$ocr" --trees "$root/data" \
    -l "$1" ${3:-} "$2" > /dev/null 2> "$work/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

shopt -s nullglob
total_with=0 total_without=0 n=0
eng=() rus=()
printf '%-45s %14s %14s %8s\n' page with without added
for page in "$pages"/$pattern; do
  name=$(basename "$page" .pcx)
  case "$name" in eng*) lang=eng; eng+=("$page") ;; *) lang=rus; rus+=("$page") ;; esac
  with=$(instructions "$lang" "$page")
  without=$(instructions "$lang" "$page" --no-words)
  total_with=$((total_with + with))
  total_without=$((total_without + without))
  n=$((n + 1))
  awk -v p="$name" -v a="$with" -v b="$without" \
    'BEGIN { printf "%-45s %14d %14d %7.2f%%\n", p, a, b, 100 * (a - b) / b }'
done
[ "$n" -gt 0 ] || { echo "no pages $pattern in $pages" >&2; exit 1; }
awk -v n="$n" -v a="$total_with" -v b="$total_without" \
  'BEGIN { printf "instructions per page: %d with the word list, %d without: %+.2f%%\n", a / n, b / n, 100 * (a - b) / b }'

cpu() {  # OPTION: user + system seconds of the batches of both languages
  local s=0 t
  for lang in eng rus; do
    local -n list=$lang
    [ ${#list[@]} -gt 0 ] || continue
    t=$( { /usr/bin/time -f '%U %S' "$ocr" --trees "$root/data" -l "$lang" -j 1 ${1:-} \
      "${list[@]}" > /dev/null; } 2>&1 | tail -n 1 | awk '{ print $1 + $2 }')
    s=$(awk -v a="$s" -v b="$t" 'BEGIN { print a + b }')
  done
  echo "$s"
}
with=$(cpu) without=$(cpu --no-words)
awk -v n="$n" -v a="$with" -v b="$without" \
  'BEGIN { printf "CPU per page, one batch: %.4f s with the word list, %.4f s without\n", a / n, b / n }'

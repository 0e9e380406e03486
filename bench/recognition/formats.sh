#!/usr/bin/env bash
# What the formats with positions cost beside the text alone: kelvadra-ocr -j 1 over every page
# of PAGES_DIR in one process, as txt, hocr, alto and tsv, the fastest of REPEAT passes
# (default 5) of each, in milliseconds a page and as a share over txt.
#
#   bench/recognition/formats.sh [BUILD_DIR] PAGES_DIR...
#
# The pages are each directory's NAME.pcx; a name that starts with rus is read as Russian.
set -euo pipefail
repeat=${REPEAT:-5}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
shift || true
ocr=$build/commands/ocr/kelvadra-ocr
[ -x "$ocr" ] || { echo "no $ocr: build the kelvadra-ocr target first" >&2; exit 1; }
[ $# -gt 0 ] || { echo "usage: $0 BUILD_DIR PAGES_DIR..." >&2; exit 2; }
shopt -s nullglob
eng=() rus=()
for dir in "$@"; do
  for f in "$dir"/*.pcx; do
    case "$(basename "$f")" in rus*) rus+=("$f") ;; *) eng+=("$f") ;; esac
  done
done
pages=$((${#eng[@]} + ${#rus[@]}))
[ "$pages" -gt 0 ] || { echo "no .pcx pages" >&2; exit 1; }

now() { date +%s.%N; }
pass() {  # pass FORMAT: one run over the English pages and one over the Russian
  [ ${#eng[@]} -eq 0 ] || "$ocr" --trees "$root/data" -j 1 -l eng -f "$1" "${eng[@]}" >/dev/null
  [ ${#rus[@]} -eq 0 ] || "$ocr" --trees "$root/data" -j 1 -l rus -f "$1" "${rus[@]}" >/dev/null
}
pass txt  # warm-up
declare -A best
for _ in $(seq "$repeat"); do
  # The formats take turns in each round, so that a slower spell of the machine falls on all.
  for format in txt hocr alto tsv; do
    start=$(now)
    pass "$format"
    t=$(echo "$(now) - $start" | bc -l)
    if [ -z "${best[$format]:-}" ] || [ "$(echo "$t < ${best[$format]}" | bc -l)" = 1 ]; then
      best[$format]=$t
    fi
  done
done
printf '%d pages, fastest of %d passes\n' "$pages" "$repeat"
printf 'format\tms/page\tover txt\n'
for format in txt hocr alto tsv; do
  ms=$(echo "1000 * ${best[$format]} / $pages" | bc -l)
  over=$(echo "100 * (${best[$format]} - ${best[txt]}) / ${best[txt]}" | bc -l)
  printf '%s\t%.1f\t%+.1f %%\n' "$format" "$ms" "$over"
done

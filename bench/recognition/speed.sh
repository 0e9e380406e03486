#!/usr/bin/env bash
# Pages per second of kelvadra-ocr over the evaluation pages, one process per page as a user
# runs it, beside tesseract's single-thread figure on the PNG twins of the same pages.
#
#   bench/recognition/speed.sh [BUILD_DIR] [PAGES_DIR]     (PAGES_DIR, or CORPUS=DIR)
#
# Each engine goes over the pages REPEAT times (default 3) and its fastest pass counts, so
# that other work on the machine disturbs the figures less. When kv-pages-bench is built, its
# in-process figure (the recognition without process start-up) is printed too.
set -euo pipefail
repeat=${REPEAT:-3}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
pages=${2:-${CORPUS:-}}
ocr=$build/commands/ocr/kelvadra-ocr
trees=$root/data
[ -x "$ocr" ] || { echo "no $ocr: build the kelvadra-ocr target first" >&2; exit 1; }
[ -n "$pages" ] || { echo "no pages: give PAGES_DIR or CORPUS=DIR" >&2; exit 1; }
[ -d "$pages" ] || { echo "no page corpus at $pages" >&2; exit 1; }
shopt -s nullglob
files=("$pages"/*.pcx)
[ ${#files[@]} -gt 0 ] || { echo "no .pcx pages in $pages" >&2; exit 1; }

lang_of() { case "$(basename "$1")" in rus-*) echo rus ;; *) echo eng ;; esac; }
now() { date +%s.%N; }
# The languages are worked out before the clock starts, so that the timed loops run nothing
# but the recognisers.
langs=()
for f in "${files[@]}"; do langs+=("$(lang_of "$f")"); done

# A warm-up run, so that the figures do not include loading the binary from disk.
"$ocr" --trees "$trees" -l "$(lang_of "${files[0]}")" "${files[0]}" >/dev/null 2>&1 || true

# The fastest of $repeat passes of a command over every page, in seconds.
fastest() {
  local best="" start end t
  for _ in $(seq "$repeat"); do
    start=$(now)
    "$@"
    end=$(now)
    t=$(echo "$end $start" | awk '{printf "%.6f", $1 - $2}')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a < b)}'; then best=$t; fi
  done
  echo "$best"
}
ours_pass() {
  for i in "${!files[@]}"; do
    "$ocr" --trees "$trees" -l "${langs[$i]}" "${files[$i]}" >/dev/null 2>&1 || true
  done
}
tesseract_pass() {
  for i in "${!files[@]}"; do
    OMP_THREAD_LIMIT=1 tesseract "${files[$i]%.pcx}.png" - -l "${langs[$i]}" >/dev/null 2>&1 ||
      true
  done
}

t=$(fastest ours_pass)
ours=$(echo "$t ${#files[@]}" | awk '{printf "%.2f", $2 / $1}')
ms=$(echo "$t ${#files[@]}" | awk '{printf "%.2f", 1000 * $1 / $2}')
echo "kelvadra-ocr: ${#files[@]} pages, $ms ms a page, $ours pages/s (one process a page;" \
  "fastest of $repeat passes)"

# The recognition alone, without starting a process per page, when its benchmark is built.
inproc=$build/bench/recognition/kv-pages-bench
if [ -x "$inproc" ]; then
  "$inproc" "$trees" "$pages" "$repeat" | sed 's/^/kelvadra-ocr in-process: /' || true
fi

if command -v tesseract >/dev/null; then
  t=$(fastest tesseract_pass)
  theirs=$(echo "$t ${#files[@]}" | awk '{printf "%.3f", $2 / $1}')
  tms=$(echo "$t ${#files[@]}" | awk '{printf "%.1f", 1000 * $1 / $2}')
  echo "tesseract (OMP_THREAD_LIMIT=1): $tms ms a page, $theirs pages/s (fastest of $repeat passes)"
  echo "$ours $theirs" | awk '{printf "ratio: kelvadra-ocr is %.0f times tesseract (target: 100)\n", $1 / $2}'
else
  echo "tesseract is not installed: no figure beside ours"
fi

# Throughput on every core: 200 pages (the corpus over and over) in one kelvadra-ocr command
# a language with -j, beside tesseract processes run side by side by xargs -P.
cores=$(nproc)
many=${MANY:-200}
eng_pages=() rus_pages=() all_pngs=()
for ((k = 0; k < many; k++)); do
  f=${files[$((k % ${#files[@]}))]}
  if [ "$(lang_of "$f")" = rus ]; then rus_pages+=("$f"); else eng_pages+=("$f"); fi
  all_pngs+=("${f%.pcx}.png")
done
ours_parallel() {
  [ ${#eng_pages[@]} -eq 0 ] || "$ocr" --trees "$trees" -j "$cores" -l eng "${eng_pages[@]}" >/dev/null 2>&1 || true
  [ ${#rus_pages[@]} -eq 0 ] || "$ocr" --trees "$trees" -j "$cores" -l rus "${rus_pages[@]}" >/dev/null 2>&1 || true
}
t=$(repeat=1 fastest ours_parallel)
pj=$(echo "$t $many" | awk '{printf "%.1f", $2 / $1}')
echo "kelvadra-ocr -j $cores: $many pages in ${t} s, $pj pages/s"
if command -v tesseract >/dev/null; then
  tesseract_parallel() {
    printf '%s\n' "${all_pngs[@]}" | OMP_THREAD_LIMIT=1 xargs -P "$cores" -I{} sh -c \
      'case "$(basename "$1")" in rus-*) l=rus ;; *) l=eng ;; esac; tesseract "$1" - -l $l >/dev/null 2>&1' _ {} || true
  }
  t=$(repeat=1 fastest tesseract_parallel)
  tj=$(echo "$t $many" | awk '{printf "%.2f", $2 / $1}')
  echo "tesseract, xargs -P $cores: $many pages in ${t} s, $tj pages/s"
  echo "$pj $tj" | awk '{printf "ratio on all cores: kelvadra-ocr is %.0f times tesseract\n", $1 / $2}'
fi

#!/usr/bin/env bash
# The many-machines recipe of docs/parallel.md, checked and timed on one machine:
#
#   1. parallel kelvadra-ocr -o {.}.txt {} ::: pages/*         (one page a job)
#   2. parallel -S N/: kelvadra-ocr -o {.}.txt {} ::: ...       (the same through -S, the form
#                                                                that sends jobs to other hosts;
#                                                                ':' is this machine, no ssh)
#   3. kelvadra-ocr -j N -o all.txt pages/*                     (the command's own workers)
#
# Every per-page file of 1 and 2 must equal kelvadra-ocr run alone on that page, byte for
# byte, and 3 must equal those pages joined by form feeds. Prints the wall time and pages a
# second of each.
#
#   bench/parallel/parallel_recipe.sh KELVADRA_OCR PAGES_DIR [EXT] [-- OPTION...]
# EXT: the pages' extension (default pcx); OPTIONs go to every kelvadra-ocr run (-l rus,
# --trees DIR). JOBS=N jobs at once (default 3). The pages are copied into a temporary folder:
# PAGES_DIR is only read.
set -euo pipefail
ocr=$(realpath "$1")
pages_dir=$(realpath "$2")
shift 2
ext=pcx
if [ $# -gt 0 ] && [ "$1" != -- ]; then ext=$1; shift; fi
[ "${1:-}" = -- ] && shift
opts=("$@")
jobs=${JOBS:-3}
command -v parallel >/dev/null || { echo "parallel_recipe: GNU parallel is not installed" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/pages" "$tmp/alone" "$tmp/hosts"
cp "$pages_dir"/*."$ext" "$tmp/pages/"
cd "$tmp"
mapfile -t pages < <(cd pages && ls -- *."$ext" | LC_ALL=C sort)
n=${#pages[@]}
[ "$n" -gt 0 ] || { echo "parallel_recipe: no *.$ext in $pages_dir" >&2; exit 1; }

now() { date +%s.%N; }
rate() {  # rate START END
  awk -v n="$n" -v a="$1" -v b="$2" 'BEGIN { printf "%7.2f s  %6.2f pages/s", b - a, n / (b - a) }'
}

# kelvadra-ocr alone, one page at a time: the reference.
for p in "${pages[@]}"; do
  "$ocr" "${opts[@]}" -o "alone/${p%.*}.txt" "pages/$p"
done

# 1. The recipe as docs/parallel.md gives it (--eta off here: it writes to the terminal).
t0=$(now)
parallel -j "$jobs" "$ocr" "${opts[@]}" -o {.}.txt {} ::: pages/*."$ext"
t1=$(now)
# 2. Through -S, as on other hosts (where --trc {.}.txt would send each page and fetch its
# text back; parallel ignores it for this machine, ":").
cp pages/*."$ext" hosts/
t2=$(now)
parallel -S "$jobs/:" "$ocr" "${opts[@]}" -o {.}.txt {} ::: hosts/*."$ext"
t3=$(now)
# 3. The command's own workers over the same pages.
files=()
for p in "${pages[@]}"; do files+=("pages/$p"); done
t4=$(now)
"$ocr" "${opts[@]}" -j "$jobs" -o all.txt "${files[@]}"
t5=$(now)

differ=0
joined=$tmp/joined.txt
: >"$joined"
first=1
for p in "${pages[@]}"; do
  b=${p%.*}
  for d in pages hosts; do
    cmp -s "alone/$b.txt" "$d/$b.txt" || { echo "differs from kelvadra-ocr alone: $d/$b.txt"; differ=1; }
  done
  [ "$first" = 1 ] || printf '\f' >>"$joined"
  first=0
  cat "alone/$b.txt" >>"$joined"
done
cmp -s "$joined" all.txt || { echo "kelvadra-ocr -j $jobs differs from the pages read alone, joined"; differ=1; }

echo "pages: $n (*.$ext of $pages_dir), $jobs jobs at once, options: ${opts[*]:-none}"
echo "parallel, one page a job      $(rate "$t0" "$t1")"
echo "parallel -S $jobs/:              $(rate "$t2" "$t3")"
echo "kelvadra-ocr -j $jobs             $(rate "$t4" "$t5")"
if [ "$differ" = 0 ]; then
  echo "every page's output equals kelvadra-ocr run alone"
else
  exit 1
fi

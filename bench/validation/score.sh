#!/bin/sh
# Builds the degraded validation set into BUILD_DIR/validation and prints the character error
# rate of Kelvadra and of tesseract for every kind of page.
#
#   bench/validation/score.sh [BUILD_DIR] [ENGINE...]
#
# BUILD_DIR defaults to build; it must hold kv-make-page and kelvadra-ocr (both are built here
# when missing). Other engines of /work/shared/eval/score.py (ocrad, gocr) may be added; the
# set is rebuilt only when it is missing or older than its generator.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
[ $# -gt 0 ] && shift
engines="tesseract $*"
score=${KV_SCORE:-/work/shared/eval/score.py}
set_dir=$build/validation
make_page=$build/bench/recognition/kv-make-page
ocr=$build/tools/ocr/kelvadra-ocr

if [ ! -x "$make_page" ] || [ ! -x "$ocr" ]; then
  cmake --build "$build" -j2 --target kv-make-page kelvadra-ocr >/dev/null
fi
if [ ! -f "$set_dir/pages.tsv" ] || [ "$here/make_set.py" -nt "$set_dir/pages.tsv" ] ||
   [ "$here/russian.txt" -nt "$set_dir/pages.tsv" ]; then
  rm -rf "$set_dir"
  echo "making the validation set in $set_dir" >&2
  nice python3 "$here/make_set.py" "$set_dir" "$make_page" >/dev/null
fi

kinds=$(tail -n +2 "$set_dir/pages.tsv" | cut -f6 | awk '!seen[$0]++')
log=$set_dir/score.log
: >"$log"
printf '| kind | pages | kelvadra CER | %s |\n' "$(echo $engines | sed 's/ / CER | /g') CER"
printf '|---|---|---|%s\n' "$(for e in $engines; do printf -- '---|'; done)"
for kind in $kinds; do
  out=$(ONLY="^$kind-" nice python3 "$score" "$set_dir" \
    "kelvadra:$ocr --trees $root/data" $engines)
  echo "$out" >>"$log"
  pages=$(echo "$out" | awk '/^TOTAL kelvadra/ {print $4}')
  row="| $kind | $pages"
  for e in kelvadra $engines; do
    cer=$(echo "$out" | awk -v e="$e" '$1 == "TOTAL" && index($2, e) == 1 {print $6}')
    row="$row | $cer"
  done
  echo "$row |"
done
echo "per-page figures: $log" >&2

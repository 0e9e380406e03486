#!/bin/sh
# Builds the degraded validation set into BUILD_DIR/validation and prints the character error
# rate of Kelvadra and of tesseract for every kind of page, and Kelvadra's on the same pages
# before they were spoiled (BUILD_DIR/validation/twins): the difference is the fault's cost.
#
#   bench/validation/score.sh [BUILD_DIR] [ENGINE...]
#
# BUILD_DIR defaults to build; it must hold kv-make-page and kelvadra-ocr (both are built here
# when missing). Other engines of the scorer (ocrad, gocr) may be added; the set is rebuilt
# only when it is missing or older than its generator. The scorer is bench/accuracy/score.py,
# or the one KV_SCORE=FILE names (with the same command line and TOTAL lines).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
[ $# -gt 0 ] && shift
engines="tesseract $*"
score=${KV_SCORE:-$root/bench/accuracy/score.py}
set_dir=$build/validation
make_page=$build/bench/recognition/kv-make-page
ocr=$build/commands/ocr/kelvadra-ocr

if [ ! -x "$make_page" ] || [ ! -x "$ocr" ]; then
  cmake --build "$build" -j2 --target kv-make-page kelvadra-ocr >/dev/null
fi
if [ ! -f "$set_dir/pages.tsv" ] || [ ! -f "$set_dir/twins/pages.tsv" ] ||
   [ "$here/make_set.py" -nt "$set_dir/pages.tsv" ] ||
   [ "$here/russian.txt" -nt "$set_dir/pages.tsv" ]; then
  rm -rf "$set_dir"
  echo "making the validation set in $set_dir" >&2
  nice python3 "$here/make_set.py" "$set_dir" "$make_page" >/dev/null
fi

kinds=$(tail -n +2 "$set_dir/pages.tsv" | cut -f6 | awk '!seen[$0]++')
log=$set_dir/score.log
: >"$log"
printf '| kind | pages | kelvadra CER | kelvadra, the same pages unspoiled | %s |\n' \
  "$(echo $engines | sed 's/ / CER | /g') CER"
printf '|---|---|---|---|%s\n' "$(for e in $engines; do printf -- '---|'; done)"
for kind in $kinds; do
  out=$(ONLY="^$kind-" nice python3 "$score" "$set_dir" \
    "kelvadra:$ocr --trees $root/data" $engines)
  echo "$out" >>"$log"
  # The same pages before they were spoiled: what the fault itself costs is the difference.
  twin=$(ONLY="^$kind-" nice python3 "$score" "$set_dir/twins" "kelvadra:$ocr --trees $root/data")
  echo "$twin" | sed 's/^kelvadra:/twin kelvadra:/; s/^TOTAL kelvadra/TOTAL twin kelvadra/' >>"$log"
  pages=$(echo "$out" | awk '/^TOTAL kelvadra/ {print $4}')
  row="| $kind | $pages"
  cer=$(echo "$out" | awk '$1 == "TOTAL" && index($2, "kelvadra") == 1 {print $6}')
  row="$row | $cer | $(echo "$twin" | awk '$1 == "TOTAL" {print $6}')"
  for e in $engines; do
    cer=$(echo "$out" | awk -v e="$e" '$1 == "TOTAL" && index($2, e) == 1 {print $6}')
    row="$row | $cer"
  done
  echo "$row |"
done
echo "per-page figures: $log" >&2

#!/usr/bin/env bash
# Character error rate of kelvadra-ocr on pages turned by small angles, beside tesseract on
# the same pages: a page typeset by kv-make-page from a text of our own (not the evaluation
# corpus), turned by ImageMagick, made bilevel and written as a one-plane PCX by netpbm.
#
#   bench/recognition/skew.sh [BUILD_DIR] [OUT_DIR] [ANGLES...]
#
# The pages go to OUT_DIR (default: a temporary directory, removed afterwards) with their
# PNG twins, ground truth and pages.tsv, and are scored by the corpus's score.py. The turned
# pages are padded to a width of a multiple of 16 pixels.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
out=${2:-}
shift $(($# > 2 ? 2 : $#))
angles=("$@")
[ ${#angles[@]} -gt 0 ] || angles=(0 0.5 1 -1 2 3 -3)
score=$root/../shared/eval/score.py
font=/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
text=/usr/share/common-licenses/GPL-3
make_page=$build/bench/recognition/kv-make-page
ocr=$build/tools/ocr/kelvadra-ocr
for f in "$make_page" "$ocr"; do
  [ -x "$f" ] || { echo "no $f: build kv-make-page and kelvadra-ocr first" >&2; exit 1; }
done
for f in "$score" "$font" "$text"; do [ -f "$f" ] || { echo "no $f" >&2; exit 1; }; done
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

# A page of prose: the paragraphs of the licence's preamble, about 3,000 characters.
src=$out/source.txt
sed -n '/^  *Preamble/,/^  *TERMS AND CONDITIONS/p' "$text" | sed '1d;$d' |
  sed 's/^ *//' | tr -s '\n' >"$src"
tr '\n' ' ' <"$src" | tr -s ' ' >"$out/straight.gt.txt"
"$make_page" --font "$font" --size 11 --dpi 300 --width 1992 "$src" "$out/straight.pcx"
# netpbm reads one row more than the header's row count says: a white row is appended for it.
cp "$out/straight.pcx" "$out/tmp.pcx"
python3 -c "open('$out/tmp.pcx', 'ab').write(bytes([0xC1, 0xFF]) * 4000)"
pcxtoppm "$out/tmp.pcx" | pnmtopng >"$out/straight.png"
rm -f "$out/tmp.pcx"

printf 'name\tlang\tfont\tsize\tdpi\tdegrade\n' >"$out/pages.tsv"
for a in "${angles[@]}"; do
  name=turn$a
  convert "$out/straight.png" -background white -rotate "$a" -threshold 50% "$out/tmp.png"
  w=$(identify -format %w "$out/tmp.png")
  h=$(identify -format %h "$out/tmp.png")
  convert "$out/tmp.png" -background white -gravity center -extent "$(((w + 15) / 16 * 16))x$h" \
    -type bilevel "$out/$name.png"
  pngtopnm "$out/$name.png" | ppmtopcx >"$out/$name.pcx" 2>/dev/null
  cp "$out/straight.gt.txt" "$out/$name.gt.txt"
  printf '%s\teng\tDejaVuSerif\t11\t300\tturned %s\n' "$name" "$a" >>"$out/pages.tsv"
done
rm -f "$out/tmp.png"

engines=("kelvadra:$ocr --trees $root/data")
command -v tesseract >/dev/null && engines+=(tesseract)
python3 "$score" "$out" "${engines[@]}"

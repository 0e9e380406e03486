#!/usr/bin/env bash
# Character error rate of kelvadra-ocr on pages turned by small angles, beside tesseract on
# the same pages: an English and a Russian page typeset by kv-make-page from texts of our own
# (not the evaluation corpus), turned by ImageMagick, made bilevel and written as a one-plane
# PCX by netpbm. tesseract reads the PNG twins, pixel for pixel the same pages; its page
# layout analysis loses most of the English page turned clockwise by 2 or 3 degrees (with
# --psm 6 it reads them), which is its own figure, not a fault of the twins.
#
#   bench/recognition/skew.sh [BUILD_DIR] [OUT_DIR] [ANGLES...]
#
# The pages go to OUT_DIR (default: a temporary directory, removed afterwards) with their
# PNG twins, ground truth and pages.tsv, and are scored by bench/accuracy/score.py (or the
# scorer KV_SCORE=FILE names). The turned pages are padded to a width of a multiple of 16
# pixels.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
out=${2:-}
shift $(($# > 2 ? 2 : $#))
angles=("$@")
[ ${#angles[@]} -gt 0 ] || angles=(0 0.5 1 -1 2 3 -3)
score=${KV_SCORE:-$root/bench/accuracy/score.py}
font=/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
text=/usr/share/common-licenses/GPL-3
make_page=$build/bench/recognition/kv-make-page
ocr=$build/commands/ocr/kelvadra-ocr
for f in "$make_page" "$ocr"; do
  [ -x "$f" ] || { echo "no $f: build kv-make-page and kelvadra-ocr first" >&2; exit 1; }
done
for f in "$score" "$font" "$text"; do [ -f "$f" ] || { echo "no $f" >&2; exit 1; }; done
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

# Two pages of prose: the paragraphs of the licence's preamble, about 3,000 characters, and
# our Russian validation text, about 1,300 characters.
sed -n '/^  *Preamble/,/^  *TERMS AND CONDITIONS/p' "$text" | sed '1d;$d' |
  sed 's/^ *//' | tr -s '\n' >"$out/eng.txt"
cp "$root/bench/validation/russian.txt" "$out/rus.txt"

printf 'name\tlang\tfont\tsize\tdpi\tdegrade\n' >"$out/pages.tsv"
for lang in eng rus; do
  tr '\n' ' ' <"$out/$lang.txt" | tr -s ' ' >"$out/$lang-straight.gt.txt"
  "$make_page" --font "$font" --size 11 --dpi 300 --width 1992 "$out/$lang.txt" "$out/$lang.pcx"
  # netpbm reads one row more than the header's row count says: a white row is appended.
  cp "$out/$lang.pcx" "$out/tmp.pcx"
  python3 -c "open('$out/tmp.pcx', 'ab').write(bytes([0xC1, 0xFF]) * 4000)"
  pcxtoppm "$out/tmp.pcx" | pnmtopng >"$out/$lang-straight.png"
  rm -f "$out/tmp.pcx" "$out/$lang.pcx"
  for a in "${angles[@]}"; do
    name=$lang-turn$a
    # +repage drops the canvas offset that -rotate leaves in the PNG.
    convert "$out/$lang-straight.png" -background white -rotate "$a" +repage -threshold 50% \
      "$out/tmp.png"
    w=$(identify -format %w "$out/tmp.png")
    h=$(identify -format %h "$out/tmp.png")
    convert "$out/tmp.png" -background white -gravity center \
      -extent "$(((w + 15) / 16 * 16))x$h" +repage -type bilevel "$out/$name.png"
    pngtopnm "$out/$name.png" | ppmtopcx >"$out/$name.pcx" 2>/dev/null
    cp "$out/$lang-straight.gt.txt" "$out/$name.gt.txt"
    printf '%s\t%s\tDejaVuSerif\t11\t300\tturned %s\n' "$name" "$lang" "$a" >>"$out/pages.tsv"
  done
done
rm -f "$out/tmp.png"

engines=("kelvadra:$ocr --trees $root/data")
command -v tesseract >/dev/null && engines+=(tesseract)
python3 "$score" "$out" "${engines[@]}"

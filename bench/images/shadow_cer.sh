#!/usr/bin/env bash
# Character error rate of kelvadra-ocr's three thresholds (otsu, local, auto) on grey pages
# under uneven light, beside the same pages evenly lit and beside tesseract when it is there.
#
#   bench/images/shadow_cer.sh WORK_DIR KELVADRA_OCR TREES_DIR
#
# The pages are made in WORK_DIR by ImageMagick: English text in two DejaVu faces at 200 and
# 300 dpi, multiplied by four kinds of light: even, a gradient from white to a fifth of it
# across the page, light falling off toward both side edges (a book opened flat), a lamp.
set -euo pipefail
[ $# -eq 3 ] || { sed -n '2,9p' "$0" >&2; exit 2; }
work=$1 ocr=$(realpath "$2") trees=$(realpath "$3")
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$work"
cd "$work"
export MAGICK_THREAD_LIMIT=1
text="The quick brown fox jumps over the lazy dog, and the five boxing
wizards jump quickly. Pack my box with five dozen liquor jugs; how
vexingly quick daft zebras jump! Sphinx of black quartz, judge my vow.
Jackdaws love my big sphinx of quartz, said the old printer, who had
set these lines by hand for forty years before the machines came."
fonts=/usr/share/fonts/truetype/dejavu
for face in DejaVuSerif DejaVuSans; do
  for dpi in 200 300; do
    w=$((dpi * 17 / 2)) h=$((dpi * 3)) pt=$((dpi * 11 / 72))
    base=$face-$dpi
    printf '%s\n' "$text" >"$base.gt.txt"
    convert -size ${w}x${h} xc:white -font $fonts/$face.ttf -pointsize $pt -fill black \
      -annotate +$((dpi / 2))+$((dpi / 2)) "$text" -colorspace Gray "$base-even.png"
    convert "$base-even.png" \( -size ${h}x${w} gradient:white-gray20 -rotate -90 \) \
      -compose multiply -composite -colorspace Gray "$base-gradient.png"
    convert "$base-even.png" \( \( -size ${h}x$((w / 2)) gradient:white-gray25 -rotate 90 \) \
      \( -size ${h}x$((w - w / 2)) gradient:white-gray25 -rotate -90 \) +append \) \
      -compose multiply -composite -colorspace Gray "$base-book.png"
    convert "$base-even.png" \( -size ${w}x${h} radial-gradient:white-gray15 \) \
      -compose multiply -composite -colorspace Gray "$base-lamp.png"
  done
done
score() {  # score GT OUT: edits and length, normalised as bench/accuracy/score.py does
  python3 - "$1" "$2" <<PY
import importlib.util, sys
found = importlib.util.spec_from_file_location("score", "$root/bench/accuracy/score.py")
s = importlib.util.module_from_spec(found); found.loader.exec_module(s)
gt = s.normalise(open(sys.argv[1], encoding="utf-8").read())
out = s.normalise(open(sys.argv[2], encoding="utf-8", errors="replace").read())
print(s.distance(gt, out), len(gt))
PY
}
printf '%-10s %-8s %8s %8s %8s %10s\n' light pages otsu local auto tesseract
for light in even gradient book lamp; do
  declare -A edits=() ; chars=0
  for page in *-$light.png; do
    base=${page%-$light.png}
    for t in otsu local auto; do
      "$ocr" --trees "$trees" --threshold $t "$page" >"$base-$light.$t.txt" 2>/dev/null || true
      read -r e n < <(score "$base.gt.txt" "$base-$light.$t.txt")
      edits[$t]=$(( ${edits[$t]:-0} + e ))
    done
    if command -v tesseract >/dev/null; then
      tesseract "$page" - -l eng 2>/dev/null >"$base-$light.tess.txt" || true
      read -r e n < <(score "$base.gt.txt" "$base-$light.tess.txt")
      edits[tess]=$(( ${edits[tess]:-0} + e ))
    fi
    chars=$((chars + n))
  done
  pct() { python3 -c "print(f'{100*$1/$chars:.2f}%')"; }
  printf '%-10s %-8s %8s %8s %8s %10s\n' $light $(ls *-$light.png | wc -l) \
    "$(pct ${edits[otsu]})" "$(pct ${edits[local]})" "$(pct ${edits[auto]})" \
    "$( [ -n "${edits[tess]:-}" ] && pct ${edits[tess]} || echo -)"
  unset edits
done

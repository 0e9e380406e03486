#!/bin/sh
# kelvadra-ocr under OCRmyPDF, end to end: the plugin of integrations/ocrmypdf installed with
# pip from the checkout (no package index), a scanned PDF of two of our pages (English) and
# one of a Russian page made here (also as PDF/A), each through `ocrmypdf --plugin
# kelvadra_ocrmypdf`; then the text pdftotext finds and where pdftotext -bbox puts each word
# (ocrmypdf_check.py).
# A stand-in tesseract on PATH answers --version, as OCRmyPDF asks, and fails the test if it
# is asked to read anything.
#
#   ocrmypdf_test.sh KELVADRA_OCR KV_MAKE_PAGE SOURCE_DIR WORK_DIR
# Skips (77) without Debian's OCRmyPDF, pdftotext or img2pdf, or when kelvadra-ocr has no
# --format.
set -u
ocr=$1 make_page=$2 src=$3 work=$4
python=/usr/bin/python3  # OCRmyPDF is Debian's, for Debian's python
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

$python -c 'import ocrmypdf' 2>/dev/null || skip "no OCRmyPDF for $python (Debian's ocrmypdf)"
for p in pdftotext img2pdf; do command -v $p >/dev/null || skip "no $p"; done
"$ocr" --help | grep -q -- '--format' || skip "this kelvadra-ocr has no --format"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$font" ] || skip "no $font"

rm -rf "$work" && mkdir -p "$work/bin" || fail "cannot make $work"
cd "$work" || fail "cannot enter $work"

# pip builds from a copy, so that the checkout gets no build/ or .egg-info of its own.
cp -r "$src/integrations/ocrmypdf" plugin-src
PIP_NO_INDEX=1 $python -m pip install --quiet --no-deps --no-build-isolation --target site \
  ./plugin-src >pip.log 2>&1 || { cat pip.log; fail "pip cannot install the plugin"; }

cat >bin/tesseract <<EOF
#!/bin/sh
if [ "\$1" = --version ]; then echo "tesseract 5.3.0"; exit 0; fi
echo "tesseract \$*" >>"$work/tesseract-calls"
exit 1
EOF
chmod +x bin/tesseract

# The pages as PNG at their resolution (PIL reads our PCX pages; kelvadra-ocr must read the
# PNG as it reads the PCX).
# The second page small and at 200 dpi, where kelvadra-ocr makes a few errors: the text layer
# must keep those, no more.
"$make_page" --font "$font" --size 9 --dpi 200 --width 1600 "$src/tests/commands/page_eng.txt" \
  page2.pcx || fail "kv-make-page failed"
"$make_page" --font "$font" --size 12 --dpi 300 --width 2400 "$src/tests/commands/page_rus.txt" \
  rus.pcx || fail "kv-make-page failed"
cp "$src/samples/sample.pcx" page1.pcx
for p in page1:300 page2:200 rus:300; do
  $python -c "
import sys
from PIL import Image, ImageFile
ImageFile.LOAD_TRUNCATED_IMAGES = True
Image.open(sys.argv[1]).save(sys.argv[2], dpi=(int(sys.argv[3]),) * 2)" \
    "${p%:*}.pcx" "${p%:*}.png" "${p#*:}" || fail "cannot make ${p%:*}.png"
done
"$ocr" -l eng page1.png >page1.txt && "$ocr" -l eng page2.png >page2.txt &&
  "$ocr" -l rus rus.png >rus.txt || fail "kelvadra-ocr cannot read the pages"
"$ocr" -l eng page1.pcx | cmp -s - page1.txt || fail "page1.png reads otherwise than page1.pcx"

img2pdf page1.png page2.png -o scan.pdf && img2pdf rus.png -o rus-scan.pdf ||
  fail "img2pdf failed"

run_ocrmypdf() {  # run_ocrmypdf LANG IN OUT [options...]
  lang=$1 in=$2 out=$3
  shift 3
  PATH="$work/bin:$PATH" PYTHONPATH="$work/site" KELVADRA_OCR="$ocr" \
    $python -m ocrmypdf --plugin kelvadra_ocrmypdf -l "$lang" --output-type pdf --optimize 0 \
    --jobs 2 "$@" "$in" "$out"
}
run_ocrmypdf eng scan.pdf out.pdf >ocrmypdf.log 2>&1 || { cat ocrmypdf.log; fail "ocrmypdf failed"; }
# OCRmyPDF's own renderer of the hOCR, and the sidecar text.
run_ocrmypdf eng scan.pdf out-hocr.pdf --pdf-renderer hocr --sidecar sidecar.txt >hocr.log 2>&1 ||
  { cat hocr.log; fail "ocrmypdf --pdf-renderer hocr failed"; }
grep -q "Kelvadra reads a printed page" sidecar.txt || fail "sidecar: $(head -3 sidecar.txt)"
run_ocrmypdf rus rus-scan.pdf rus-out.pdf >rus.log 2>&1 || { cat rus.log; fail "ocrmypdf -l rus failed"; }
# PDF/A (OCRmyPDF's default): Ghostscript rewrites the fonts, and must keep the text layer's.
run_ocrmypdf rus rus-scan.pdf rus-pdfa.pdf --output-type pdfa >pdfa.log 2>&1 ||
  { cat pdfa.log; fail "ocrmypdf -l rus --output-type pdfa failed"; }
# Several languages: the first one the engine reads is taken, and it is said.
run_ocrmypdf deu+eng scan.pdf out-deu.pdf >deu.log 2>&1 || { cat deu.log; fail "ocrmypdf -l deu+eng failed"; }
grep -q "read as eng" deu.log || { cat deu.log; fail "no word of reading -l deu+eng as eng"; }
[ ! -e tesseract-calls ] || fail "tesseract was asked to read: $(cat tesseract-calls)"

# Refused clearly: a language it does not read; kelvadra-ocr's own failure is passed on.
run_ocrmypdf fra scan.pdf no.pdf >fra.log 2>&1 && fail "ocrmypdf -l fra succeeded"
grep -q "reads English (-l eng) and Russian (-l rus) pages only, not: fra" fra.log ||
  { cat fra.log; fail "-l fra: no clear refusal"; }
printf '#!/bin/sh\n[ "$1" = --version ] && { echo "kelvadra-ocr 1.0.0"; exit 0; }\necho "kelvadra-ocr: page.png: File is very large" >&2\nexit 1\n' >bin/failing-ocr
chmod +x bin/failing-ocr
PATH="$work/bin:$PATH" PYTHONPATH="$work/site" $python -m ocrmypdf --plugin kelvadra_ocrmypdf \
  --kelvadra-ocr "$work/bin/failing-ocr" --output-type pdf scan.pdf no.pdf >failing.log 2>&1 &&
  fail "ocrmypdf succeeded with a failing kelvadra-ocr"
grep -q "kelvadra-ocr: page.png: File is very large" failing.log ||
  { cat failing.log; fail "kelvadra-ocr's message was not passed on"; }

$python "$src/tests/commands/ocrmypdf_check.py" "$src/bench/accuracy" out.pdf \
  page1.png:"$src/samples/source.txt":page1.txt \
  page2.png:"$src/tests/commands/page_eng.txt":page2.txt || fail "the English text layer"
$python "$src/tests/commands/ocrmypdf_check.py" "$src/bench/accuracy" out-hocr.pdf \
  page1.png:"$src/samples/source.txt":page1.txt \
  page2.png:"$src/tests/commands/page_eng.txt":page2.txt || fail "the text layer of the hocr renderer"
$python "$src/tests/commands/ocrmypdf_check.py" "$src/bench/accuracy" rus-out.pdf \
  rus.png:"$src/tests/commands/page_rus.txt":rus.txt || fail "the Russian text layer"
$python "$src/tests/commands/ocrmypdf_check.py" "$src/bench/accuracy" rus-pdfa.pdf \
  rus.png:"$src/tests/commands/page_rus.txt":rus.txt || fail "the Russian text layer of the PDF/A"
echo "ocrmypdf test passed"

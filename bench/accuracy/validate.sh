#!/bin/sh
# Scores kelvadra-ocr beside tesseract on the held-out validation set (made by
# make_validation.py into BUILD_DIR/heldout when it is not there yet) and, when CORPUS=DIR
# names one, on an evaluation corpus of the same layout; then counts the validation set's
# errors by cause.
#
#   [CORPUS=DIR] bench/accuracy/validate.sh [BUILD_DIR] [TREES_DIR]
#
# BUILD_DIR holds commands/ocr/kelvadra-ocr (default build-acc); TREES_DIR defaults to data/.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-acc}
trees=${2:-$here/data}
ocr="$build/commands/ocr/kelvadra-ocr --trees $trees"
corpus=${CORPUS:-}

[ -f "$build/heldout/pages.tsv" ] || python3 "$here/bench/accuracy/make_validation.py" "$build/heldout"
echo "== held-out validation set"
python3 "$here/bench/accuracy/score_set.py" "$build/heldout" "kelvadra:$ocr" tesseract
if [ -n "$corpus" ]; then
  [ -f "$corpus/pages.tsv" ] || { echo "no pages.tsv in CORPUS=$corpus" >&2; exit 1; }
  echo "== evaluation corpus"
  python3 "$here/bench/accuracy/score_set.py" "$corpus" "kelvadra:$ocr" tesseract
fi
echo "== held-out validation set, errors by cause"
python3 "$here/bench/accuracy/causes.py" "$build/heldout" "$ocr"

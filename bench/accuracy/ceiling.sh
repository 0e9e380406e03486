#!/bin/sh
# How well a tree of the node table's size can read the validation set at all: trees grown on
# the validation set's own four families (not on its texts: the trainer's word lists), half
# of their pages rough scans, then the validation set read with them. They are a bound on what
# any choice of training faces could give, never trees to ship.
#
#   bench/accuracy/ceiling.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR holds commands/train/kelvadra-train and commands/ocr/kelvadra-ocr (default build-acc;
# a Release build trains faster) and heldout/ (made by make_validation.py when missing).
# The trees go to OUT_DIR (default BUILD_DIR/ceiling). THREADS=N worker threads (default 3);
# PAGES=N training pages a language (default 1200, pruned on a third as many).
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-acc}
out=${2:-$build/ceiling}
threads=${THREADS:-3}
pages=${PAGES:-1200}
train="$build/commands/train/kelvadra-train"
ocr="$build/commands/ocr/kelvadra-ocr"
for f in "$train" "$ocr"; do
  [ -x "$f" ] || { echo "no $f: build kelvadra-train and kelvadra-ocr first" >&2; exit 1; }
done
[ -f "$build/heldout/pages.tsv" ] || python3 "$here/bench/accuracy/make_validation.py" "$build/heldout"
mkdir -p "$out"

# The faces of make_validation.py's FAMILIES.
fonts=$(python3 -c "
import sys; sys.path.insert(0, '$here/bench/accuracy')
import make_validation
print(' '.join('--font ' + f for f in make_validation.FAMILIES.values()))")
rough="--rough 0.5 --hairline 0.3 --prune-rough 0.5 --prune-hairline 0.3"
opts="--pages $pages --prune-pages $((pages / 3)) --overgrow 5 --threads $threads"
"$train" -l eng -o "$out/eng.trr" --seed 19 $opts $rough $fonts > "$out/eng.log" 2>&1
"$train" -l rus -o "$out/rus.trr" --seed 17 $opts $rough $fonts > "$out/rus.log" 2>&1
for l in eng rus; do
  echo "$l: $(grep -E '^glyph error|^held-out pages read back' "$out/$l.log" | tr '\n' ' ')"
done
python3 "$here/bench/accuracy/score_set.py" "$build/heldout" "kelvadra:$ocr --trees $out"

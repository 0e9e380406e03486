#!/bin/sh
# What trees trained from two scanned pages of a book do for the rest of it: for each face of
# the held-out validation set (made by make_validation.py; faces no shipped tree is trained
# on), kelvadra-train --from-pages learns a tree from two of its pages and their texts (its
# 12 pt 300 dpi clean page and its 12 pt 200 dpi rough page) beside rendered pages of the
# shipped faces, and that tree, the shipped tree and tesseract read the face's other pages.
#
#   bench/accuracy/from_pages.sh SET_DIR BUILD_DIR WORK_DIR [FACE_REGEX]
#
# SET_DIR: the validation set (NAME.pcx, NAME.png, NAME.gt.txt, pages.tsv); BUILD_DIR holds
# commands/ocr/kelvadra-ocr and commands/train/kelvadra-train; WORK_DIR gets each face's tree
# and its logs. JOBS faces at once (default 2), each training on THREADS threads (default 2).
# One line per face and kind of page (clean, rough): its CER with the shipped trees, with the
# tree trained from its two pages, with tesseract, and the training's wall time and memory.
#
# TRAIN_ARGS: more options for kelvadra-train (a trial of its settings). BASELINES=DIR keeps
# the shipped trees' and tesseract's figures in DIR and reuses them on the next run (they do
# not change with the training). CAUSES=1 also writes WORK_DIR/FACE/KIND.causes: causes.py's
# split of the trained tree's errors (wrong shapes against glyphs cut apart or joined).
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
set_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
mkdir -p "$3"
if [ -n "${BASELINES:-}" ]; then
  mkdir -p "$BASELINES"
  BASELINES=$(cd "$BASELINES" && pwd)
fi
work=$(cd "$3" && pwd)
regex=${4:-.}
jobs=${JOBS:-2}
threads=${THREADS:-2}
ocr="$build/commands/ocr/kelvadra-ocr"
train="$build/commands/train/kelvadra-train"
score="$here/bench/accuracy/score.py"
train_a=12pt-300-clean
train_b=12pt-200-rough

one_face() {  # one_face LANG-FACE
  face=$1
  lang=${face%%-*}
  dir="$work/$face"
  mkdir -p "$dir"
  # TRAIN_ARGS is split into its options on purpose.
  # shellcheck disable=SC2086
  KELVADRA_TREES=$here/data /usr/bin/time -f "%e %M" -o "$dir/time" "$train" -l "$lang" -o "$dir/$lang.trr" \
    --threads "$threads" ${TRAIN_ARGS:-} --from-pages \
    "$set_dir/$face-$train_a.png" "$set_dir/$face-$train_a.gt.txt" \
    "$set_dir/$face-$train_b.png" "$set_dir/$face-$train_b.gt.txt" >"$dir/train.log" 2>&1
  for kind in clean rough; do
    only="^$face-(?!$train_a\$|$train_b\$).*-$kind\$"
    cer() {  # cer ENGINE: the TOTAL CER of the engine on the face's test pages of the kind
      ONLY=$only python3 "$score" "$set_dir" "$1" | awk '/^TOTAL/ { sub("%", "", $6); print $6 }'
    }
    # cached ENGINE NAME: cer ENGINE, kept in BASELINES under NAME when that is set
    cached() {
      if [ -n "${BASELINES:-}" ]; then
        keep="$BASELINES/$face-$kind.$2"
        [ -s "$keep" ] || cer "$1" >"$keep"
        cat "$keep"
      else
        cer "$1"
      fi
    }
    shipped=$(cached "kelvadra:$ocr --trees $here/data" shipped)
    trained=$(cer "kelvadra:$ocr --trees $dir")
    tess=$(cached tesseract tesseract)
    if [ "${CAUSES:-0}" = 1 ]; then
      python3 "$here/bench/accuracy/causes.py" "$set_dir" "$ocr --trees $dir" "$only" \
        >"$dir/$kind.causes"
    fi
    read -r seconds kib <"$dir/time"
    printf '%-18s %-5s shipped %6s %%  from 2 pages %6s %%  tesseract %6s %%  training %5s s %4d MiB\n' \
      "$face" "$kind" "$shipped" "$trained" "$tess" "$seconds" $((kib / 1024))
  done
}

faces=$(awk 'NR > 1 { print $2 "-" $3 }' "$set_dir/pages.tsv" | sort -u | grep -E "$regex")
export set_dir build work ocr train score train_a train_b threads here BASELINES
for f in $faces; do echo "$f"; done | {
  # Each face in its own shell, JOBS at once.
  pids=""
  n=0
  while read -r f; do
    (one_face "$f" >"$work/$f.row") &
    pids="$pids $!"
    n=$((n + 1))
    if [ "$n" -ge "$jobs" ]; then
      wait
      n=0
    fi
  done
  wait
}
for f in $faces; do cat "$work/$f.row"; done

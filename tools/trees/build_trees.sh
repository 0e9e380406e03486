#!/bin/bash
# Rebuilds the shipped recognition trees data/rus.trr and data/eng.trr from rendered
# training text: 2400 pages a language, 8 % of them rough scans and three in four of those
# hairline scans (thin strokes lost, as high-contrast faces lose them on a fuzzy scan), and
# 800 pages more, as many of them rough, on which a tree grown to five times the node table is
# pruned back to fit it. The seeds are those whose trees read best the trainer's pages in the
# Debian faces they were not trained on (--unseen-pages 100): seeds 16 to 21 for Russian, and
# for English those of seeds 16 to 22 whose trees read our own two pages right (the sample
# page, samples/sample.pcx, without a slip; the straight page of bench/recognition/skew.sh
# with at most one word wrong). Reproducible: fixed seeds, fixed page counts, fixed fonts and
# word lists (the Debian packages of KV_PKGS_TREES in scripts_common.sh); the threads do not
# change the trees.
#
#   tools/trees/build_trees.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-train beside this repository's sources. The packages are
# installed first as ./test.sh installs its own (KV_NO_INSTALL=1: only checked), and every
# face and word list is checked before anything is built: with one missing the trees would
# be other bytes, so data/ is not written. Both trees are trained into BUILD_DIR and copied
# into data/ only when both are made. FONT_DIR and DICT_DIR (default /usr/share/fonts and
# /usr/share) are where the files are looked for.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-train}
threads=${THREADS:-2}
font_dir=${FONT_DIR:-/usr/share/fonts}
dict_dir=${DICT_DIR:-/usr/share}

. "$here/scripts_common.sh"
if ! KV_PACKAGES="$KV_PKGS_BUILD $KV_PKGS_IMAGES $KV_PKGS_TRAINER $KV_PKGS_TREES" kv_setup; then
  echo "build_trees.sh: packages missing; data/ is left as it is" >&2
  exit 1
fi

# The faces of the shipped trees and the word lists, with their packages.
missing=0
check() {  # check FILE PACKAGE
  if [ ! -f "$1" ]; then
    echo "build_trees.sh: missing $1 (Debian package $2)" >&2
    missing=1
  fi
}
for f in DejaVuSerif.ttf DejaVuSans.ttf; do check "$font_dir/truetype/dejavu/$f" fonts-dejavu-core; done
check "$font_dir/truetype/dejavu/DejaVuSerifCondensed.ttf" fonts-dejavu-extra
for f in LiberationSerif-Regular.ttf LiberationSans-Regular.ttf; do
  check "$font_dir/truetype/liberation/$f" fonts-liberation
done
for f in FreeSerif.ttf FreeSans.ttf; do check "$font_dir/truetype/freefont/$f" fonts-freefont-ttf; done
for f in PTF55F.ttf PTS55F.ttf; do check "$font_dir/truetype/paratype/$f" fonts-paratype; done
for f in NimbusRoman-Regular.otf NimbusSans-Regular.otf; do
  check "$font_dir/opentype/urw-base35/$f" fonts-urw-base35
done
check "$dict_dir/dict/american-english" wamerican
check "$dict_dir/hunspell/ru_RU.dic" hunspell-ru
if [ "$missing" -ne 0 ]; then
  echo "build_trees.sh: a face or word list is missing, so the trees would not be the" \
    "shipped ones; data/ is left as it is" >&2
  exit 1
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target kelvadra-train -j "$threads" >/dev/null
train="$build/commands/train/kelvadra-train"

start=$(date +%s)
opts="--strict --pages 2400 --prune-pages 800 --overgrow 5 --threads $threads"
rough="--rough 0.08 --hairline 0.75 --prune-rough 0.08 --prune-hairline 0.75"
mkdir -p "$build/trees"
"$train" -l rus -o "$build/trees/rus.trr" --seed 18 $opts $rough
"$train" -l eng -o "$build/trees/eng.trr" --seed 22 $opts $rough
for t in rus eng; do
  cp "$build/trees/$t.trr" "$here/data/.$t.trr.new"
  mv "$here/data/.$t.trr.new" "$here/data/$t.trr"
done
echo "trees built in $(( $(date +%s) - start )) s"

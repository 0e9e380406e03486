#!/bin/sh
# Rebuilds the shipped recognition trees data/rus.trr and data/eng.trr from rendered
# training text: 1200 pages a language (for Russian one in twenty of them rough scans), and 400
# pages more on which a tree grown to five times the node table is pruned back to fit it.
# (English trees grown with rough pages lost the comma of 12 pt serif print, and of seeds 12 to
# 16 the last read the sample page and the commas right and the held-out pages best.) Reproducible:
# fixed seeds, fixed page counts, fixed fonts and word lists
# (Debian packages fonts-dejavu-core, fonts-dejavu-extra, fonts-liberation,
# fonts-freefont-ttf, fonts-paratype, fonts-urw-base35, wamerican, hunspell-ru).
#
#   tools/train/build_trees.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-train beside this repository's sources.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-train}
threads=${THREADS:-2}

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target kelvadra-train -j "$threads" >/dev/null
train="$build/tools/train/kelvadra-train"

start=$(date +%s)
opts="--pages 1200 --prune-pages 400 --overgrow 5 --threads $threads"
"$train" -l rus -o "$here/data/rus.trr" --seed 11 $opts --rough 0.05
"$train" -l eng -o "$here/data/eng.trr" --seed 16 $opts
echo "trees built in $(( $(date +%s) - start )) s"

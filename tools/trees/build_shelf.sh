#!/bin/sh
# Rebuilds the shelf of trees, data/shelf/GROUP/eng.trr and rus.trr: one tree a group of
# faces (sans, book serif, Century and Clarendon-like, hairline and Didone-like, old style,
# typewriter), each grown to the whole node table from pages set in that group's faces only,
# beside the general trees data/eng.trr and data/rus.trr (which this script leaves alone).
# A group's Russian tree is grown only from its faces that have Cyrillic; a group with none
# has no Russian tree. Reproducible: fixed seeds, page counts, fonts and word lists (the
# Debian packages listed with each group, wamerican, hunspell-ru); neither the threads nor
# the jobs change the trees.
#
#   tools/trees/build_shelf.sh [BUILD_DIR] [GROUP...]
#
# BUILD_DIR defaults to build-train beside this repository's sources; with GROUPs only those
# are rebuilt. THREADS=N threads a training (default 2), JOBS=N trainings at once (default 3).
# It also writes the word lists data/eng.words and data/rus.words that kelvadra-ocr
# --trees auto judges the trees by (tools/trees/build_words.py).
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-train}
[ $# -gt 0 ] && shift
threads=${THREADS:-2}
jobs=${JOBS:-3}
f=/usr/share/fonts

# Each group: its name, then its faces (file LANGS, LANGS being e, r or er).
group_sans="
$f/truetype/dejavu/DejaVuSans.ttf er
$f/truetype/liberation/LiberationSans-Regular.ttf er
$f/truetype/freefont/FreeSans.ttf er
$f/truetype/paratype/PTS55F.ttf er
$f/opentype/urw-base35/NimbusSans-Regular.otf er
$f/truetype/noto/NotoSans-Regular.ttf er
$f/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf er
$f/truetype/crosextra/Carlito-Regular.ttf er
$f/opentype/linux-libertine/LinBiolinum_R.otf er
$f/opentype/urw-base35/URWGothic-Book.otf er"
# fonts-dejavu-core fonts-liberation fonts-freefont-ttf fonts-paratype fonts-urw-base35
# fonts-noto-core fonts-roboto-unhinted fonts-crosextra-carlito fonts-linuxlibertine
group_serif="
$f/truetype/dejavu/DejaVuSerif.ttf er
$f/truetype/liberation/LiberationSerif-Regular.ttf er
$f/truetype/freefont/FreeSerif.ttf er
$f/truetype/paratype/PTF55F.ttf er
$f/truetype/paratype/PTZ55F.ttf er
$f/opentype/urw-base35/NimbusRoman-Regular.otf er
$f/truetype/noto/NotoSerif-Regular.ttf er
$f/truetype/crosextra/Caladea-Regular.ttf e"
# fonts-dejavu-core fonts-liberation fonts-freefont-ttf fonts-paratype fonts-urw-base35
# fonts-noto-core fonts-crosextra-caladea
group_century="
$f/opentype/urw-base35/C059-Roman.otf er
$f/opentype/urw-base35/URWBookman-Light.otf er
$f/truetype/dejavu/DejaVuSerif.ttf er
$f/truetype/dejavu/DejaVuSerifCondensed.ttf er
$f/truetype/paratype/PTF55F.ttf er
$f/truetype/noto/NotoSerif-Regular.ttf er"
# fonts-urw-base35 fonts-dejavu-core fonts-dejavu-extra fonts-paratype fonts-noto-core
group_hairline="
$f/truetype/liberation/LiberationSerif-Regular.ttf er
$f/opentype/urw-base35/NimbusRoman-Regular.otf er
$f/truetype/freefont/FreeSerif.ttf er
$f/opentype/linux-libertine/LinLibertine_R.otf er
$f/opentype/urw-base35/C059-Roman.otf er
$f/opentype/urw-base35/P052-Roman.otf er
$f/truetype/paratype/PTZ55F.ttf er"
# fonts-liberation fonts-urw-base35 fonts-freefont-ttf fonts-linuxlibertine fonts-paratype
group_oldstyle="
$f/opentype/ebgaramond/EBGaramond12-Regular.otf er
$f/opentype/ebgaramond/EBGaramond08-Regular.otf er
$f/opentype/linux-libertine/LinLibertine_R.otf er
$f/opentype/urw-base35/P052-Roman.otf er
$f/truetype/gentium/Gentium-R.ttf e"
# fonts-ebgaramond fonts-linuxlibertine fonts-urw-base35 fonts-sil-gentium
group_typewriter="
$f/opentype/urw-base35/NimbusMonoPS-Regular.otf er
$f/truetype/liberation/LiberationMono-Regular.ttf er
$f/truetype/freefont/FreeMono.ttf er
$f/truetype/paratype/PTM55F.ttf er
$f/truetype/dejavu/DejaVuSansMono.ttf er
$f/truetype/noto/NotoSansMono-Regular.ttf er"
# fonts-urw-base35 fonts-liberation fonts-freefont-ttf fonts-paratype fonts-dejavu-core
# fonts-noto-mono

all="sans serif century hairline oldstyle typewriter"
groups=${*:-$all}

# The rough and hairline scans of each group: the general trees' shares, more of them for
# the hairline group, whose faces lose their thin strokes on a fuzzy scan.
rough_of() {
  case $1 in
    hairline) echo "--rough 0.4 --hairline 0.9 --prune-rough 0.4 --prune-hairline 0.9" \
                   "--light 0.3 --prune-light 0.3" ;;
    *) echo "--rough 0.2 --hairline 0.75 --prune-rough 0.2 --prune-hairline 0.75" ;;
  esac
}

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target kelvadra-train -j "$threads" >/dev/null
train="$build/commands/train/kelvadra-train"
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

# One line a training: GROUP LANG SEED OPTIONS...
for g in $groups; do
  eval "faces=\${group_$g:-}"
  if [ -z "$faces" ]; then
    echo "build_shelf.sh: no group $g (groups: $all)" >&2
    exit 2
  fi
  for lang in eng rus; do
    letter=$(echo $lang | cut -c1)
    fonts=$(echo "$faces" | awk -v l="$letter" 'NF == 2 && index($2, l) { printf " --font %s", $1 }')
    [ -n "$fonts" ] || continue
    seed=$([ $lang = eng ] && echo 22 || echo 18)
    echo "$g $lang $seed $(rough_of $g)$fonts"
  done
done >"$log/jobs"

start=$(date +%s)
python3 "$here/tools/trees/build_words.py" "$here/data"
# Each training writes its own file and its own log; a failed one stops the script with its
# log shown.
SHELF="$here/data/shelf" LOG="$log" TRAIN="$train" THREADS="$threads" \
  xargs -P "$jobs" -L 1 sh -c '
  g=$1 lang=$2 seed=$3
  shift 3
  mkdir -p "$SHELF/$g"
  "$TRAIN" -l $lang -o "$SHELF/$g/$lang.trr" --seed $seed --pages 1200 --prune-pages 400 \
    --overgrow 5 --threads $THREADS "$@" >"$LOG/$g-$lang.log" 2>&1 ||
    { cat "$LOG/$g-$lang.log" >&2; exit 255; }
  echo "$g/$lang.trr: $(grep -m1 -i "error" "$LOG/$g-$lang.log" | cut -c1-120)"
' sh <"$log/jobs"
echo "shelf built in $(( $(date +%s) - start )) s"

#!/usr/bin/env bash
# What the slant path costs: instructions of kelvadra-ocr on each page of the skew set as its own
# process (valgrind --tool=callgrind, the whole process), beside the same page straight, for one
# build or two side by side. Instructions do not depend on the machine's load, as wall time does.
#
#   bench/recognition/slant_cost.sh SKEW_DIR BUILD_DIR [BUILD_DIR]
#
# SKEW_DIR holds the pages LANG-turnANGLE.pcx that skew.sh makes (LANG eng or rus), turn0 among
# them. Prints per page the millions of instructions and the ratio to the straight page of the
# same build; JOBS (default 3) pages are counted at once.
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,10p' "$0" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
skew=$(cd "$1" && pwd)
shift
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
command -v valgrind >/dev/null || { echo "no valgrind" >&2; exit 1; }
for b in "${builds[@]}"; do
  [ -x "$b/commands/ocr/kelvadra-ocr" ] || { echo "no $b/commands/ocr/kelvadra-ocr" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
shopt -s nullglob
pages=("$skew"/eng-turn*.pcx "$skew"/rus-turn*.pcx)
[ ${#pages[@]} -gt 0 ] || { echo "no LANG-turnANGLE.pcx pages in $skew" >&2; exit 1; }
count() {  # BUILD_INDEX PAGE
  local b=${builds[$1]} name lang
  name=$(basename "$2" .pcx)
  lang=${name%%-*}
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$b/commands/ocr/kelvadra-ocr" \
    --trees "$root/data" -l "$lang" "$2" 2>&1 >/dev/null |
    awk '/Collected/ {print $NF}' >"$out/$1-$name"
}
running=0
for k in "${!builds[@]}"; do
  for p in "${pages[@]}"; do
    count "$k" "$p" &
    running=$((running + 1))
    if [ "$running" -ge "${JOBS:-3}" ]; then
      wait -n
      running=$((running - 1))
    fi
  done
done
wait
printf '%-16s' page
for k in "${!builds[@]}"; do printf '  %22s' "build $((k + 1)): M / straight"; done
echo
for p in "${pages[@]}"; do
  name=$(basename "$p" .pcx)
  lang=${name%%-*}
  printf '%-16s' "$name"
  for k in "${!builds[@]}"; do
    n=$(cat "$out/$k-$name")
    s=$(cat "$out/$k-$lang-turn0" 2>/dev/null || echo 0)
    awk -v n="$n" -v s="$s" 'BEGIN { if (s > 0) printf "  %13.1f M  %5.2f", n / 1e6, n / s; else printf "  %13.1f M      -", n / 1e6 }'
  done
  echo
done
for k in "${!builds[@]}"; do echo "build $((k + 1)): ${builds[$k]}"; done

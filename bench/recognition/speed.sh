#!/usr/bin/env bash
# Speed of kelvadra-ocr beside tesseract on the same pages, in one run:
#   - one process a page, as a script that calls the command once a page runs it: a straight
#     1-bit PCX page, its PNG twin, and a page turned by 1 and by 3 degrees beside the same
#     page straight (median wall time of REPEAT runs; tesseract on the PNG of each);
#   - the recognition in-process, without start-up (kv-pages-bench, CPU time);
#   - many pages: MANY pages (the pages of PAGES_DIR over and over) in one command with -j at
#     1, 2, 4, 8 and every CPU the script may run on, against 0.8 x N x the rate of -j 1.
#
#   bench/recognition/speed.sh BUILD_DIR PAGES_DIR SKEW_DIR
#
# PAGES_DIR holds English pages eng*.pcx with their PNG twins (the evaluation corpus);
# SKEW_DIR the pages eng-turn0, eng-turn1 and eng-turn3 (.pcx and .png) that skew.sh makes.
# CPU=N runs the one-page figures on core N (taskset), CPU=auto on the core that was idlest
# over one second (from /proc/stat; its idle share and the load are printed); REPEAT (default 21), MANY (400),
# TESS_MANY (pages tesseract reads side by side, 60) and JOBS ("1 2 4 8 all") set the rest.
# On a shared machine the wall times are disturbed by the others' work: say how many cores
# were free, and count instructions (valgrind --tool=callgrind) where it matters.
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,18p' "$0" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
pages=$(cd "$2" && pwd)
skew=$(cd "$3" && pwd)
ocr=$build/commands/ocr/kelvadra-ocr
trees=$root/data
repeat=${REPEAT:-21}
many=${MANY:-400}
tess_many=${TESS_MANY:-60}
[ -x "$ocr" ] || { echo "no $ocr: build the kelvadra-ocr target first" >&2; exit 1; }
shopt -s nullglob
eng=("$pages"/eng*.pcx)
[ ${#eng[@]} -gt 0 ] || { echo "no eng*.pcx pages in $pages" >&2; exit 1; }
for t in turn0 turn1 turn3; do
  [ -f "$skew/eng-$t.pcx" ] || { echo "no $skew/eng-$t.pcx" >&2; exit 1; }
done
# The core whose idle time grew most over a second, and its idle share in per cent.
idlest_core() {
  local a b
  a=$(grep '^cpu[0-9]' /proc/stat)
  sleep 1
  b=$(grep '^cpu[0-9]' /proc/stat)
  paste <(echo "$a") <(echo "$b") | awk '{
    n = (NF - 2) / 2
    for (i = 2; i <= n + 1; i++) { t0 += $i; t1 += $(i + n + 1) }
    idle = ($(n + 6) + $(n + 7)) - ($5 + $6); total = t1 - t0; t0 = 0; t1 = 0
    if (total > 0 && (best == "" || idle / total > share)) { share = idle / total; best = substr($1, 4) }
  } END { printf "%s %.0f\n", best, 100 * share }'
}
pin=()
if [ "${CPU:-}" = auto ]; then
  read -r CPU idle_share < <(idlest_core)
  echo "idlest core over a second: $CPU, ${idle_share} % idle"
fi
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")
have_tesseract=0
command -v tesseract >/dev/null && have_tesseract=1

# Median wall time in ms of $repeat runs of a command (bash's own clock: no process is
# started to read it).
median_ms() {
  local n=$1
  shift
  local times=() start end
  "$@" >/dev/null 2>&1 || true  # warm: the binary and the page are in the page cache
  for _ in $(seq "$n"); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.3f", 1000 * (b - a)}')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{v[NR] = $1} END{print v[int((NR + 1) / 2)]}'
}
ours() { median_ms "$repeat" "${pin[@]}" "$ocr" --trees "$trees" -l eng "$1"; }
theirs() { OMP_THREAD_LIMIT=1 median_ms 3 "${pin[@]}" tesseract "$1" - -l eng; }

echo "kelvadra-ocr speed, $(date -u +%Y-%m-%d), ${CPU:+core $CPU, }median of $repeat runs, load $(cut -d' ' -f1 /proc/loadavg)"
echo "one process a page          kelvadra-ocr   tesseract   ratio"
row() {  # NAME PCX_OR_PNG PNG
  local k t=""
  k=$(ours "$2")
  if [ $have_tesseract = 1 ]; then
    t=$(theirs "$3")
    printf '  %-24s %9s ms %9s ms %6.0fx\n' "$1" "$k" "$t" "$(awk -v a="$t" -v b="$k" 'BEGIN{print a / b}')"
  else
    printf '  %-24s %9s ms\n' "$1" "$k"
  fi
  last=$k
}
first=${eng[0]}
row "straight PCX $(basename "$first" .pcx | cut -c1-10)" "$first" "${first%.pcx}.png"
pcx=$last
row "the same page as PNG" "${first%.pcx}.png" "${first%.pcx}.png"
awk -v a="$last" -v b="$pcx" 'BEGIN{printf "  PNG / PCX: %.2f (target 1.1)\n", a / b}'
row "skew set, straight" "$skew/eng-turn0.pcx" "$skew/eng-turn0.png"
straight=$last
row "turned by 1 degree" "$skew/eng-turn1.pcx" "$skew/eng-turn1.png"
one=$last
row "turned by 3 degrees" "$skew/eng-turn3.pcx" "$skew/eng-turn3.png"
three=$last
awk -v s="$straight" -v a="$one" -v b="$three" \
  'BEGIN{printf "  slanted / straight: 1 degree %.2f (target 1.3), 3 degrees %.2f (target 2)\n", a / s, b / s}'

inproc=$build/bench/recognition/kv-pages-bench
if [ -x "$inproc" ]; then
  "$inproc" "$trees" "$pages" 3 | sed 's/^/in-process: /' || true
fi

# Many pages in one command.
list=()
for ((k = 0; k < many; k++)); do list+=("${eng[$((k % ${#eng[@]}))]}"); done
cpus=$(nproc)
echo "$many pages in one command (the script may run on $cpus CPUs; $(awk '{print $1}' /proc/loadavg) load at start)"
single=""
for j in ${JOBS:-1 2 4 8 all}; do
  [ "$j" = all ] && j=$cpus
  [ "$j" -le "$cpus" ] || continue
  start=$EPOCHREALTIME
  "$ocr" --trees "$trees" -l eng -j "$j" "${list[@]}" >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  rate=$(awk -v a="$start" -v b="$end" -v n="$many" 'BEGIN{printf "%.1f", n / (b - a)}')
  [ -z "$single" ] && single=$rate
  printf '  -j %-3s %8s pages/s  %.2f x N x the rate of -j 1 (target 0.8)\n' "$j" "$rate" \
    "$(awk -v r="$rate" -v s="$single" -v n="$j" 'BEGIN{print r / (n * s)}')"
  [ "$j" = "$cpus" ] && ours_all=$rate
done
if [ $have_tesseract = 1 ]; then
  start=$EPOCHREALTIME
  printf '%s\n' "${list[@]:0:$tess_many}" | sed 's/\.pcx$/.png/' |
    OMP_THREAD_LIMIT=1 xargs -P "$cpus" -I{} tesseract {} - -l eng >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  trate=$(awk -v a="$start" -v b="$end" -v n="$tess_many" 'BEGIN{printf "%.2f", n / (b - a)}')
  echo "  tesseract, xargs -P $cpus: $trate pages/s over $tess_many pages"
  [ -n "${ours_all:-}" ] &&
    awk -v a="$ours_all" -v b="$trate" 'BEGIN{printf "  ratio on every CPU: kelvadra-ocr is %.0f times tesseract\n", a / b}'
fi

#!/bin/sh
# The batch command under an address-space limit (ulimit -v): find the smallest limit under
# which it reads a small page, then give it, near that limit, a small page followed by one
# whose row ring does not fit. The second must end with the run's " Insufficient memory "
# (status 1) or be read; never a crash; and the first page's text must be in the output.
#   memory_limit_test.sh KELVADRA_OCR TREES_DIR WORK_DIR
ocr=$1
trees=$2
work=$3
fail() { echo "FAILED: $*"; exit 1; }
mkdir -p "$work" && rm -f "$work"/*

python3 - "$work" "$(dirname "$0")/../support" <<'PY'
import struct, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from pcx_rle import rle_row
def page(name, bpl, rows, ink_rows):
    h = bytearray(128); h[0] = 10; h[1] = 5; h[2] = 1; h[3] = 1
    struct.pack_into('<HHHH', h, 4, 0, 0, bpl * 8 - 1, rows - 1)
    struct.pack_into('<HH', h, 12, 300, 300)
    h[65] = 1; struct.pack_into('<H', h, 66, bpl)
    body = bytearray()
    for y in range(rows):
        row = bytearray([0xFF] * bpl)
        if y in ink_rows:
            for x in range(2, min(bpl, 40), 3): row[x] = 0x00
        body += rle_row(row)
    open(f'{work}/{name}', 'wb').write(h + body)
page('small.pcx', 40, 60, set(range(20, 40)))
page('wide.pcx', 4095, 200, set(range(20, 40)))
PY
[ -s "$work/small.pcx" ] && [ -s "$work/wide.pcx" ] || fail "cannot write the test pages"

run() {  # run LIMIT_KB PAGE... ; sets rc and leaves out.txt and err.txt
  # The outer subshell keeps the shell's own report of a child's signal out of the log.
  ( (ulimit -v "$1" && shift && exec "$ocr" --trees "$trees" -j 1 -o "$work/out.txt" "$@") \
    >/dev/null 2>"$work/err.txt" ) 2>/dev/null
  rc=$?
}

limit=4000
while :; do
  run $limit "$work/small.pcx"
  [ $rc -eq 0 ] && break
  limit=$((limit + 250))
  [ $limit -gt 200000 ] && fail "the small page is not read under any limit up to 200 MB"
done
echo "smallest limit that reads the small page: $limit KB"

insufficient=0
for extra in 0 250 500 750 1000 1500 2000 3000 4000; do
  run $((limit + extra)) "$work/small.pcx" "$work/wide.pcx"
  [ $rc -lt 128 ] || fail "signal $((rc - 128)) under $((limit + extra)) KB: $(cat "$work/err.txt")"
  grep -q . "$work/out.txt" || fail "the first page's text is lost under $((limit + extra)) KB"
  if [ $rc -ne 0 ]; then
    grep -q "wide.pcx: Insufficient memory" "$work/err.txt" ||
      fail "status $rc under $((limit + extra)) KB: $(cat "$work/err.txt")"
    insufficient=$((insufficient + 1))
  fi
done
echo "limits where the wide page ran out of memory: $insufficient"
[ $insufficient -gt 0 ] || echo "(the wide page fit under every limit tried)"
echo "PASSED"

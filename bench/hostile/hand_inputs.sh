#!/usr/bin/env bash
# Hostile inputs by hand: makes each file, gives it to kelvadra-ocr and prints, as a Markdown
# table, what the command said, its exit status and the time it took.
#   bench/hostile/hand_inputs.sh [BUILD_DIR]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
ocr=$build/commands/ocr/kelvadra-ocr
[ -x "$ocr" ] || { echo "no $ocr" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$dir" "$root/samples/sample.pcx" "$root/tests/support" <<'PY'
import os, random, struct, sys, zlib
d, sample_path = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from pcx_rle import rle_rows
sample = open(sample_path, 'rb').read()
rnd = random.Random(7)
def hdr(bpl, rows, planes=1, width=None):
    h = bytearray(sample[:128])
    struct.pack_into('<HHHH', h, 4, 0, 0, (width or bpl * 8) - 1, rows - 1)
    h[65] = planes; struct.pack_into('<H', h, 66, bpl)
    return h
def w(name, data): open(os.path.join(d, name), 'wb').write(data)
w('empty.pcx', b'')
w('header-only.pcx', hdr(300, 3000))
w('truncated.pcx', sample[:len(sample) // 3])
w('eight-planes.pcx', hdr(100, 200, planes=8) + bytes(rnd.getrandbits(8) for _ in range(20000)))
w('ymax-8001.pcx', hdr(10, 8002))  # Ymax is the row count
w('random-bytes.bin', bytes(rnd.getrandbits(8) for _ in range(100000)))
w('random-4095x300.pcx', hdr(4095, 300) + bytes(rnd.getrandbits(8) for _ in range(4095 * 300)))
def dotted(share):  # 2400 x 3500 paper with share of each row's pixels made ink
    rows = []
    for y in range(3500):
        r = bytearray([0xFF] * 300)
        for k in range(int(2400 * share)):
            x = rnd.randrange(2400); r[x // 8] &= ~(0x80 >> (x % 8)) & 0xFF
        rows.append(bytes(r))
    return hdr(300, 3500) + rle_rows(rows)
w('noise-5pct-2400x3500.pcx', dotted(0.05))
w('specks-0.5pct-2400x3500.pcx', dotted(0.005))
w('claims-32760x8000.pcx', hdr(4095, 8000) + b'\xff' * 1000)
rows = [bytes([0x00 if (y // 4 + x) % 2 else 0xFF for x in range(300)]) for y in range(3000)]
w('checkerboard-2400x3000.pcx', hdr(300, 3000) + rle_rows(rows))
os.mkdir(os.path.join(d, 'badtrees'))
open(os.path.join(d, 'badtrees', 'eng.trr'), 'wb').write(b'\xff\xff' + bytes(rnd.getrandbits(8) for _ in range(4000)))
w('pgm-claims-4g.pgm', b'P2\n65535 65535\n255\n')
ihdr = struct.pack('>IIBBBBB', 60000, 60000, 8, 0, 0, 0, 0)
def chunk(t, b): return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b))
w('png-bomb-header.png', b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(b'\0' * 10000)) + chunk(b'IEND', b''))
w('tiff-garbage.tif', b'II*\x00' + bytes(rnd.getrandbits(8) for _ in range(5000)))
PY
mkdir "$dir/folder.pcx"
echo "| input | what kelvadra-ocr says | status | text | time |"
echo "|---|---|---|---|---|"
one() {  # one LABEL FILE [OPTIONS...]
  local label=$1 f=$2; shift 2
  start=$(date +%s.%N)
  (cd "$dir" && "$ocr" "$@" "$f" >"$dir/out.txt" 2>"$dir/err.txt")
  rc=$?
  t=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f s", b - a }')
  said=$(head -1 "$dir/err.txt" | sed 's/|/\\|/g')
  [ -n "$said" ] || said="(nothing)"
  echo "| $label | $said | $rc | $(wc -c <"$dir/out.txt") bytes | $t |"
}
for f in empty.pcx header-only.pcx truncated.pcx eight-planes.pcx ymax-8001.pcx random-bytes.bin \
  random-4095x300.pcx noise-5pct-2400x3500.pcx specks-0.5pct-2400x3500.pcx \
  checkerboard-2400x3000.pcx claims-32760x8000.pcx pgm-claims-4g.pgm png-bomb-header.png \
  tiff-garbage.tif folder.pcx missing.pcx; do
  one "\`$f\`" "$f" --trees "$root/data"
done
one "the sample page, a tree file of random bytes" "$root/samples/sample.pcx" --trees badtrees


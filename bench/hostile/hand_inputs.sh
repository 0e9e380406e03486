#!/usr/bin/env bash
# Hostile inputs by hand: makes each file, gives it to kelvadra-ocr and prints, as a Markdown
# table, what the command said, its exit status, the time it took and its peak memory.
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
# Larger than their pages: 4 GiB files that are holes after the page (no disk taken).
cp "$root/samples/sample.pcx" "$dir/sparse-4g.pcx" && truncate -s 4G "$dir/sparse-4g.pcx"
python3 - "$dir" <<'PY'
import struct, sys
h = bytearray(128); h[0] = 10; h[1] = 5; h[2] = 1; h[3] = 8; h[65] = 1
struct.pack_into('<HHHHH', h, 4, 0, 0, 1999, 1999, 0); struct.pack_into('<H', h, 66, 2000)
open(sys.argv[1] + '/grey-sparse-4g.pcx', 'wb').write(h + b'\xc1\x80' * 2000 * 2000)
PY
truncate -s 4G "$dir/grey-sparse-4g.pcx"
mkfifo "$dir/fifo-open" "$dir/fifo-endless"
echo "| input | what kelvadra-ocr says | status | text | time | peak memory |"
echo "|---|---|---|---|---|---|"
# Runs the command with standard input from $stdin_from (a file, or a command's output when it
# starts with |) and prints its status, then its peak resident memory in MB.
measure() {
  python3 - "$@" <<'PY'
import os, subprocess, sys
src = sys.argv[1]
feed = None
if src.startswith('|'):
    feed = subprocess.Popen(src[1:], shell=True, stdout=subprocess.PIPE)
    stdin = feed.stdout.fileno()
else:
    stdin = os.open(src, os.O_RDONLY)
out = os.open('out.txt', os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
err = os.open('err.txt', os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
# posix_spawn shares this process's memory until the exec, so that ru_maxrss is the
# command's alone.
pid = os.posix_spawn(sys.argv[2], sys.argv[2:], os.environ, file_actions=[
    (os.POSIX_SPAWN_DUP2, stdin, 0), (os.POSIX_SPAWN_DUP2, out, 1),
    (os.POSIX_SPAWN_DUP2, err, 2)])
_, status, usage = os.wait4(pid, 0)
if feed:
    feed.kill(); feed.wait()
print(os.waitstatus_to_exitcode(status), '%.1f MB' % (usage.ru_maxrss / 1024))
PY
}
stdin_from=/dev/null
one() {  # one LABEL FILE [OPTIONS...]
  local label=$1 f=$2; shift 2
  start=$(date +%s.%N)
  read -r rc peak < <(cd "$dir" && measure "$stdin_from" "$ocr" "$@" "$f")
  t=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f s", b - a }')
  said=$(head -1 "$dir/err.txt" | sed 's/|/\\|/g')
  [ -n "$said" ] || said="(nothing)"
  echo "| $label | $said | $rc | $(wc -c <"$dir/out.txt") bytes | $t | $peak |"
}
for f in empty.pcx header-only.pcx truncated.pcx eight-planes.pcx ymax-8001.pcx random-bytes.bin \
  random-4095x300.pcx noise-5pct-2400x3500.pcx specks-0.5pct-2400x3500.pcx \
  checkerboard-2400x3000.pcx claims-32760x8000.pcx pgm-claims-4g.pgm png-bomb-header.png \
  tiff-garbage.tif folder.pcx missing.pcx; do
  one "\`$f\`" "$f" --trees "$root/data"
done
one "the sample page, a tree file of random bytes" "$root/samples/sample.pcx" --trees badtrees
for f in sparse-4g.pcx grey-sparse-4g.pcx; do
  one "\`$f\` (4 GiB, a hole after the page)" "$f" --trees "$root/data"
done
one "\`/dev/zero\`" /dev/zero --trees "$root/data"
# FIFOs: one that sends the page and stays open, one that sends zeros after it without end.
sleep 600 >"$dir/fifo-open" 2>/dev/null </dev/null &
holder=$!
cat "$root/samples/sample.pcx" >"$dir/fifo-open" 2>/dev/null </dev/null &
(exec cat "$root/samples/sample.pcx" /dev/zero >"$dir/fifo-endless" 2>/dev/null </dev/null) &
endless=$!
one "a FIFO that sends the sample page and never closes" fifo-open --trees "$root/data"
one "a FIFO that sends zeros after the sample page without end" fifo-endless --trees "$root/data"
kill "$holder" "$endless" 2>/dev/null
stdin_from="|head -c 512M /dev/zero | cat $root/samples/sample.pcx -"
one "the sample page and 512 MiB of zeros on standard input" - --trees "$root/data"
stdin_from="|cat $root/samples/sample.pcx /dev/zero"
one "the sample page and zeros without end on standard input" - --trees "$root/data"
stdin_from="|printf 'II*\\0\\10\\0\\0\\0'; cat /dev/zero"
one "a TIFF header and zeros without end on standard input" - --trees "$root/data"

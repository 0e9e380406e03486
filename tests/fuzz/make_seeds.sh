#!/usr/bin/env bash
# Seed corpora for the fuzz targets, made from our own pages and trees, each small enough to
# run fast: strips of the sample page, tiny generated pages, the shipped trees cut short,
# our scripts and DOS paths of the kinds the program uses.
#   tests/fuzz/make_seeds.sh OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:?usage: make_seeds.sh OUT_DIR}
mkdir -p "$out"/{fuzz_page,fuzz_tree,fuzz_script,fuzz_dos_path,fuzz_image,fuzz_program,fuzz_viewer}
python3 - "$root" "$out" <<'PY'
import os, struct, sys
root, out = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(root, 'tests/support'))
from pcx_rle import rle_rows
sample = open(os.path.join(root, 'samples/sample.pcx'), 'rb').read()
def header(bpl, rows, width=None):
    h = bytearray(sample[:128])  # the resolution fields the reader asks for
    struct.pack_into('<HHHH', h, 4, 0, 0, (width or bpl * 8) - 1, rows - 1)
    h[65] = 1; struct.pack_into('<H', h, 66, bpl)
    return h
# Strips of the sample page: its header with fewer rows, then those rows' data.
bpl = struct.unpack_from('<H', sample, 66)[0]
pos, rows, pixels = 128, [], []
while pos < len(sample) and len(rows) < 400:
    row, start = bytearray(), pos
    while len(row) < bpl:
        b = sample[pos]; pos += 1
        if b >= 0xC0: row += bytes([sample[pos]]) * (b & 0x3F); pos += 1
        else: row.append(b)
    rows.append(bytes(sample[start:pos]))
    pixels.append(bytes(row[:bpl]))
for k, (a, b) in enumerate([(120, 170), (150, 230), (300, 400)]):
    h = header(bpl, b - a)
    open(f'{out}/fuzz_page/sample-rows-{a}-{b}', 'wb').write(h + b''.join(rows[a:b]))
# Windows of the sample page as small as the fuzzer's pages (a few letters of a line, parts
# of two lines), the first few of each shape with some ink but mostly paper.
for wb, hr, take in [(16, 32, 4), (8, 64, 3), (32, 16, 3)]:
    found = 0
    for y in range(0, len(pixels) - hr, hr // 2):
        for x in range(0, bpl - wb, wb):
            win = [pixels[y + j][x:x + wb] for j in range(hr)]
            ink = sum(8 - bin(v).count('1') for r in win for v in r) / (wb * 8 * hr)
            if 0.05 <= ink <= 0.3 and found < take:
                open(f'{out}/fuzz_page/sample-window-{wb * 8}x{hr}-{found}', 'wb').write(
                    header(wb, hr) + rle_rows(win))
                found += 1
# Tiny pages: a few boxes, an inverted palette, pad bits, a page of one column.
for name, bpl2, n in [('boxes', 12, 40), ('narrow', 1, 30), ('wide-empty', 200, 8)]:
    img = [bytes([0xFF] * bpl2) for _ in range(n)]
    for y in range(5, min(n, 25)):
        r = bytearray(img[y]); r[min(2, bpl2 - 1)] = 0x81; img[y] = bytes(r)
    open(f'{out}/fuzz_page/{name}', 'wb').write(header(bpl2, n) + rle_rows(img))
h = header(12, 20, width=91); h[16:22] = bytes([255, 255, 255, 0, 0, 0])
open(f'{out}/fuzz_page/inverted-palette-pad', 'wb').write(h + rle_rows([bytes([0x00] * 12)] * 20))
# Trees: the shipped ones, and their first nodes with a count that fits.
for lang in ('eng', 'rus'):
    tree = open(os.path.join(root, f'data/{lang}.trr'), 'rb').read()
    open(f'{out}/fuzz_tree/{lang}-whole', 'wb').write(tree)
    for n in (1, 4, 16):
        open(f'{out}/fuzz_tree/{lang}-first-{n}', 'wb').write(struct.pack('<H', n) + tree[2:2 + 18 * (n + 1)])
# Scripts of the kinds the tests and tools use.
scripts = {
    'about': 'wait 1\nkey Enter\nwait 1\n',
    'dialog': 'key Enter\nkey Enter\nclick 260 120\nkey Del\ntype SAMPLE.PCX\nkey Enter\nkey Tab\nkey Enter\n',
    'mixed': '# comment\n\nmove 10 20\ndown left\nup left\nclick 5 5 right\nkey Alt+F\nkey 0x011B\ntype \xd0\xb4\xd0\xb0\nsnapshot s.png\ndrives 1\n',
}
for k, v in scripts.items():
    open(f'{out}/fuzz_script/{k}', 'w', encoding='utf-8').write(v)
for k, v in {'root': 'D:\\', 'pattern': 'D:\\SCANS\\*.PCX', 'relative': 'SCANS\\BOOK\\..\\PAGE.PCX',
             'alias': 'D:\\SCANS\\SCANNE~1.PCX', 'parent': '..\\*.*', 'drive': 'D:*.PCX'}.items():
    open(f'{out}/fuzz_dos_path/{k}', 'wb').write(v.encode())
# Walks through the whole program (fuzz_program.cc: each step an opcode and its arguments):
# the About window closed, a page loaded by a typed path (the index into its table of
# paths), the run started, the program left.
about, load, ok, start, run = [0, 0], [7, 0], [7, 2], [7, 3, 3], [6, 63, 6, 63, 6, 63]
for k, path in {'page': 0, 'loop': 5, 'deep': 8, 'leak': 10, 'alias': 15, 'read-only-e': 19,
                'empty-a': 24, 'other-drive': 27, 'long': 38}.items():
    open(f'{out}/fuzz_program/load-{k}', 'wb').write(bytes(about + load + [2, path] + ok + start + run))
open(f'{out}/fuzz_program/exit', 'wb').write(bytes(about + [0, 0, 0, 5, 0, 5, 0, 0]))
open(f'{out}/fuzz_program/clicks', 'wb').write(bytes(about + [4, 120, 20, 4, 130, 90, 5, 130, 100, 3, 132, 96, 4, 200, 160]))
open(f'{out}/fuzz_program/typed', 'wb').write(bytes(about + load + [3, 6, 0, 50, 50, 40, 41, 2] + ok))
# Pages for the viewer (fuzz_viewer.cc): a length, the file, scroll positions.
def viewer_seed(bpl2, n, positions, cut=None):
    img = [bytes((0xFF if (y // 7 + x) % 3 else 0x0F) for x in range(bpl2)) for y in range(n)]
    f = header(bpl2, n) + rle_rows(img)
    if cut: f = f[:cut]
    return struct.pack('<H', len(f)) + f + b''.join(struct.pack('<HH', t, l) for t, l in positions)
for name, bpl2, n, pos, cut in [('small', 10, 40, [(0, 0)], None),
                                ('tall', 20, 900, [(0, 0), (500, 0), (100, 0), (626, 0), (3, 0)], None),
                                ('wide', 120, 300, [(0, 0), (10, 30), (26, 48), (0, 5)], None),
                                ('truncated', 90, 800, [(400, 10), (0, 0), (526, 18)], 3000)]:
    open(f'{out}/fuzz_viewer/{name}', 'wb').write(viewer_seed(bpl2, n, pos, cut))
PY
# Images: a strip of the sample page in each format the batch command reads, made by the
# converters of netpbm, ImageMagick and libtiff where they are installed.
strip=$out/fuzz_page/sample-rows-150-230
if command -v convert >/dev/null; then
  tmp=$(mktemp -d)
  convert "PCX:$strip" -resize 25% "$tmp/s.png" 2>/dev/null && {
    cp "$tmp/s.png" "$out/fuzz_image/strip.png"
    convert "$tmp/s.png" -depth 8 "$out/fuzz_image/strip-grey.pgm" 2>/dev/null || true
    convert "$tmp/s.png" -monochrome "$out/fuzz_image/strip.pbm" 2>/dev/null || true
    convert "$tmp/s.png" -type truecolor "$out/fuzz_image/strip-rgb.ppm" 2>/dev/null || true
    convert "$tmp/s.png" -monochrome -compress Group4 "$out/fuzz_image/strip-g4.tif" 2>/dev/null || true
    convert "$tmp/s.png" -depth 8 -compress LZW "$out/fuzz_image/strip-lzw.tif" 2>/dev/null || true
    convert "$tmp/s.png" -type truecolor "$out/fuzz_image/strip-24bit.pcx" 2>/dev/null || true
    convert "$tmp/s.png" -type palette "$out/fuzz_image/strip-palette.pcx" 2>/dev/null || true
  }
  rm -rf "$tmp"
fi
echo "seeds in $out: $(find "$out" -type f | wc -l) files"

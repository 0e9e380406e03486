#!/usr/bin/env python3
"""Build the degraded validation set: pages typeset from our own texts and spoiled the way
real scans and other PCX writers spoil them.

usage: make_set.py OUTDIR KV_MAKE_PAGE

Every page is OUTDIR/NAME.pcx (what Kelvadra reads), NAME.png (the same picture for other
engines), NAME.gt.txt (the text, UTF-8); OUTDIR/pages.tsv lists them in the columns that
bench/accuracy/score.py reads, the last column being the kind. NAME starts with the kind.
OUTDIR/twins/ holds the same pages without their faults (the typeset page as it was before
it was spoiled, written by our own writer), with a pages.tsv of their own, so that what a
fault costs can be read apart from what the page's text and font cost.

Kinds:
  clean     the typeset page, no fault
  pad0      widths 8k+1 .. 8k+7 written by netpbm's ppmtopcx (pad bits 0, which read as ink
            unless the decoder honours Xmax)
  pad1      the same widths with pad bits 1
  edge      a black scanner edge on the left, right, top or bottom
  rule      a vertical rule in a margin
  inverted  1 bits for ink, the header palette saying entry 0 white, entry 1 black
  specks    isolated dots over 0.05 to 0.5 % of the pixels
  skew      the page rotated by 0.5 to 3 degrees
  noise     5 % of the pixels flipped
  bands     a black edge at one side and at the foot, with the slivers of a ragged edge (one
            pixel wide, 30 to 60 rows tall, two to four columns inside the band)

The texts are ours: samples/source.txt, bench/validation/russian.txt and paragraphs of the GNU
GPL and the Apache licence from Debian's base-files (/usr/share/common-licenses).
"""
import os
import random
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from pcx_rle import rle_row  # noqa: E402
FONTS = {
    "DejaVuSerif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "DejaVuSans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
}
DPI = 300
TEXT_WIDTH = 1800  # pixels of the typeset lines
MARGIN = 100       # paper around them

# ---------------------------------------------------------------------------------------------
# Texts


def paragraphs_of(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    paras = [re.sub(r"\s+", " ", p).strip() for p in re.split(r"\n\s*\n", text)]
    return [p for p in paras if p]


def english_pool():
    pool = [" ".join(l.strip() for l in open(os.path.join(ROOT, "samples", "source.txt")))]
    for lic in ("GPL-3", "Apache-2.0"):
        path = os.path.join("/usr/share/common-licenses", lic)
        if os.path.exists(path):
            pool += paragraphs_of(path)
    ok = set(chr(c) for c in range(0x20, 0x7F))
    out = []
    for p in pool:
        p = "".join(c if c in ok else " " for c in p)
        p = re.sub(r"\s+", " ", p).strip()
        # Prose only: no headings, numbered terms or lines of symbols.
        if 80 <= len(p) <= 500 and sum(c.isalpha() for c in p) > 0.7 * len(p):
            out.append(p)
    return out


def russian_pool():
    lines = [l.strip() for l in open(os.path.join(HERE, "russian.txt"), encoding="utf-8")]
    return [l for l in lines if l]


def page_text(pool, rnd, target=700):
    paras, n = [], 0
    while n < target and len(paras) < len(pool):
        t = rnd.choice(pool)
        if t not in paras:
            paras.append(t)
            n += len(t)
    return paras


# ---------------------------------------------------------------------------------------------
# Bitmaps: a list of rows, each a bytearray of ceil(width / 8) bytes, most significant bit
# leftmost, 1 = ink, the bits past the width 0.


class Bitmap:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.bpl = (width + 7) // 8
        self.rows = [bytearray(self.bpl) for _ in range(height)]

    def set(self, x, y):
        self.rows[y][x >> 3] |= 0x80 >> (x & 7)

    def flip(self, x, y):
        self.rows[y][x >> 3] ^= 0x80 >> (x & 7)

    def box(self, x0, y0, x1, y1):
        for y in range(max(0, y0), min(self.height, y1 + 1)):
            for x in range(max(0, x0), min(self.width, x1 + 1)):
                self.set(x, y)

    def copy(self):
        out = Bitmap(self.width, self.height)
        out.rows = [bytearray(r) for r in self.rows]
        return out

    def crop_width(self, width):
        out = Bitmap(width, self.height)
        for y in range(self.height):
            out.rows[y][:] = self.rows[y][: out.bpl]
            if width % 8:
                out.rows[y][-1] &= (0xFF00 >> (width % 8)) & 0xFF
        return out

    def framed(self, margin):
        """The bitmap with `margin` pixels of paper on every side."""
        out = Bitmap(self.width + 2 * margin, self.height + 2 * margin)
        for y in range(self.height):
            src = int.from_bytes(self.rows[y], "big") >> (self.bpl * 8 - self.width)
            shift = out.bpl * 8 - margin - self.width
            out.rows[y + margin][:] = (src << shift).to_bytes(out.bpl, "big")
        return out


def read_pcx(path):
    """A one-plane 1-bit PCX as written by kv-make-page (0 bits black)."""
    data = open(path, "rb").read()
    xmin, xmax = data[4] | data[5] << 8, data[8] | data[9] << 8
    ymin, ymax = data[6] | data[7] << 8, data[10] | data[11] << 8
    bpl = data[66] | data[67] << 8
    width, height = xmax - xmin + 1, ymax - ymin + 1
    bm = Bitmap(width, height)
    pos = 128
    for y in range(height):
        row = bytearray()
        while len(row) < bpl and pos < len(data):
            c = data[pos]
            pos += 1
            if c > 0xC0:
                row += bytes([data[pos] ^ 0xFF]) * (c - 0xC0)
                pos += 1
            else:
                row.append(c ^ 0xFF)
        bm.rows[y][:] = row[: bm.bpl].ljust(bm.bpl, b"\0")
    return bm.crop_width(width)


def write_pbm(bm, path):
    with open(path, "wb") as f:
        f.write(b"P4\n%d %d\n" % (bm.width, bm.height))
        for row in bm.rows:
            f.write(row)


def read_pbm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 3:
        m = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(data, pos)
        fields.append(m.group(2))
        pos = m.end()
    assert fields[0] == b"P4", path
    bm = Bitmap(int(fields[1]), int(fields[2]))
    pos += 1
    for y in range(bm.height):
        bm.rows[y][:] = data[pos : pos + bm.bpl]
        pos += bm.bpl
    return bm.crop_width(bm.width)


def write_pcx(bm, path, pad_bit=1, inverted=False):
    """One plane, 1 bit. Normally 0 bits are black and the palette says 0 black, 1 white;
    inverted stores 1 bits for black with a palette of 0 white, 1 black. The bits past the
    width are pad_bit in the file."""
    h = bytearray(128)
    h[0], h[1], h[2], h[3] = 10, 5, 1, 1

    def word(at, v):
        h[at], h[at + 1] = v & 0xFF, v >> 8

    word(8, bm.width - 1)
    word(10, bm.height - 1)
    word(12, DPI)
    word(14, DPI)
    h[16:22] = bytes([255] * 3 + [0] * 3) if inverted else bytes([0] * 3 + [255] * 3)
    h[65] = 1
    word(66, bm.bpl)
    word(68, 1)
    spare = bm.bpl * 8 - bm.width
    pad = ((1 << spare) - 1) if pad_bit else 0
    body = bytearray()
    for row in bm.rows:
        bits = int.from_bytes(row, "big")
        if not inverted:
            bits ^= (1 << (bm.bpl * 8)) - 1
        bits = (bits >> spare << spare) | pad
        body += rle_row(bits.to_bytes(bm.bpl, "big"))
    with open(path, "wb") as f:
        f.write(h + body)


# ---------------------------------------------------------------------------------------------
# Faults


def specks(bm, fraction, rnd):
    """Dots of 1 to 4 pixels until about `fraction` of the page's pixels are specks."""
    want = int(bm.width * bm.height * fraction)
    done = 0
    while done < want:
        x, y = rnd.randrange(bm.width - 2), rnd.randrange(bm.height - 2)
        size = rnd.choice((1, 1, 1, 2))
        bm.box(x, y, x + size - 1, y + size - 1)
        done += size * size


def noise(bm, fraction, rnd):
    for _ in range(int(bm.width * bm.height * fraction)):
        bm.flip(rnd.randrange(bm.width), rnd.randrange(bm.height))


def side_and_foot(bm, side, edge, rnd):
    """A black band `edge` pixels wide at the page's left or right and at its foot, and four
    slivers beside the side band as a ragged scanner edge leaves them."""
    x0 = 0 if side == "left" else bm.width - edge
    bm.box(x0, 0, x0 + edge - 1, bm.height - 1)
    bm.box(0, bm.height - edge, bm.width - 1, bm.height - 1)
    for _ in range(4):
        gap = rnd.randint(2, 4)
        x = edge - 1 + gap if side == "left" else bm.width - edge - gap
        top = rnd.randint(0, bm.height - edge - 61)
        bm.box(x, top, x, top + rnd.randint(30, 60))
    return bm


def rotate(bm, degrees, work):
    src, dst = work + ".in.pbm", work + ".out.pbm"
    write_pbm(bm, src)
    subprocess.run(["convert", src, "-background", "white", "-rotate", str(degrees),
                    "-threshold", "50%", "-type", "bilevel", dst], check=True)
    out = read_pbm(dst)
    os.remove(src)
    os.remove(dst)
    return out


# ---------------------------------------------------------------------------------------------


def typeset(make_page, text_lines, font, size, work):
    txt, pcx = work + ".txt", work + ".pcx"
    with open(txt, "w", encoding="utf-8") as f:
        f.write("\n".join(text_lines) + "\n")
    subprocess.run([make_page, "--font", FONTS[font], "--size", str(size), "--dpi", str(DPI),
                    "--width", str(TEXT_WIDTH), txt, pcx], check=True)
    bm = read_pcx(pcx)
    os.remove(txt)
    os.remove(pcx)
    return bm.framed(MARGIN)


def save(outdir, name, bm, text_lines, writer="own", pad_bit=1, inverted=False):
    base = os.path.join(outdir, name)
    write_pbm(bm, base + ".pbm")
    subprocess.run(["convert", base + ".pbm", base + ".png"], check=True)
    if writer == "ppmtopcx":
        with open(base + ".pcx", "wb") as out:
            subprocess.run(["ppmtopcx", base + ".pbm"], stdout=out, stderr=subprocess.DEVNULL,
                           check=True)
    else:
        write_pcx(bm, base + ".pcx", pad_bit=pad_bit, inverted=inverted)
    os.remove(base + ".pbm")
    with open(base + ".gt.txt", "w", encoding="utf-8") as f:
        f.write("\n".join(text_lines) + "\n")


def main():
    outdir, make_page = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    rnd = random.Random(866)
    pools = {"eng": english_pool(), "rus": russian_pool()}
    rows = []
    work = os.path.join(outdir, ".work")
    twins = os.path.join(outdir, "twins")
    os.makedirs(twins, exist_ok=True)

    def page(kind, variant, lang, make, **how):
        font = ("DejaVuSerif", "DejaVuSans")[len(rows) % 2]
        size = (11, 12)[len(rows) // 2 % 2]
        text = page_text(pools[lang], rnd)
        typeset_page = typeset(make_page, text, font, size, work)
        name = f"{kind}-{variant}-{lang}"
        save(twins, name, typeset_page, text)
        bm = make(typeset_page.copy())
        save(outdir, name, bm, text, **how)
        rows.append((name, lang, font, str(size), str(DPI), kind))
        print(name, flush=True)

    same = lambda bm: bm
    langs = ("eng", "rus")
    for lang in langs:
        page("clean", "page", lang, same)
    for r in range(1, 8):
        lang = langs[r % 2]
        # The typeset width is even; cut it to 8k + r pixels (the cut is margin).
        cut = lambda bm, r=r: bm.crop_width(bm.width // 8 * 8 - 8 + r)
        page("pad0", f"w{r}", lang, cut, writer="ppmtopcx")
        page("pad1", f"w{r}", langs[1 - r % 2], cut, pad_bit=1)
    edge = 48
    edges = {
        "left": lambda bm: (bm.box(0, 0, edge - 1, bm.height - 1), bm)[1],
        "right": lambda bm: (bm.box(bm.width - edge, 0, bm.width - 1, bm.height - 1), bm)[1],
        "top": lambda bm: (bm.box(0, 0, bm.width - 1, edge - 1), bm)[1],
        "bottom": lambda bm: (bm.box(0, bm.height - edge, bm.width - 1, bm.height - 1), bm)[1],
    }
    for k, (side, make) in enumerate(edges.items()):
        page("edge", side, langs[k % 2], make)
    page("rule", "left", "eng", lambda bm: (bm.box(MARGIN // 2, 20, MARGIN // 2 + 3,
                                                   bm.height - 21), bm)[1])
    page("rule", "right", "rus", lambda bm: (bm.box(bm.width - MARGIN // 2 - 3, 20,
                                                    bm.width - MARGIN // 2, bm.height - 21),
                                             bm)[1])
    for lang in langs:
        page("inverted", "palette", lang, same, inverted=True)
    for k, frac in enumerate((0.0005, 0.001, 0.0025, 0.005)):
        page("specks", f"{frac * 100:g}pct", langs[k % 2],
             lambda bm, f=frac: (specks(bm, f, rnd), bm)[1])
    for k, deg in enumerate((0.5, 1, 2, 3)):
        page("skew", f"{deg:g}deg", langs[k % 2], lambda bm, d=deg: rotate(bm, d, work))
    for lang in langs:
        page("noise", "5pct", lang, lambda bm: (noise(bm, 0.05, rnd), bm)[1])
    # Added after the other kinds, so that the pages above keep their texts.
    for k, side in enumerate(("left", "right")):
        page("bands", side, langs[k % 2], lambda bm, s=side: side_and_foot(bm, s, edge, rnd))

    for d in (outdir, twins):
        with open(os.path.join(d, "pages.tsv"), "w") as f:
            f.write("name\tlang\tfont\tsize\tdpi\tdegrade\n")
            for r in rows:
                f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()

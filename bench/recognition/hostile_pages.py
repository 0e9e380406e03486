#!/usr/bin/env python3
"""Make the hostile pages of hostile_bench.sh.

usage: hostile_pages.py OUTDIR KV_MAKE_PAGE

OUTDIR gets, each as NAME.pcx (what Kelvadra reads), NAME.png (for the text pages: the same
picture for other engines, when ImageMagick's convert is there) and NAME.gt.txt (the text it holds, UTF-8):

  specks-0.1pct   a typeset English page with 0.1 % of its pixels flipped at random
  specks-0.2pct   the same page with 0.2 % flipped
  clean           the same page unspoilt
  noise-5pct      2400 x 3500 pixels, nothing but 5 % of them flipped (no text)
  bytes-4095      a header of 32,760 x 300 pixels, 4095 bytes a row, and random bytes for its
                  body (no text)

The pages are drawn from a fixed seed, so every run times the same pictures.
"""
import os
import random
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "validation"))
import make_set  # noqa: E402  (the validation set's bitmaps, PCX writer and texts)


def flip_fraction(bm, fraction, rnd):
    for _ in range(int(bm.width * bm.height * fraction)):
        bm.flip(rnd.randrange(bm.width), rnd.randrange(bm.height))


def copy_of(bm):
    out = make_set.Bitmap(bm.width, bm.height)
    out.rows = [bytearray(r) for r in bm.rows]
    return out


def save(outdir, name, bm, text_lines, png=True):
    base = os.path.join(outdir, name)
    make_set.write_pcx(bm, base + ".pcx")
    if png and shutil.which("convert"):
        make_set.write_pbm(bm, base + ".pbm")
        subprocess.run(["convert", base + ".pbm", base + ".png"], check=True)
        os.remove(base + ".pbm")
    with open(base + ".gt.txt", "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in text_lines))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    outdir, make_page = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    rnd = random.Random(4095)
    text = make_set.page_text(make_set.english_pool(), rnd)
    page = make_set.typeset(make_page, text, "DejaVuSerif", 12, os.path.join(outdir, ".work"))
    save(outdir, "clean", page, text)
    for frac in (0.001, 0.002):
        bm = copy_of(page)
        flip_fraction(bm, frac, rnd)
        save(outdir, f"specks-{frac * 100:g}pct", bm, text)

    noise = make_set.Bitmap(2400, 3500)
    flip_fraction(noise, 0.05, rnd)
    save(outdir, "noise-5pct", noise, [], png=False)

    # A header of 4095 bytes a row and 300 rows, then random bytes as its run-length body.
    header = bytearray(128)
    header[0:4] = bytes([10, 5, 1, 1])
    for at, v in ((8, 4095 * 8 - 1), (10, 299), (12, 300), (14, 300), (65, 1), (66, 4095),
                  (68, 1)):
        header[at:at + 2] = v.to_bytes(2, "little")
    header[16:22] = bytes([0] * 3 + [255] * 3)
    with open(os.path.join(outdir, "bytes-4095.pcx"), "wb") as f:
        f.write(header + rnd.randbytes(4095 * 300))

    with open(os.path.join(outdir, "pages.tsv"), "w") as f:
        f.write("name\tlang\tfont\tsize\tdpi\tdegrade\n")
        for name, kind in (("clean", "clean"), ("specks-0.1pct", "specks"),
                           ("specks-0.2pct", "specks")):
            f.write(f"{name}\teng\tDejaVuSerif\t12\t{make_set.DPI}\t{kind}\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Pages as they are printed: the same texts set in one, two and three columns, with a heading
across the columns, and a halftoned photograph with a caption in some; justified and ragged,
200 and 300 dpi, clean and rough.

usage: make_pages.py [--seed N] [--running-head] OUTDIR

--seed N starts the pages' seeds at N instead of 2100 (another draw of texts, headings and
roughness: a second set to hold out). --running-head sets a running head above the heading: the
publication's name at the left edge and the page number at the right, one short line split by
the column gap, and the first line of the ground truth.

Every page is OUTDIR/NAME.pcx (1 bit, what Kelvadra reads), NAME.png (the same pixels, for the
other engines) and NAME.gt.txt (UTF-8, one paragraph a line, in reading order: the heading,
then each column top to bottom, the columns left to right, a caption where it stands);
OUTDIR/pages.tsv lists them with language, face, size, dpi, degradation and the layout
(cols1, cols2, cols3, then -just or -rag, then -photo when there is one), the columns that
score.py and score_set.py read. The pages of one text differ only in their columns, so a
column page can be set against the one-column page of the same text.

Texts as bench/accuracy/make_validation.py takes them (the Vim tutor, GnuPG's help texts);
faces from Debian packages (fonts-dejavu, fonts-paratype) through Pango, ImageMagick's
renderer; photographs are ImageMagick plasma fractals, ordered-dithered into a halftone.
The set is the same bytes on every run (fixed seeds).
"""
import os
import random
import subprocess
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "accuracy"))
import make_validation as mv  # noqa: E402

FACES = {"eng": "DejaVu Serif", "rus": "PT Serif"}
SIZE = 10  # points, body text
TEXT_INCHES = 6.5
MARGIN_INCHES = 0.4
GUTTER_INCHES = 0.25
BODY_CHARS = 1300
HEADINGS = {
    "eng": ["Notes on the Editor", "How Keys Are Kept", "A Short Tour", "Working with Files"],
    "rus": ["Заметки о редакторе", "Как хранятся ключи", "Краткий обзор", "Работа с файлами"],
}
RUNNING = {"eng": "The Quarterly Review", "rus": "Ежеквартальное обозрение"}
CAPTIONS = {
    "eng": ["The view from the old bridge at dawn.", "A field of stones after the rain."],
    "rus": ["Вид со старого моста на рассвете.", "Поле камней после дождя."],
}


def px(points, dpi):
    return points * dpi / 72.0


def text_block(face, points, dpi, width, text, justify, bold=False, out=None):
    weight = ' weight="bold"' if bold else ""
    markup = f'<span font="{face} {px(points, dpi):.1f}px"{weight}>{escape(text)}</span>'
    cmd = ["convert", "-background", "white", "-size", f"{width}x"]
    if justify:
        cmd += ["-define", "pango:justify=true"]
    cmd += ["pango:" + markup, "-colorspace", "gray", out]
    subprocess.run(cmd, check=True)


def photo(width, height, dpi, seed, out):
    cell = "h6x6a" if dpi < 250 else "h8x8a"
    subprocess.run(["convert", "-size", f"{width}x{height}", "-seed", str(seed), "plasma:fractal",
                    "-colorspace", "gray", "-ordered-dither", cell, out], check=True)


def body(sents, rnd):
    paras, n = [], 0
    while n < BODY_CHARS:
        start = rnd.randrange(len(sents))
        para = " ".join(sents[start:start + 2])
        paras.append(para)
        n += len(para) + 1
    return paras


def split_columns(paras, cols):
    """Whole paragraphs to each column, about the same number of characters in each."""
    total = sum(len(p) for p in paras)
    out, cur, done = [], [], 0
    for p in paras:
        cur.append(p)
        done += len(p)
        if len(out) < cols - 1 and done >= total * (len(out) + 1) / cols:
            out.append(cur)
            cur = []
    out.append(cur)
    while len(out) < cols:
        out.append([])
    return out


def running_head(face, dpi, width, lang, page, out, tmp):
    """The publication's name at the left edge and the page number at the right, one line."""
    left, right = os.path.join(tmp, "rh-l.png"), os.path.join(tmp, "rh-r.png")
    text_block(face, SIZE - 1, dpi, width // 2, RUNNING[lang], False, out=left)
    text_block(face, SIZE - 1, dpi, width // 4, str(page), False, out=right)
    # The number's ink, its rows kept (the two parts share the baseline).
    box = subprocess.run(["convert", right, "-trim", "-format", "%@", "info:"], check=True,
                         capture_output=True, text=True).stdout
    w, x = int(box.split("x")[0]), int(box.split("+")[1])
    subprocess.run(["convert", right, "-crop", f"{w}x+{x}+0", "+repage", right], check=True)
    height = subprocess.run(["identify", "-format", "%h", left], check=True,
                            capture_output=True, text=True).stdout
    subprocess.run(["convert", "-size", f"{width}x{height}", "xc:white", left, "-gravity",
                    "NorthWest", "-composite", right, "-gravity", "NorthEast", "-composite", out],
                   check=True)


def render(lang, cols, justify, with_photo, dpi, kind, seed, texts, base, tmp, head=None):
    face = FACES[lang]
    heading, paras, caption = texts
    text_w = int(TEXT_INCHES * dpi)
    gutter = int(GUTTER_INCHES * dpi)
    col_w = (text_w - (cols - 1) * gutter) // cols
    line = int(px(SIZE, dpi) * 1.3)
    parts = []  # files of the page, top to bottom, per column
    k = 0

    def block(text, points=SIZE, bold=False, width=col_w, just=justify):
        nonlocal k
        k += 1
        f = os.path.join(tmp, f"b{k}.png")
        text_block(face, points, dpi, width, text, just, bold, f)
        return f

    def space(width, height):
        nonlocal k
        k += 1
        f = os.path.join(tmp, f"s{k}.png")
        subprocess.run(["convert", "-size", f"{width}x{height}", "xc:white", f], check=True)
        return f

    gt = [heading] if head is None else [f"{RUNNING[lang]} {head}", heading]
    columns = split_columns(paras, cols)
    photo_col = (cols - 1) // 2 if cols > 1 else 0  # the middle one of three
    col_files = []
    for c, col in enumerate(columns):
        files = []
        for i, p in enumerate(col):
            if i:
                files.append(space(col_w, line // 2))
            files.append(block(p))
            gt.append(p)
            if with_photo and c == photo_col and i == 0:
                k += 1
                f = os.path.join(tmp, f"p{k}.png")
                photo(col_w, int(1.3 * dpi), dpi, seed, f)
                files += [space(col_w, line // 2), f, space(col_w, line // 4),
                          block(caption, SIZE - 1, just=False)]
                gt.append(caption)
        col_file = os.path.join(tmp, f"c{c}.png")
        if not files:
            files = [space(col_w, line)]
        subprocess.run(["convert", "-background", "white"] + files +
                       ["-append", "-extent", f"{col_w}x", col_file], check=True)
        col_files.append(col_file)
    row = []
    for c, f in enumerate(col_files):
        if c:
            row.append(space(gutter, 1))
        row.append(f)
    body_file = os.path.join(tmp, "body.png")
    subprocess.run(["convert", "-background", "white"] + row + ["-gravity", "North", "+append",
                                                                 body_file], check=True)
    head_file = block(heading, 16, True, text_w, False)
    margin = int(MARGIN_INCHES * dpi)
    top = [head_file]
    if head is not None:
        k += 1
        rh = os.path.join(tmp, f"rh{k}.png")
        running_head(face, dpi, text_w, lang, head, rh, tmp)
        top = [rh, space(text_w, line), head_file]
    cmd = ["convert", "-background", "white"] + top + [space(text_w, line), body_file,
           "-gravity", "NorthWest", "-append", "-colorspace", "gray",
           "-bordercolor", "white", "-border", str(margin)]
    if kind == "rough":
        rnd = random.Random(seed)
        sigma = (0.9 + 0.4 * rnd.random()) * dpi / 300
        angle = (rnd.random() - 0.5) * 0.6
        cmd += ["-blur", f"0x{sigma:.2f}", "-seed", str(seed), "-attenuate", "0.35",
                "+noise", "Gaussian", "-background", "white", "-virtual-pixel", "white",
                "+distort", "SRT", f"{angle:.3f}", "+repage"]
    cmd += ["-threshold", "50%", "-type", "bilevel", base + ".png"]
    subprocess.run(cmd, check=True)
    pbm = subprocess.run(["pngtopnm", base + ".png"], check=True, capture_output=True).stdout
    pcx = subprocess.run(["ppmtopcx"], input=pbm, check=True, capture_output=True).stdout
    with open(base + ".pcx", "wb") as f:
        f.write(pcx)
    with open(base + ".gt.txt", "w", encoding="utf-8") as f:
        f.write("\n".join(gt) + "\n")


def main():
    args = sys.argv[1:]
    seed, heads = 2100, False
    while len(args) > 1 and args[0].startswith("--"):
        if args[0] == "--seed" and len(args) > 2:
            seed, args = int(args[1]), args[2:]
        elif args[0] == "--running-head":
            heads, args = True, args[1:]
        else:
            sys.exit(__doc__)
    if len(args) != 1:
        sys.exit(__doc__)
    out = args[0]
    tmp = os.path.join(out, "tmp")
    os.makedirs(tmp, exist_ok=True)
    rows = []
    for lang in ("eng", "rus"):
        sents = mv.pool(lang)
        for t, (justify, with_photo) in enumerate([(j, p) for j in (True, False)
                                                   for p in (False, True)]):
            for dpi in (200, 300):
                for kind in ("clean", "rough"):
                    seed += 1
                    rnd = random.Random(seed)
                    texts = (rnd.choice(HEADINGS[lang]), body(sents, rnd),
                             rnd.choice(CAPTIONS[lang]))
                    for cols in (1, 2, 3):
                        layout = f"cols{cols}-{'just' if justify else 'rag'}" + \
                            ("-photo" if with_photo else "")
                        name = f"{lang}-{layout}-{dpi}-{kind}"
                        render(lang, cols, justify, with_photo, dpi, kind, seed, texts,
                               os.path.join(out, name), tmp,
                               head=(seed % 90 + 10) if heads else None)
                        rows.append((name, lang, FACES[lang].replace(" ", ""), str(SIZE),
                                     str(dpi), kind, layout))
    with open(os.path.join(out, "pages.tsv"), "w") as f:
        f.write("name\tlang\tfont\tsize\tdpi\tdegrade\tlayout\n")
        for r in rows:
            f.write("\t".join(r) + "\n")
    for name in os.listdir(tmp):
        os.remove(os.path.join(tmp, name))
    os.rmdir(tmp)
    print(f"{len(rows)} pages in {out}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Build the held-out validation set: pages typeset in typefaces the trees are never trained on,
from texts the training never reads, at 10 to 14 pt, 200 and 300 dpi, clean and rough.

usage: make_validation.py [--seed N] [--faces NAME=FONT,...] [--sizes 10,12,...] OUTDIR

--seed N starts the pages' seeds at N instead of 0 (other passages, other noise and turns);
--faces and --sizes replace the families and sizes below, so that a second set of other
faces, held out from whatever was tuned on the first, is made the same way.

Every page is OUTDIR/NAME.pcx (1 bit, 1 plane, what Kelvadra reads), NAME.png (the same
pixels, for other engines) and NAME.gt.txt (UTF-8, one paragraph a line); OUTDIR/pages.tsv
lists them with language, family, size, dpi and degradation, the columns that score.py,
score_set.py and causes.py read.

Families (left out of training whole, every style of them; commands/train/training_page.cc keeps
the same list out):
  CMUSerif      Computer Modern Unicode Serif (fonts-cmu): a thin-stroked book face
  OldStandard   Old Standard (fonts-oldstandard): high-contrast book face, hairline serifs
  CharisSIL     Charis SIL (fonts-sil-charis): a sturdy serif
  OpenSans      Open Sans (fonts-open-sans): a humanist sans
All four have Latin and Cyrillic.

Degradations:
  clean   the grey rendering thresholded at half ink
  rough   the grey rendering blurred, grey noise added, rotated by up to half a degree and
          then thresholded, so that hairlines break and neighbours touch

Texts: the Vim tutor in English and Russian (/usr/share/vim/vim90/tutor) and GnuPG's help
texts (/usr/share/gnupg/help.txt, help.ru.txt): sentences of prose only, no commands or
symbols. The trees are trained on word lists (wamerican, hunspell-ru), never on these.

Typesetting by ImageMagick's caption (FreeType), PCX by netpbm's ppmtopcx. The set is the
same bytes on every run (fixed seeds).
"""
import os
import random
import re
import subprocess
import sys

FAMILIES = {
    "CMUSerif": "/usr/share/fonts/truetype/cmu/cmunrm.ttf",
    "OldStandard": "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Regular.ttf",
    "CharisSIL": "/usr/share/fonts/truetype/charis/CharisSIL-Regular.ttf",
    "OpenSans": "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
}
SIZES = (10, 12, 14)
DPIS = (200, 300)
KINDS = ("clean", "rough")
TEXT_INCHES = 6.0  # width of the typeset lines
MARGIN_INCHES = 0.3
PAGE_CHARS = 650  # characters of text on a page, about

TUTOR = "/usr/share/vim/vim90/tutor"
GNUPG = "/usr/share/gnupg"

# ---------------------------------------------------------------------------------------------
# Texts

ENG_OK = re.compile(r"^[A-Za-z0-9 ,.;:!?()'\"-]+$")
RUS_OK = re.compile(r"^[А-Яа-я0-9 ,.;:!?()\"«»-]+$")


def sentences(text):
    text = re.sub(r"\s+", " ", text)
    return [s.strip() for s in re.split(r"(?<=[.!?])\s+", text) if s.strip()]


def prose(lines):
    """Paragraphs of running text: lines that are not headings, commands or comments."""
    out, cur = [], []
    for l in lines:
        s = l.strip()
        if not s or s.startswith("#") or s.startswith(".") or s.startswith("~") or set(s) <= set("=-*~^ "):
            if cur:
                out.append(" ".join(cur))
                cur = []
            continue
        cur.append(s)
    if cur:
        out.append(" ".join(cur))
    return out


def pool(lang):
    if lang == "eng":
        files = [os.path.join(TUTOR, "tutor"), os.path.join(GNUPG, "help.txt")]
        ok, letters = ENG_OK, re.compile(r"[A-Za-z]")
    else:
        files = [os.path.join(TUTOR, "tutor.ru.utf-8"), os.path.join(GNUPG, "help.ru.txt")]
        ok, letters = RUS_OK, re.compile(r"[А-Яа-я]")
    out = []
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read().replace("ё", "е").replace("Ё", "Е").replace("`", "'")
        for para in prose(text.splitlines()):
            for s in sentences(para):
                s = s.replace("'", "\"") if lang == "rus" else s
                words = s.split()
                # Prose only: a sentence of words, mostly letters, no single-letter commands.
                if not (40 <= len(s) <= 260 and ok.match(s)):
                    continue
                if len(letters.findall(s)) < 0.8 * len(s.replace(" ", "")):
                    continue
                if sum(len(w.strip(",.;:!?()\"«»")) == 1 for w in words) > len(words) // 4:
                    continue
                if "--" in s or sum(c.isupper() for c in s) > len(s) // 3:
                    continue  # headings
                if s not in out:
                    out.append(s)
    return out


def page_text(sents, rnd):
    """Two or three paragraphs of consecutive sentences from random places."""
    paras, n = [], 0
    while n < PAGE_CHARS:
        start = rnd.randrange(len(sents))
        para, m = [], 0
        for s in sents[start:start + 4]:
            para.append(s)
            m += len(s) + 1
            if m > PAGE_CHARS // 2:
                break
        paras.append(" ".join(para))
        n += m
    return paras


# ---------------------------------------------------------------------------------------------
# Pages


def render(font, size, dpi, kind, paras, seed, base):
    width = int(TEXT_INCHES * dpi)
    margin = int(MARGIN_INCHES * dpi)
    # One caption a paragraph (a long caption is refused), a line's gap between them.
    cmd = ["convert", "-density", str(dpi), "-font", font, "-pointsize", str(size),
           "-background", "white", "-fill", "black",
           "-interline-spacing", str(size * dpi // 288)]
    for i, p in enumerate(paras):
        if i:
            cmd += ["-size", f"{width}x{size * dpi // 72}", "xc:white"]
        cmd += ["-size", f"{width}x", "caption:" + p]
    cmd += ["-append", "-colorspace", "gray", "-bordercolor", "white", "-border", str(margin)]
    if kind == "rough":
        rnd = random.Random(seed)
        # Blur in proportion to the resolution: a fuzzy scan is fuzzy in the paper's units.
        sigma = (0.9 + 0.4 * rnd.random()) * dpi / 300
        angle = (rnd.random() - 0.5)  # -0.5 .. 0.5 degrees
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
        f.write("\n".join(paras) + "\n")


def write_pages(out, rows):
    """Writes the list of pages, one (name, lang, font, size, dpi, degrade) row each."""
    with open(os.path.join(out, "pages.tsv"), "w") as f:
        f.write("name\tlang\tfont\tsize\tdpi\tdegrade\n")
        for r in rows:
            f.write("\t".join(r) + "\n")
    print(f"{len(rows)} pages in {out}")


def parse_args(argv):
    """OUTDIR, the first seed, the families and the sizes from the command line."""
    out, seed, families, sizes = None, 0, FAMILIES, SIZES
    rest = list(argv)
    while rest:
        if not rest[0].startswith("-"):
            if out is not None:
                sys.exit(__doc__)
            out = rest.pop(0)
            continue
        if len(rest) < 2 or rest[0] not in ("--seed", "--faces", "--sizes"):
            sys.exit(__doc__)
        opt, val = rest[0], rest[1]
        rest = rest[2:]
        if opt == "--seed":
            seed = int(val)
        elif opt == "--faces":
            families = dict(f.split("=", 1) for f in val.split(","))
        else:
            sizes = tuple(int(v) for v in val.split(","))
    if out is None:
        sys.exit(__doc__)
    return out, seed, families, sizes


def main():
    out, seed, families, sizes = parse_args(sys.argv[1:])
    os.makedirs(out, exist_ok=True)
    rows = []
    for lang in ("eng", "rus"):
        sents = pool(lang)
        for fam, font in families.items():
            for size in sizes:
                for dpi in DPIS:
                    for kind in KINDS:
                        seed += 1
                        name = f"{lang}-{fam}-{size}pt-{dpi}-{kind}"
                        paras = page_text(sents, random.Random(seed))
                        render(font, size, dpi, kind, paras, seed, os.path.join(out, name))
                        rows.append((name, lang, fam, str(size), str(dpi), kind))
    write_pages(out, rows)


if __name__ == "__main__":
    main()

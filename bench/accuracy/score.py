#!/usr/bin/env python3
"""Character error rate of OCR engines over a directory of pages.

usage: score.py PAGES_DIR ENGINE [ENGINE...]

PAGES_DIR holds NAME.pcx (the page as Kelvadra reads it), NAME.png (the same pixels, for the
other engines), NAME.gt.txt (the text, UTF-8, one paragraph a line) and pages.tsv: a header
line, then one page a line, its name and language (eng, rus) in the first two columns
(font, size, dpi and degradation may follow; they are not read here).

ENGINE: kelvadra:CMD   CMD (split on blanks) is run as `CMD -l eng|rus NAME.pcx` and must print
                       the text on standard output, UTF-8 or code page 866
        tesseract      tesseract on NAME.png
        ocrad, gocr    those engines on NAME.png through netpbm's pngtopnm (English pages only)

The output and the ground truth are compared normalised: whitespace collapsed (line breaks
count as one blank), ё as е, typographic dashes, quotes and the ellipsis as their ASCII forms.
The CER is the edit distance over the ground truth's length; the total is the sum of the
edits over the sum of the lengths. It is given with and without case, beside the wall time
per page. ONLY=REGEX scores only the pages whose names match.

Prints one row per page and engine, then one TOTAL row per engine:
  TOTAL kelvadra:CMD...  pages  32  CER   0.76%  nocase   0.70%   0.123s/page
"""
import os
import re
import shlex
import subprocess
import sys
import time
import unicodedata

# Characters the ground truth writes one way and the engines another.
_SAME = str.maketrans({
    "ё": "е", "Ё": "Е",
    "\u2018": "'", "\u2019": "'",  # single quotes
    "\u201c": '"', "\u201d": '"', "«": '"', "»": '"',  # double quotes
    "\u2013": "-", "\u2014": "-",  # en and em dash
    "\u2026": "...",  # ellipsis
})
_BLANKS = re.compile(r"\s+")


def normalise(text):
    """The text as it is compared: composed (NFC), look-alike marks unified, every run of
    whitespace one blank, none at either end."""
    text = unicodedata.normalize("NFC", text).translate(_SAME)
    return _BLANKS.sub(" ", text).strip()


def distance(a, b):
    """Levenshtein distance of strings a and b (insertions, deletions and substitutions cost
    one each), by the bit-parallel recurrence over the columns of the shorter string: bit i of
    the vectors tells whether the distance grows (pv) or falls (mv) from row i to row i + 1 of
    the current column."""
    if len(a) < len(b):
        a, b = b, a
    m = len(b)
    if m == 0:
        return len(a)
    mask = (1 << m) - 1
    last = 1 << (m - 1)
    match = {}
    for i, c in enumerate(b):
        match[c] = match.get(c, 0) | (1 << i)
    pv, mv, score = mask, 0, m
    for c in a:
        eq = match.get(c, 0)
        xv = eq | mv
        xh = (((eq & pv) + pv) ^ pv) | eq
        ph = (mv | ~(xh | pv)) & mask
        mh = pv & xh
        if ph & last:
            score += 1
        elif mh & last:
            score -= 1
        # The top row of the table grows by one a column: a one comes in from above.
        ph = ((ph << 1) | 1) & mask
        mh = (mh << 1) & mask
        pv = (mh | ~(xv | ph)) & mask
        mv = ph & xv
    return score


def decode(raw):
    """The engine's output as text: UTF-8 when it is, else code page 866."""
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp866", errors="replace")


def engine_command(engine, base, lang):
    """The command that reads page base (a path without extension) in lang; None when the
    engine does not read that language."""
    if engine.startswith("kelvadra:"):
        return engine[len("kelvadra:"):].split() + ["-l", lang, base + ".pcx"]
    if engine == "tesseract":
        return ["tesseract", base + ".png", "-", "-l", lang]
    if engine in ("ocrad", "gocr"):
        if lang != "eng":
            return None
        return ["sh", "-c", f"pngtopnm {shlex.quote(base + '.png')} | {engine} -"]
    raise SystemExit(f"score.py: unknown engine {engine}")


def read_text(engine, base, lang):
    """(text, seconds, exit status) of one engine on one page; None when it does not read it.
    Every engine runs single-threaded, so that its time is per core."""
    cmd = engine_command(engine, base, lang)
    if cmd is None:
        return None
    start = time.time()
    done = subprocess.run(cmd, capture_output=True, env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    return decode(done.stdout), time.time() - start, done.returncode


def read_pages(pages_dir):
    """[(name, lang)] of pages_dir/pages.tsv, its header left out."""
    with open(os.path.join(pages_dir, "pages.tsv"), encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f][1:]
    return [(r[0], r[1]) for r in rows if len(r) >= 2]


def percent(edits, chars):
    return 100 * edits / max(1, chars)


def main(argv):
    if len(argv) < 3 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) > 1 and argv[1] in ("-h", "--help") else 2
    pages_dir, engines = argv[1], argv[2:]
    only = os.environ.get("ONLY")
    # edits, chars, edits without case, seconds, pages
    totals = {e: [0, 0, 0, 0.0, 0] for e in engines}
    for name, lang in read_pages(pages_dir):
        if only and not re.search(only, name):
            continue
        base = os.path.join(pages_dir, name)
        with open(base + ".gt.txt", encoding="utf-8") as f:
            truth = normalise(f.read())
        for engine in engines:
            result = read_text(engine, base, lang)
            if result is None:
                continue
            text, seconds, status = result
            text = normalise(text)
            edits = distance(truth, text)
            nocase = distance(truth.lower(), text.lower())
            t = totals[engine]
            t[0] += edits
            t[1] += len(truth)
            t[2] += nocase
            t[3] += seconds
            t[4] += 1
            print(f"{engine[:9]:9} {name:42} CER {percent(edits, len(truth)):6.2f}%  "
                  f"nocase {percent(nocase, len(truth)):6.2f}%  {seconds:6.2f}s rc={status}",
                  flush=True)
    print()
    for engine, (edits, chars, nocase, seconds, pages) in totals.items():
        if pages:
            print(f"TOTAL {engine[:20]:20} pages {pages:3}  CER {percent(edits, chars):6.2f}%  "
                  f"nocase {percent(nocase, chars):6.2f}%  {seconds / pages:6.3f}s/page")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Score OCR engines on a set of pages and break the character error rate down by language,
family, size, resolution and degradation.

usage: score_set.py PAGES_DIR ENGINE [ENGINE...]
ENGINE: tesseract | kelvadra:CMD   (CMD is run as `CMD -l eng|rus PAGE.pcx`; tesseract reads
        the PNG twin)

PAGES_DIR holds NAME.pcx, NAME.png, NAME.gt.txt and pages.tsv (name, lang, font, size, dpi,
degrade), as make_validation.py and the evaluation corpus write them. The text is compared as
score.py beside this file compares it (whitespace collapsed, line breaks ignored, ё as е, dashes
and quotes unified). Set JOBS=N for N pages at once (default 2), ONLY=REGEX to score some pages.
Prints one row per page (CER of each engine), then Markdown tables: each engine's CER over
all pages and per group, and the worst pages.
"""
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from score import decode, distance, normalise


def run(engine, base, lang):
    if engine == "tesseract":
        cmd = ["tesseract", base + ".png", "-", "-l", lang]
    elif engine.startswith("kelvadra:"):
        cmd = engine[len("kelvadra:"):].split() + ["-l", lang, base + ".pcx"]
    else:
        raise SystemExit("unknown engine " + engine)
    p = subprocess.run(cmd, capture_output=True, env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    return decode(p.stdout)


def label(engine):
    return "tesseract" if engine == "tesseract" else "kelvadra"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    corpus, engines = sys.argv[1], sys.argv[2:]
    pages = [l.rstrip("\n").split("\t") for l in open(os.path.join(corpus, "pages.tsv"))][1:]
    only = os.environ.get("ONLY")
    pages = [p for p in pages if not only or re.search(only, p[0])]
    jobs = int(os.environ.get("JOBS", "2"))

    def score(page):
        name, lang = page[0], page[1]
        base = os.path.join(corpus, name)
        gt = normalise(open(base + ".gt.txt", encoding="utf-8").read())
        return [(distance(gt, normalise(run(e, base, lang))), len(gt)) for e in engines]

    with ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(score, pages))
    names = [label(e) for e in engines]
    print("page\t" + "\t".join(names))
    for page, res in zip(pages, results):
        print(page[0] + "\t" + "\t".join(f"{100 * d / max(1, n):.2f}" for d, n in res), flush=True)

    def cer(rows, k):
        d = sum(r[k][0] for r in rows)
        n = sum(r[k][1] for r in rows)
        return f"{100 * d / max(1, n):.2f} %"

    print()
    print("| group | pages | " + " | ".join(names) + " |")
    print("|---|---|" + "---|" * len(names))
    print(f"| all | {len(pages)} | " + " | ".join(cer(results, k) for k in range(len(engines))) + " |")
    columns = (("language", 1), ("family", 2), ("size", 3), ("dpi", 4), ("degradation", 5))
    for title, col in columns:
        for value in sorted(set(p[col] for p in pages), key=lambda v: (len(v), v)):
            rows = [r for p, r in zip(pages, results) if p[col] == value]
            print(f"| {title} {value} | {len(rows)} | " +
                  " | ".join(cer(rows, k) for k in range(len(engines))) + " |")
    # Resolution and degradation together: the rough 200 dpi pages are the hardest.
    for dpi in sorted(set(p[4] for p in pages)):
        for deg in sorted(set(p[5] for p in pages)):
            rows = [r for p, r in zip(pages, results) if p[4] == dpi and p[5] == deg]
            if rows:
                print(f"| {dpi} dpi {deg} | {len(rows)} | " +
                      " | ".join(cer(rows, k) for k in range(len(engines))) + " |")
    worst = sorted(zip(pages, results), key=lambda pr: -pr[1][0][0] / max(1, pr[1][0][1]))[:8]
    print()
    print("worst pages (" + names[0] + "): " +
          ", ".join(f"{p[0]} {100 * r[0][0] / max(1, r[0][1]):.1f} %" for p, r in worst))


if __name__ == "__main__":
    main()

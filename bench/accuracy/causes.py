#!/usr/bin/env python3
"""Counts the recogniser's errors on a set of pages by their likely cause.

usage: causes.py PAGES_DIR OCR_CMD [REGEX]

OCR_CMD is run as `OCR_CMD -l eng|rus PAGE.pcx` (split on blanks) and must print the text.
PAGES_DIR holds NAME.pcx, NAME.gt.txt (UTF-8, one paragraph a line) and pages.tsv (name and
language in its first two columns). Only pages whose names match REGEX are read.

The output and the ground truth are normalised as a scorer would (whitespace collapsed), then
aligned by edit distance. Each run of consecutive edits is put down to one cause:

  space-missing / space-extra   the run only drops or adds blanks
  case                          same letters, other case (the small/capital rules)
  look-alike                    both sides from one family that only size and position tell
                                apart (l 1 I ! |, O o 0, the comma/stop/hyphen/quote family, ...)
  merge                         more ground-truth characters than output ones in the run
                                (touching glyphs read as one, or a glyph the tree dropped)
  split                         more output characters than ground-truth ones (a glyph read
                                as two, a noise speck read as a character)
  classification                as many characters on both sides, other shapes

A run that mixes blanks with other edits is split: its blanks are counted as spaces, the rest
by the rules above. The edit count of each cause is the number of edit-distance operations it
holds, so the counts sum to the distance the scorer reports (up to ties in the alignment).
"""
import collections
import os
import re
import subprocess
import sys

from score import normalise as norm

FAMILIES = [
    "l1I!|i", "Oo0", ",.'-\"`", "Ss5$", "g9q", "B8", "Zz2", "e6", "CcGc(", "Vv", "Ww", "Xx",
    "Uu", "Pp", "Yy", "Jj", "Kk", "Zz",
    # Cyrillic look-alikes of the class codes of the Russian forming rules
    "Зз3", "Оо0", "ьы", "бб6", "а8", "эЭ", "вВ",
]


def align(a, b, band=400):
    """Edit-distance alignment of a (truth) and b (output) inside a diagonal band; a list of
    (op, a_char, b_char) with op in '=', 's', 'd' (in a only), 'i' (in b only)."""
    n, m = len(a), len(b)
    band = max(band, abs(n - m) + 50)
    inf = 1 << 30
    rows = []
    prev = {j: j for j in range(0, min(m, band) + 1)}
    rows.append(prev)
    for i in range(1, n + 1):
        cur = {}
        lo = max(0, i * m // max(1, n) - band)
        hi = min(m, i * m // max(1, n) + band)
        for j in range(lo, hi + 1):
            best = prev.get(j, inf) + 1
            if j > 0:
                best = min(best, cur.get(j - 1, inf) + 1, prev.get(j - 1, inf) + (a[i - 1] != b[j - 1]))
            elif i <= band:
                best = min(best, i)
            cur[j] = best
        rows.append(cur)
        prev = cur
    ops = []
    i, j = n, m
    while i > 0 or j > 0:
        c = rows[i].get(j, inf)
        if i > 0 and j > 0 and rows[i - 1].get(j - 1, inf) + (a[i - 1] != b[j - 1]) == c:
            ops.append(("=" if a[i - 1] == b[j - 1] else "s", a[i - 1], b[j - 1]))
            i, j = i - 1, j - 1
        elif i > 0 and rows[i - 1].get(j, inf) + 1 == c:
            ops.append(("d", a[i - 1], ""))
            i -= 1
        else:
            ops.append(("i", "", b[j - 1]))
            j -= 1
    ops.reverse()
    return ops


def same_family(x, y):
    return any(x in f and y in f for f in FAMILIES)


def attribute(run):
    """Causes and edit counts of one run of non-matching operations."""
    out = collections.Counter()
    rest = []
    for op, x, y in run:
        if op == "d" and x == " ":
            out["space-missing"] += 1
        elif op == "i" and y == " ":
            out["space-extra"] += 1
        elif op == "s" and (x == " ") != (y == " "):
            # a blank read as a character or the reverse: a space error and a character error
            out["space-missing" if x == " " else "space-extra"] += 1
            rest.append(("i", "", y) if x == " " else ("d", x, ""))
        else:
            rest.append((op, x, y))
    if not rest:
        return out
    subs = [(x, y) for op, x, y in rest if op == "s"]
    dels = sum(1 for op, _, _ in rest if op == "d")
    ins = sum(1 for op, _, _ in rest if op == "i")
    for x, y in subs:
        if x.lower() == y.lower():
            out["case"] += 1
        elif same_family(x, y) and not dels and not ins:
            out["look-alike"] += 1
        elif dels > ins or ins > dels:
            out["merge" if dels > ins else "split"] += 1
        else:
            out["classification"] += 1
    if dels > ins:
        out["merge"] += dels - ins + min(dels, ins)
    elif ins > dels:
        out["split"] += ins - dels + min(dels, ins)
    else:
        out["classification"] += dels + ins
    return out


def runs(ops):
    cur = []
    for op in ops:
        if op[0] == "=":
            if cur:
                yield cur
                cur = []
        else:
            cur.append(op)
    if cur:
        yield cur


CAUSES = ["space-missing", "space-extra", "case", "look-alike", "classification", "merge", "split"]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pages_dir, cmd = sys.argv[1], sys.argv[2].split()
    only = sys.argv[3] if len(sys.argv) > 3 else None
    pages = [l.rstrip("\n").split("\t") for l in open(os.path.join(pages_dir, "pages.tsv"))][1:]
    total = collections.Counter()
    total_chars = 0
    confusions = collections.Counter()
    print(f"{'page':42} {'chars':>6} {'edits':>6} " + " ".join(f"{c[:10]:>10}" for c in CAUSES))
    for row in pages:
        name, lang = row[0], row[1]
        if only and not re.search(only, name):
            continue
        base = os.path.join(pages_dir, name)
        gt = norm(open(base + ".gt.txt", encoding="utf-8").read())
        raw = subprocess.run(cmd + ["-l", lang, base + ".pcx"], capture_output=True).stdout
        try:
            out = norm(raw.decode("utf-8"))
        except UnicodeDecodeError:
            out = norm(raw.decode("cp866", errors="replace"))
        page = collections.Counter()
        for run in runs(align(gt, out)):
            page += attribute(run)
            g = "".join(x for _, x, _ in run)
            o = "".join(y for _, _, y in run)
            if g.strip() or o.strip():
                confusions[(g, o)] += 1
        total += page
        total_chars += len(gt)
        edits = sum(page.values())
        print(f"{name:42} {len(gt):6} {edits:6} " + " ".join(f"{page[c]:10}" for c in CAUSES))
    edits = sum(total.values())
    print(f"{'TOTAL':42} {total_chars:6} {edits:6} " + " ".join(f"{total[c]:10}" for c in CAUSES))
    print("share of CER (points):   " +
          "  ".join(f"{c} {100 * total[c] / max(1, total_chars):.2f}" for c in CAUSES))
    print("\nmost frequent confusions (truth -> output, count):")
    for (g, o), k in confusions.most_common(40):
        print(f"  {g!r:>12} -> {o!r:<12} {k}")


if __name__ == "__main__":
    main()

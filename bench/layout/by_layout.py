#!/usr/bin/env python3
"""The CER of a layout set by layout kind, from score.py's rows.

usage: by_layout.py [--pairs] PAGES_DIR SCORES.txt [SCORES.txt...]

Reads the page rows that bench/accuracy/score.py printed (one file per engine run; a file's name, without its folder and extension, heads its column), weights
each page's CER by the length of its ground truth, and prints the CER of every engine by
column count (cols1, cols2, cols3), by setting (just, rag), with and without a photograph,
and by resolution and degradation.

With --pairs it prints instead, per engine, every two- and three-column page beside the
one-column page of the same text (the same name with cols1), the points by which each reads
worse than that twin, the worst first, and how many pairs are more than one point apart.
"""
import collections
import os
import re
import sys


def main():
    args = sys.argv[1:]
    pairs = bool(args) and args[0] == "--pairs"
    if pairs:
        args = args[1:]
    if len(args) < 2:
        sys.exit(__doc__)
    pages = args[0]
    kinds = {}
    with open(os.path.join(pages, "pages.tsv")) as f:
        head = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(head, line.rstrip("\n").split("\t")))
            n = row["name"]
            with open(os.path.join(pages, n + ".gt.txt"), encoding="utf-8") as g:
                length = len(" ".join(g.read().split()))
            lay = row["layout"].split("-")
            kinds[n] = (length, [lay[0], lay[1], "photo" if "photo" in lay else "nophoto",
                                 row["dpi"], row["degrade"], row["lang"], "all"])
    page_row = re.compile(r"^(\S+?):?\s+(\S+)\s+CER\s+([\d.]+)%")
    table = collections.OrderedDict()
    engines = []
    cer = {}
    for path in args[1:]:
        with open(path) as f:
            for line in f:
                m = page_row.match(line)
                if not m or m.group(2) not in kinds:
                    continue
                engine = os.path.splitext(os.path.basename(path))[0]
                if engine not in engines:
                    engines.append(engine)
                cer[(engine, m.group(2))] = float(m.group(3))
                length, keys = kinds[m.group(2)]
                for k in keys:
                    e, n = table.setdefault(k, {}).get(engine, (0.0, 0))
                    table[k][engine] = (e + float(m.group(3)) * length / 100, n + length)
    if pairs:
        print_pairs(engines, cer)
        return
    print("kind     " + "".join(f"{e:>12}" for e in engines))
    for k in ["cols1", "cols2", "cols3", "just", "rag", "nophoto", "photo", "200", "300",
              "clean", "rough", "eng", "rus", "all"]:
        if k not in table:
            continue
        cells = []
        for e in engines:
            err, n = table[k].get(e, (0, 0))
            cells.append(f"{100 * err / n:11.2f}%" if n else f"{'-':>12}")
        print(f"{k:<9}" + "".join(cells))


def print_pairs(engines, cer):
    for e in engines:
        rows = []
        for (engine, name), c in cer.items():
            twin = re.sub(r"-cols[23]-", "-cols1-", name)
            if engine != e or twin == name or (e, twin) not in cer:
                continue
            rows.append((c - cer[(e, twin)], name, c, cer[(e, twin)]))
        rows.sort(reverse=True)
        print(f"{e}: {len(rows)} pairs, {sum(1 for r in rows if r[0] > 1)} more than 1 point "
              "worse than one column")
        for d, name, c, one in rows:
            print(f"  {name:<36} {c:6.2f}%  one column {one:6.2f}%  {d:+6.2f}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The CER of a layout set by layout kind, from score.py's rows.

usage: by_layout.py PAGES_DIR SCORES.txt [SCORES.txt...]

Reads the page rows that bench/accuracy/score.py printed (one file per engine run; a file's name, without its folder and extension, heads its column), weights
each page's CER by the length of its ground truth, and prints the CER of every engine by
column count (cols1, cols2, cols3), by setting (just, rag), with and without a photograph,
and by resolution and degradation.
"""
import collections
import os
import re
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pages = sys.argv[1]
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
    for path in sys.argv[2:]:
        with open(path) as f:
            for line in f:
                m = page_row.match(line)
                if not m or m.group(2) not in kinds:
                    continue
                engine = os.path.splitext(os.path.basename(path))[0]
                if engine not in engines:
                    engines.append(engine)
                length, keys = kinds[m.group(2)]
                for k in keys:
                    e, n = table.setdefault(k, {}).get(engine, (0.0, 0))
                    table[k][engine] = (e + float(m.group(3)) * length / 100, n + length)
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


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The shelf of trees on a set of pages: each page read with every tree of its language
(kelvadra-ocr --tree NAME) and with the choice (--trees auto), scored as score.py scores.

usage: shelf_choice.py OCR TREES PAGES_DIR [OUT_DIR]

OCR is the kelvadra-ocr binary, TREES the directory of eng.trr, rus.trr, the word lists and
shelf/NAME/; PAGES_DIR a set as score.py reads it (pages.tsv with name, lang, font, size, dpi,
degrade). JOBS=N pages at once (default 3). TESSERACT=1 scores tesseract on the same pages
too (`tesseract PAGE.png - -l LANG`). With OUT_DIR the texts are kept there.

Prints each page's CER with every tree, the tree chosen and the page's best; then whether the
choice was right (the chosen tree reads the page at the lowest CER of its trees, or within
TIE points of it, default 0.2), the CER by tree and family, and the CER with the choice beside
the general tree by family, resolution and degradation.

TUNE=SIZE/DPI,... names the pages a measure was tuned on (for the validation set
10/200,12/300,14/200): the choice is then also told for those pages and for the others
apart, right within 0.2, 0.5 and 1.0 points, and its CER beside the best tree of each page
and the general tree.
"""
import collections
import concurrent.futures
import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import score  # noqa: E402


def tree_names(trees, lang):
    names = ["general"] if os.path.exists(os.path.join(trees, lang + ".trr")) else []
    names += sorted(os.path.basename(os.path.dirname(p))
                    for p in glob.glob(os.path.join(trees, "shelf", "*", lang + ".trr")))
    return names


def run(cmd):
    done = subprocess.run(cmd, capture_output=True)
    return score.decode(done.stdout), done.stderr.decode("utf-8", "replace")


def page_task(ocr, trees, pages, out, name, lang, tesseract):
    base = os.path.join(pages, name)
    truth = score.normalise(open(base + ".gt.txt", encoding="utf-8").read())
    result = {"cer": {}, "chars": len(truth)}
    for t in tree_names(trees, lang):
        text, _ = run([ocr, "--trees", trees, "--tree", t, "-l", lang, base + ".pcx"])
        result["cer"][t] = score.distance(score.normalise(text), truth)
        if out:
            os.makedirs(os.path.join(out, t), exist_ok=True)
            open(os.path.join(out, t, name + ".txt"), "w", encoding="utf-8").write(text)
    text, err = run([ocr, "--trees", trees, "--trees", "auto", "-v", "-l", lang, base + ".pcx"])
    m = re.search(r": tree (\S+)", err)
    result["chosen"] = m.group(1) if m else "general"
    result["scores"] = {t: (int(k), int(n)) for t, k, n in re.findall(r"(\w+) (\d+)/(\d+)", err)}
    result["auto"] = score.distance(score.normalise(text), truth)
    if tesseract:
        text, _ = run(["tesseract", base + ".png", "-", "-l", lang])
        result["tesseract"] = score.distance(score.normalise(text), truth)
    return result


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    ocr, trees, pages = os.path.abspath(argv[1]), os.path.abspath(argv[2]), argv[3]
    out = argv[4] if len(argv) > 4 else None
    tie = float(os.environ.get("TIE", "0.2"))
    tesseract = os.environ.get("TESSERACT", "0") not in ("", "0")
    with open(os.path.join(pages, "pages.tsv"), encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f][1:]
    jobs = int(os.environ.get("JOBS", "3"))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = [pool.submit(page_task, ocr, trees, pages, out, r[0], r[1], tesseract)
                   for r in rows]
        results = [f.result() for f in futures]

    right = 0
    by = collections.defaultdict(lambda: [0, 0])  # (key) -> [edits, chars]
    for r, res in zip(rows, results):
        name, lang, font, size, dpi, degrade = r[:6]
        n = res["chars"]
        cers = {t: score.percent(e, n) for t, e in res["cer"].items()}
        best = min(cers.values())
        ok = cers[res["chosen"]] <= best + tie
        right += ok
        print(f"{name:34s} " + " ".join(f"{t} {c:5.2f}" for t, c in cers.items()) +
              f"  chosen {res['chosen']} {'right' if ok else 'WRONG'}  " +
              " ".join(f"{t}:{k}/{n}" for t, (k, n) in res["scores"].items()))
        for t, e in res["cer"].items():
            for key in (("tree", t, "all"), ("tree", t, lang + " " + font)):
                by[key][0] += e
                by[key][1] += n
        engines = [("auto", res["auto"]), ("general", res["cer"]["general"])]
        if tesseract:
            engines.append(("tesseract", res["tesseract"]))
        for eng, e in engines:
            for key in ("all", font, lang, dpi + " dpi", degrade, dpi + " dpi " + degrade,
                        size + " pt"):
                by[(eng, key)][0] += e
                by[(eng, key)][1] += n
    print(f"\nchoice right on {right} of {len(rows)} pages (within {tie} points of the best)")
    tune = {tuple(x.split("/")) for x in os.environ.get("TUNE", "").split(",") if x}
    if tune:
        halves = {"tuned on": [], "held out": []}
        for r, res in zip(rows, results):
            halves["tuned on" if (r[3], r[4]) in tune else "held out"].append(res)
        for half, part in halves.items():
            n = sum(res["chars"] for res in part)
            within = [sum(res["cer"][res["chosen"]] * 100 <= min(res["cer"].values()) * 100 +
                          t * res["chars"] for res in part) for t in (0.2, 0.5, 1.0)]
            chosen = sum(res["cer"][res["chosen"]] for res in part)
            best = sum(min(res["cer"].values()) for res in part)
            general = sum(res["cer"]["general"] for res in part)
            line = (f"  {half}: {len(part)} pages, right {within[0]} / {within[1]} / {within[2]} "
                    f"(within 0.2 / 0.5 / 1.0 points); CER chosen {score.percent(chosen, n):.2f} %, "
                    f"best {score.percent(best, n):.2f} %, general {score.percent(general, n):.2f} %")
            if tesseract:
                line += f", tesseract {score.percent(sum(res['tesseract'] for res in part), n):.2f} %"
            print(line)
    print("\nCER by tree (all its pages, and by language and family):")
    for key in sorted(k for k in by if k[0] == "tree"):
        e, n = by[key]
        print(f"  {key[1]:12s} {key[2]:18s} {score.percent(e, n):6.2f} %")
    print("\nCER with the choice beside the general tree" + (" and tesseract" if tesseract else ""))
    keys = []
    for k in by:
        if k[0] == "auto" and k[1] not in keys:
            keys.append(k[1])
    for key in keys:
        line = f"  {key:20s}"
        for eng in ("auto", "general", "tesseract"):
            if (eng, key) in by:
                e, n = by[(eng, key)]
                line += f" {eng} {score.percent(e, n):6.2f} %"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

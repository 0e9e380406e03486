#!/usr/bin/env python3
"""Where kelvadra-ocr puts the words beside where tesseract puts them, on the same pages: both
give TSV (kelvadra-ocr -f tsv, tesseract's tsv), the two word sequences are matched by their
text (difflib), and for the words read alike the boxes are compared: the share whose boxes
overlap by half or more (intersection over union), and the median distance of their edges.

    boxes_vs_tesseract.py OCR_COMMAND TREES_DIR PAGE.png...

A page whose name starts with rus is read as Russian by both.
"""
import difflib
import os
import statistics
import subprocess
import sys


def words(tsv):
    out = []
    for row in tsv.splitlines()[1:]:
        f = row.split("\t")
        if len(f) == 12 and f[0] == "5" and f[11].strip():
            x, y, w, h = map(int, f[6:10])
            out.append((f[11], (x, y, x + w, y + h)))
    return out


def iou(a, b):
    ix = max(0, min(a[2], b[2]) - max(a[0], b[0]))
    iy = max(0, min(a[3], b[3]) - max(a[1], b[1]))
    inter = ix * iy
    union = (a[2] - a[0]) * (a[3] - a[1]) + (b[2] - b[0]) * (b[3] - b[1]) - inter
    return inter / union if union else 0.0


ocr, trees, pages = sys.argv[1], sys.argv[2], sys.argv[3:]
overlaps, edges, ours_total, theirs_total = [], [], 0, 0
print("page\tours\ttesseract\tread alike\tIoU >= 0.5\tmedian edge px")
for page in pages:
    lang = "rus" if os.path.basename(page).startswith("rus") else "eng"
    ours = words(subprocess.run([ocr, "--trees", trees, "-l", lang, "-f", "tsv", page],
                                capture_output=True, text=True, check=True).stdout)
    theirs = words(subprocess.run(["tesseract", page, "-", "-l", lang, "tsv"],
                                  capture_output=True, text=True, check=True).stdout)
    ours_total += len(ours)
    theirs_total += len(theirs)
    match = difflib.SequenceMatcher(None, [w for w, _ in ours], [w for w, _ in theirs],
                                    autojunk=False)
    page_ious, page_edges = [], []
    for block in match.get_matching_blocks():
        for k in range(block.size):
            a, b = ours[block.a + k][1], theirs[block.b + k][1]
            page_ious.append(iou(a, b))
            page_edges += [abs(a[i] - b[i]) for i in range(4)]
    good = sum(v >= 0.5 for v in page_ious)
    print(f"{os.path.basename(page)}\t{len(ours)}\t{len(theirs)}\t{len(page_ious)}\t"
          f"{100 * good / max(1, len(page_ious)):.1f} %\t"
          f"{statistics.median(page_edges) if page_edges else 0}")
    overlaps += page_ious
    edges += page_edges
good = sum(v >= 0.5 for v in overlaps)
print(f"all\t{ours_total}\t{theirs_total}\t{len(overlaps)}\t"
      f"{100 * good / max(1, len(overlaps)):.1f} %\t{statistics.median(edges) if edges else 0}")

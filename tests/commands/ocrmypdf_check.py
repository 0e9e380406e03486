"""Checks the text layer of a PDF that OCRmyPDF made with the kelvadra-ocr plugin.

usage: ocrmypdf_check.py SCORER_DIR OUT.pdf PAGE.png:TRUTH.txt:OCR.txt...

For page N (the Nth argument):
  - the text pdftotext finds on it is within half a point of CER of kelvadra-ocr's own text of
    the page (OCR.txt), both scored against the page's text (TRUTH.txt) with the scorer of
    SCORER_DIR (bench/accuracy/score.py);
  - every word box of pdftotext -bbox, brought to the page image's pixels, lies on the page
    and over the ink of its word: inked pixels in it, and the ink inside it spans most of its
    width and height (a box slid off its word, onto a gap or a neighbouring line, fails);
  - it holds as many words as kelvadra-ocr's text of the page.
Prints one line a page; exit status 1 when a check fails.
"""
import subprocess
import sys
from xml.etree import ElementTree

from PIL import Image


def pdftotext(*args):
    return subprocess.run(["pdftotext", *args], check=True, capture_output=True).stdout.decode()


def cer(score, text, truth):
    t = score.normalise(truth)
    return score.distance(score.normalise(text), t) / max(len(t), 1)


def word_boxes(pdf, page):
    xhtml = pdftotext("-bbox", "-f", str(page), "-l", str(page), pdf, "-")
    root = ElementTree.fromstring(xhtml)
    ns = {"h": "http://www.w3.org/1999/xhtml"}
    p = root.find(".//h:page", ns)
    words = [
        (w.text or "", *(float(w.get(k)) for k in ("xMin", "yMin", "xMax", "yMax")))
        for w in p.findall("h:word", ns)
    ]
    return float(p.get("width")), float(p.get("height")), words


def check_page(score, pdf, number, png, truth_path, ocr_path):
    problems = []
    truth = open(truth_path, encoding="utf-8").read()
    ocr = open(ocr_path, encoding="utf-8").read()
    text = pdftotext("-f", str(number), "-l", str(number), pdf, "-")
    cer_pdf, cer_ocr = cer(score, text, truth), cer(score, ocr, truth)
    if abs(cer_pdf - cer_ocr) > 0.005:
        problems.append(f"CER of the text layer {cer_pdf:.2%}, of kelvadra-ocr {cer_ocr:.2%}")

    image = Image.open(png).convert("L")
    ink = image.load()
    width_pt, height_pt, words = word_boxes(pdf, number)
    sx, sy = image.width / width_pt, image.height / height_pt
    for text_of_word, x0, y0, x1, y1 in words:
        left, top = max(int(x0 * sx), 0), max(int(y0 * sy), 0)
        right, bottom = min(int(x1 * sx + 0.999), image.width), min(int(y1 * sy + 0.999), image.height)
        if right - left < 1 or bottom - top < 1 or x1 * sx > image.width + 2 or y1 * sy > image.height + 2:
            problems.append(f"word {text_of_word!r}: box {x0:.1f},{y0:.1f},{x1:.1f},{y1:.1f} pt off the page")
            continue
        cols, rows, count = set(), set(), 0
        for y in range(top, bottom):
            for x in range(left, right):
                if ink[x, y] < 128:
                    count += 1
                    cols.add(x)
                    rows.add(y)
        if count == 0:
            problems.append(f"word {text_of_word!r}: no ink under its box ({left},{top})-({right},{bottom})")
            continue
        span_x = (max(cols) - min(cols) + 1) / (right - left)
        span_y = (max(rows) - min(rows) + 1) / (bottom - top)
        if span_x < 0.7 or span_y < 0.5:
            problems.append(
                f"word {text_of_word!r}: its ink spans {span_x:.0%} of the width and "
                f"{span_y:.0%} of the height of its box ({left},{top})-({right},{bottom})"
            )
    if len(words) != len(ocr.split()):
        problems.append(f"{len(words)} words in the text layer, {len(ocr.split())} in kelvadra-ocr's text")
    print(
        f"page {number}: {len(words)} words, CER of the text layer {cer_pdf:.2%}, "
        f"kelvadra-ocr {cer_ocr:.2%}; {len(problems)} problems"
    )
    for p in problems[:20]:
        print("  " + p)
    return not problems


def main(argv):
    sys.path.insert(0, argv[1])
    import score  # noqa: E402  (bench/accuracy/score.py)

    ok = True
    for number, page in enumerate(argv[3:], start=1):
        png, truth, ocr = page.split(":")
        ok &= check_page(score, argv[2], number, png, truth, ocr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

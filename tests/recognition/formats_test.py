#!/usr/bin/env python3
"""kelvadra-ocr --format hocr|alto|tsv on two pages, one of them turned by 2 degrees: each
document is checked against its schema (well-formed XHTML for hOCR, the ALTO 4.2 XSD), against
the text output (the same words in the same order), and against the pages' own pixels (each
word box is its glyphs' ink, tight, and the boxes hold all the page's ink).

    formats_test.py OCR_COMMAND TREES_DIR SAMPLE_PCX ALTO_XSD

Needs netpbm, ImageMagick and xmllint; the hOCR is also turned into a PDF by OCRmyPDF's
renderer and read back with pdftotext where Debian's python3 has ocrmypdf.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from format_checks import alto_invalid, check, failures, run

ocr, trees, sample, xsd = sys.argv[1:5]
work = tempfile.mkdtemp(prefix="kv-formats-")


def path(name):
    return os.path.join(work, name)


# The sample page as a PNG (netpbm's and ImageMagick's PCX readers take one row more than
# the header's row count: a row of paper is appended for them), and the same page turned.
with open(sample, "rb") as f:
    pcx = f.read()
with open(path("sample.pcx"), "wb") as f:
    f.write(pcx + bytes([0xC1, 0xFF]) * 4000)
with open(path("straight.png"), "wb") as f:
    ppm = run("pcxtoppm", path("sample.pcx"))
    f.write(subprocess.run(["pnmtopng"], input=ppm, check=True, capture_output=True).stdout)
run("convert", path("straight.png"), "-background", "white", "-rotate", "2", "+repage",
    "-threshold", "50%", "-type", "bilevel", path("turned.png"))
pages = [path("straight.png"), path("turned.png")]


def ocr_out(*args):
    return run(ocr, "--trees", trees, *args, *pages).decode("utf-8")


text = ocr_out()
check(ocr_out("-f", "txt") == text, "-f txt is the default output")
text_pages = [p.split() for p in text.split("\f")]
check(len(text_pages) == 2 and all(len(p) > 50 for p in text_pages), "two pages of text")


# The pages' pixels: ink as a set of rows of booleans, from a PBM made by ImageMagick.
def ink_of(png):
    data = run("convert", png, "pbm:-")
    m = re.match(rb"P4\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    body, stride = data[m.end():], (w + 7) // 8
    rows = []
    for y in range(h):
        row = body[y * stride:(y + 1) * stride]
        rows.append(int.from_bytes(row, "big") >> (stride * 8 - w))
    return w, h, rows


def ink_box(rows, w, x0, y0, x1, y1):
    """The bounding box of the ink in x0..x1, y0..y1 (inclusive), or None."""
    mask = ((1 << (x1 - x0 + 1)) - 1) << (w - 1 - x1)
    top = bottom = None
    cols = 0
    for y in range(y0, y1 + 1):
        bits = rows[y] & mask
        if bits:
            top = y if top is None else top
            bottom = y
            cols |= bits
    if top is None:
        return None
    left = w - cols.bit_length()
    right = w - 1 - ((cols & -cols).bit_length() - 1)
    return left, top, right, bottom


def ink_count(rows):
    return sum(bin(r).count("1") for r in rows)


# ---- TSV ------------------------------------------------------------------------------
tsv = ocr_out("-f", "tsv").splitlines()
header = "level page_num block_num par_num line_num word_num left top width height conf text"
check(tsv[0] == header.replace(" ", "\t"), "TSV header is tesseract's")
records = [r.split("\t") for r in tsv[1:]]
check(all(len(r) == 12 for r in records), "every TSV row has 12 columns")
tsv_words = [[], []]
tsv_boxes = [[], []]
levels_seen = []
for r in records:
    level, page = int(r[0]), int(r[1])
    levels_seen.append(level)
    if level == 1:
        w, h = int(r[8]), int(r[9])
        ink_w, ink_h, _ = ink_of(pages[page - 1])
        check((w, h) == (ink_w, ink_h), f"TSV page {page} is the image's size")
    if level == 5:
        check(r[11] != "" and 0 <= int(r[10]) <= 100, "a TSV word has text and a confidence")
        tsv_words[page - 1].append(r[11])
        x, y, bw, bh = map(int, r[6:10])
        tsv_boxes[page - 1].append((x, y, x + bw - 1, y + bh - 1))
check(levels_seen[:5] == [1, 2, 3, 4, 5], "TSV levels page, block, paragraph, line, word")
check(levels_seen.count(2) == 2, "TSV one block a page of one column")
check([int(r[1]) for r in records if r[0] == "1"] == [1, 2], "TSV counts two pages")
for k in range(2):
    check(tsv_words[k] == text_pages[k], f"TSV words of page {k + 1} are the text's")

# The word boxes against the pixels: each box's own ink reaches its edges (within the two
# pixels a turned page's reading spreads over), and the boxes hold all but the specks of the
# page's ink.
for k, png in enumerate(pages):
    w, h, rows = ink_of(png)
    loose = 0
    covered = [0] * h
    for (x0, y0, x1, y1) in tsv_boxes[k]:
        check(0 <= x0 <= x1 < w and 0 <= y0 <= y1 < h, f"page {k + 1}: box inside the page")
        b = ink_box(rows, w, x0, y0, x1, y1)
        if b is None or max(b[0] - x0, b[1] - y0, x1 - b[2], y1 - b[3]) > 2:
            loose += 1
        for y in range(y0, y1 + 1):
            covered[y] |= ((1 << (x1 - x0 + 1)) - 1) << (w - 1 - x1)
    check(loose == 0, f"page {k + 1}: {loose} word boxes not tight on their ink")
    total = ink_count(rows)
    outside = ink_count([rows[y] & ~covered[y] for y in range(h)])
    check(outside <= total // 200,
          f"page {k + 1}: {outside} of {total} ink pixels outside every word box")

# ---- hOCR -----------------------------------------------------------------------------
hocr = ocr_out("-f", "hocr")
with open(path("pages.hocr"), "w", encoding="utf-8") as f:
    f.write(hocr)
check(subprocess.run(["xmllint", "--noout", "--nonet", path("pages.hocr")]).returncode == 0,
      "hOCR is well-formed XML")
ns = {"h": "http://www.w3.org/1999/xhtml"}
root = ET.fromstring(hocr.encode("utf-8"))
meta = {m.get("name"): m.get("content") for m in root.iterfind(".//h:meta", ns)}
check(meta.get("ocr-system", "").startswith("kelvadra-ocr"), "hOCR names its system")
check(set(meta.get("ocr-capabilities", "").split()) >=
      {"ocr_page", "ocr_carea", "ocr_par", "ocr_line", "ocrx_word"}, "hOCR capabilities")
hocr_pages = root.findall(".//h:div[@class='ocr_page']", ns)
check(len(hocr_pages) == 2, "one ocr_page a page")


def bbox_of(element):
    return tuple(map(int, re.search(r"bbox (\d+) (\d+) (\d+) (\d+)", element.get("title")).groups()))


def inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


for k, page in enumerate(hocr_pages):
    title = page.get("title")
    check(f"ppageno {k}" in title and "image \"" in title, "ocr_page has image and ppageno")
    w, h, _ = ink_of(pages[k])
    check(bbox_of(page) == (0, 0, w, h), "ocr_page bbox is the image")
    words = []
    for carea in page.findall("h:div[@class='ocr_carea']", ns):
        for par in carea.findall("h:p[@class='ocr_par']", ns):
            for line in par.findall("h:span[@class='ocr_line']", ns):
                check(re.search(r"baseline -?[\d.]+ -?\d+", line.get("title")) is not None,
                      "ocr_line has a baseline")
                for word in line.findall("h:span[@class='ocrx_word']", ns):
                    check(inside(bbox_of(word), bbox_of(line)), "word inside its line")
                    check(re.search(r"x_wconf \d+", word.get("title")) is not None, "x_wconf")
                    words.append("".join(word.itertext()))
    check(words == text_pages[k], f"hOCR words of page {k + 1} are the text's")
    # A page of one column is one block, with no picture.
    check(len(page.findall("h:div[@class='ocr_carea']", ns)) == 1, "one ocr_carea a page")
    check(page.findall("h:div[@class='ocr_photo']", ns) == [], "no ocr_photo on a page of text")
    check(len(page.findall(".//h:span[@class='ocrx_word']", ns)) == len(words),
          "every word sits in a line, a paragraph and a block")

# OCRmyPDF's renderer makes a PDF of the hOCR whose text is the page's words.
has_ocrmypdf = os.path.exists("/usr/bin/python3") and subprocess.run(
    ["/usr/bin/python3", "-c", "import ocrmypdf.hocrtransform"],
    capture_output=True).returncode == 0 and shutil.which("pdftotext")
if has_ocrmypdf:
    pdfs = []
    for k, page in enumerate(hocr_pages):
        # The renderer reads the first page of a file: each page in a document of its own.
        one = hocr.split("  <div class='ocr_page'")
        doc = one[0] + "  <div class='ocr_page'" + one[k + 1].split(" </body>")[0] + " </body>\n</html>\n"
        with open(path(f"page{k}.hocr"), "w", encoding="utf-8") as f:
            f.write(doc)
        script = ("import sys; from pathlib import Path; "
                  "from ocrmypdf.hocrtransform import HocrTransform; "
                  "HocrTransform(hocr_filename=sys.argv[1], dpi=300).to_pdf("
                  "out_filename=Path(sys.argv[2]), interword_spaces=True)")
        run("/usr/bin/python3", "-c", script, path(f"page{k}.hocr"), path(f"page{k}.pdf"))
        words = run("pdftotext", "-raw", path(f"page{k}.pdf"), "-").decode("utf-8").split()
        if k == 0:
            check(words == text_pages[k], "the PDF's words of the level page are the text's")
        else:
            # On a turned line the renderer sets each word along the baseline from where the
            # word starts on the level, so that pdftotext runs some words together (it does
            # with tesseract's hOCR of the same page as well): the letters are checked.
            check("".join(words) == "".join(text_pages[k]),
                  "the PDF's letters of the turned page are the text's")
else:
    print("OCRmyPDF's hOCR renderer or pdftotext not found: the PDF check is skipped")

# ---- ALTO -----------------------------------------------------------------------------
alto = ocr_out("-f", "alto")
with open(path("pages.xml"), "w", encoding="utf-8") as f:
    f.write(alto)
invalid = alto_invalid(path("pages.xml"), xsd)
check(not invalid, "ALTO is valid against the ALTO 4.2 schema: " + invalid)
ans = {"a": "http://www.loc.gov/standards/alto/ns-v4#"}
aroot = ET.fromstring(alto.encode("utf-8"))
check(aroot.findtext("a:Description/a:MeasurementUnit", namespaces=ans) == "pixel",
      "ALTO measures in pixels")
alto_pages = aroot.findall("a:Layout/a:Page", ans)
check(len(alto_pages) == 2, "one ALTO Page a page")
for k, page in enumerate(alto_pages):
    strings = page.findall(".//a:String", ans)
    check([s.get("CONTENT") for s in strings] == text_pages[k],
          f"ALTO strings of page {k + 1} are the text's")
    boxes = [(int(s.get("HPOS")), int(s.get("VPOS")),
              int(s.get("HPOS")) + int(s.get("WIDTH")) - 1,
              int(s.get("VPOS")) + int(s.get("HEIGHT")) - 1) for s in strings]
    check(boxes == tsv_boxes[k], f"ALTO and TSV boxes of page {k + 1} agree")
    check(all(0 <= float(s.get("WC")) <= 1 for s in strings), "WC from 0 to 1")
    check(len(page.findall(".//a:TextBlock", ans)) == 1, "one TextBlock a page of one column")

# ---- The tree of each page, with the shelf ---------------------------------------------
# Each page names the tree it was read with: ALTO by a processing step of the head (still
# valid against the schema), hOCR by the page's x_tree, the same tree in both.
chosen_alto = ocr_out("--trees", "auto", "-f", "alto")
with open(path("chosen.xml"), "w", encoding="utf-8") as f:
    f.write(chosen_alto)
invalid = alto_invalid(path("chosen.xml"), xsd)
check(not invalid, "ALTO with the shelf is valid against the ALTO 4.2 schema: " + invalid)
croot = ET.fromstring(chosen_alto.encode("utf-8"))
steps = {p.get("ID"): p.findtext("a:processingStepSettings", namespaces=ans)
         for p in croot.findall("a:Description/a:Processing", ans)}
check(len(steps) > 1 and all(v and v.startswith("tree ") for v in steps.values()),
      "one processing step a tree of the shelf: " + repr(steps))
alto_trees = [steps.get(p.get("PROCESSING"), "")[5:] for p in croot.findall("a:Layout/a:Page", ans)]
hocr_trees = re.findall(r"class='ocr_page'[^>]*; x_tree \"([^\"]+)\"'",
                        ocr_out("--trees", "auto", "-f", "hocr"))
check(len(alto_trees) == 2 and alto_trees == hocr_trees,
      f"each page's tree in ALTO {alto_trees} and hOCR {hocr_trees}")

if failures:
    print(f"{len(failures)} checks failed; the files are in {work}")
    sys.exit(1)
shutil.rmtree(work)
print("all checks passed")

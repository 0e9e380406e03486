#!/usr/bin/env python3
"""kelvadra-ocr --format hocr|alto|tsv on pages in columns, set as columns_test.cc sets them
(DejaVu Serif by ImageMagick at 200 dpi, a halftoned plasma picture, thresholded to 1 bit and
made a PCX file by netpbm): a heading across two columns with a picture between them, and two
columns whose lines are read side by side. Each format gives the heading's block, then the
left column's, then the right column's, each block's box the union of its lines; the picture
as ocr_photo / Illustration over its ink; the words in the order of the text output, in
either --order; and the ALTO valid against the ALTO 4.2 XSD. A picture's box is also checked on
the page turned by a degree (taken back to the page as scanned) and for a picture taller than
a band (its parts given as one).

    columns_formats_test.py OCR_COMMAND TREES_DIR ALTO_XSD
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from format_checks import alto_invalid, check, failures, run

ocr, trees, xsd = sys.argv[1:4]
work = tempfile.mkdtemp(prefix="kv-columns-formats-")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"
PITCH = 43

LEFT = ["Move the cursor to the line below",
        "marked and type the word twice so",
        "that the text reads the same again",
        "before you go on to the next part."]
RIGHT = ["Press the key once more and then",
         "look at the line near the bottom",
         "of the screen where the name of",
         "the file and its size are shown."]
HEADING = "Notes on the editor and the files it keeps for you"


def path(name):
    return os.path.join(work, name)


def make_page(name, width, height, texts, pictures):
    """texts: (x, y of the baseline, text, points); pictures: (x, y, width, height)."""
    cmd = ["convert", "-size", f"{width}x{height}", "xc:white"]
    for k, (x, y, w, h) in enumerate(pictures):
        cmd += ["(", "-size", f"{w}x{h}", "-seed", str(7 + k), "plasma:fractal", "-colorspace",
                "gray", "-ordered-dither", "h6x6a", ")", "-geometry", f"+{x}+{y}", "-composite"]
    cmd += ["-font", FONT, "-density", "200", "-fill", "black"]
    for x, y, text, points in texts:
        cmd += ["-pointsize", str(points), "-draw", f"text {x},{y} '{text}'"]
    png = path(name + ".png")
    run(*cmd, "-threshold", "50%", "-type", "bilevel", png)
    pnm = run("pngtopnm", png)
    with open(path(name + ".pcx"), "wb") as f:
        f.write(subprocess.run(["ppmtopcx"], input=pnm, check=True, capture_output=True).stdout)
    return path(name + ".pcx"), pnm


def column(x, y, lines):
    return [(x, y + k * PITCH, line, 12) for k, line in enumerate(lines)]


def ink_box(pnm, x0, y0, x1, y1):
    """The bounding box of the ink of the page (a PBM or PPM from pngtopnm) in the box."""
    m = re.match(rb"P4\s+(\d+)\s+\d+\s", pnm) or re.match(rb"P(6)\s+(\d+)\s+\d+\s+\d+\s", pnm)
    kind = b"P4" if pnm.startswith(b"P4") else b"P6"
    w = int(m.group(1)) if kind == b"P4" else int(m.group(2))
    body = pnm[m.end():]
    xs, ys = [], []
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if kind == b"P4":
                ink = body[y * ((w + 7) // 8) + x // 8] >> (7 - x % 8) & 1
            else:
                ink = body[3 * (y * w + x)] < 128
            if ink:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def union(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))


def ocr_out(pcx, *args):
    return run(ocr, "--trees", trees, *args, pcx).decode("utf-8")


def hocr_blocks(text):
    """[(box, [line words])] of each ocr_carea, the ocr_photo boxes; boxes inclusive."""
    ns = {"h": "http://www.w3.org/1999/xhtml"}
    root = ET.fromstring(text.encode("utf-8"))

    def box(e):
        x0, y0, x1, y1 = map(int, re.search(r"bbox (\d+) (\d+) (\d+) (\d+)",
                                            e.get("title")).groups())
        return (x0, y0, x1 - 1, y1 - 1)

    page = root.find(".//h:div[@class='ocr_page']", ns)
    blocks = []
    for carea in page.findall("h:div[@class='ocr_carea']", ns):
        lines = [(box(line), ["".join(w.itertext())
                              for w in line.findall("h:span[@class='ocrx_word']", ns)])
                 for line in carea.findall(".//h:span[@class='ocr_line']", ns)]
        blocks.append((box(carea), lines))
    photos = [box(p) for p in page.findall("h:div[@class='ocr_photo']", ns)]
    return blocks, photos


def alto_blocks(text):
    ns = {"a": "http://www.loc.gov/standards/alto/ns-v4#"}
    root = ET.fromstring(text.encode("utf-8"))

    def box(e):
        x, y = int(e.get("HPOS")), int(e.get("VPOS"))
        return (x, y, x + int(e.get("WIDTH")) - 1, y + int(e.get("HEIGHT")) - 1)

    space = root.find("a:Layout/a:Page/a:PrintSpace", ns)
    blocks = [(box(b), [(box(line), [s.get("CONTENT") for s in line.findall("a:String", ns)])
                        for line in b.findall("a:TextLine", ns)])
              for b in space.findall("a:TextBlock", ns)]
    return blocks, [box(i) for i in space.findall("a:Illustration", ns)]


def tsv_blocks(text):
    blocks, lines = {}, {}
    for row in text.splitlines()[1:]:
        r = row.split("\t")
        level, block, line = int(r[0]), int(r[2]), int(r[4])
        x, y, w, h = map(int, r[6:10])
        b = (x, y, x + w - 1, y + h - 1)
        if level == 2:
            blocks[block] = (b, [])
            lines = {}
        elif level == 4:
            lines[line] = (b, [])
            blocks[block][1].append(lines[line])
        elif level == 5:
            lines[line][1].append(r[11])
    return [blocks[k] for k in sorted(blocks)], []


def words(blocks):
    return [w for _, lines in blocks for _, ws in lines for w in ws]


def validate_alto(alto, name):
    with open(path(name + ".xml"), "w", encoding="utf-8") as f:
        f.write(alto)
    invalid = alto_invalid(path(name + ".xml"), xsd)
    check(not invalid, f"{name}: ALTO valid against the 4.2 schema: {invalid}")


FORMATS = [("hocr", hocr_blocks), ("alto", alto_blocks), ("tsv", tsv_blocks)]


def check_formats(name, pcx, order):
    """The formats' words against the text's in the order; returns {format: (blocks, photos)}."""
    text = ocr_out(pcx, "--order", order)
    out = {}
    for fmt, parse in FORMATS:
        doc = ocr_out(pcx, "--order", order, "-f", fmt)
        if fmt == "alto":
            validate_alto(doc, f"{name}-{order}")
        blocks, photos = parse(doc)
        out[fmt] = (blocks, photos)
        check(words(blocks) == text.split(), f"{name} --order {order}: {fmt} words are the text's")
        for box, lines in blocks:
            check(box == union([b for b, _ in lines]),
                  f"{name} --order {order}: {fmt} block box is its lines' union")
    return out


# ---- A heading across two columns, a picture between them -----------------------------
picture = (710, 110, 300, 180)
texts = [(30, 70, HEADING, 16)] + column(30, 146, LEFT) + column(1070, 146, RIGHT)
pcx, pnm = make_page("heading", 1720, 420, texts, [picture])
for order in ("columns", "rows"):
    got = check_formats("heading", pcx, order)
    for fmt, (blocks, photos) in got.items():
        lines = [[" ".join(ws) for _, ws in b[1]] for b in blocks]
        check(len(lines) == 3 and len(lines[0]) == 1 and len(lines[1]) == 4 and len(lines[2]) == 4,
              f"heading --order {order}: {fmt} has the heading's block and one a column: {lines}")
        if len(blocks) == 3:
            check(blocks[1][0][2] < picture[0] <= picture[0] + picture[2] <= blocks[2][0][0],
                  f"heading --order {order}: {fmt} left column's block, then the right's")
            check(blocks[0][0][3] < blocks[1][0][1], f"heading: {fmt} heading above the columns")
        if fmt == "tsv":
            check(photos == [], "TSV has no picture level")
            continue
        check(len(photos) == 1, f"heading --order {order}: {fmt} gives one picture: {photos}")
        if len(photos) == 1:
            x, y, w, h = picture
            ink = ink_box(pnm, x, y, x + w - 1, y + h - 1)
            p = photos[0]
            # Over the picture's ink: within it by a few pixels, covering nearly all of it.
            check(ink[0] - 3 <= p[0] and ink[1] - 3 <= p[1] and p[2] <= ink[2] + 3 and
                  p[3] <= ink[3] + 3, f"{fmt} picture {p} within the ink {ink}")
            area = (p[2] - p[0] + 1) * (p[3] - p[1] + 1)
            check(10 * area >= 9 * (ink[2] - ink[0] + 1) * (ink[3] - ink[1] + 1),
                  f"{fmt} picture {p} covers the ink {ink}")

# The same page turned by a degree, read from the rows the slant correction rebuilt level: the
# picture's box is taken back to the page as scanned, over the turned picture (the box of a
# black rectangle in its place, turned alike).
def turned(src, dst):
    run("convert", src, "-background", "white", "-rotate", "1", "+repage", "-threshold", "50%",
        "-type", "bilevel", dst)


turned(path("heading.png"), path("turned.png"))
x, y, w, h = picture
run("convert", "-size", "1720x420", "xc:white", "-fill", "black", "-draw",
    f"rectangle {x},{y} {x + w - 1},{y + h - 1}", path("mask.png"))
turned(path("mask.png"), path("mask-turned.png"))
mask = ink_box(run("convert", path("mask-turned.png"), "pbm:-"), 600, 50, 1200, 400)
for fmt, parse in FORMATS[:2]:
    _, photos = parse(ocr_out(path("turned.png"), "-f", fmt))
    check(len(photos) == 1, f"turned: {fmt} gives one picture: {photos}")
    if len(photos) == 1:
        p = photos[0]
        check(mask[0] - 4 <= p[0] and mask[1] - 4 <= p[1] and p[2] <= mask[2] + 4 and
              p[3] <= mask[3] + 4, f"turned: {fmt} picture {p} within the turned picture {mask}")
        area = (p[2] - p[0] + 1) * (p[3] - p[1] + 1)
        check(10 * area >= 9 * (mask[2] - mask[0] + 1) * (mask[3] - mask[1] + 1),
              f"turned: {fmt} picture {p} covers the turned picture {mask}")

# A picture taller than a band between two long columns is set aside in parts, strip by strip
# and band by band: the parts of one picture are given as one box, so that no two boxes
# follow one another closely over the same columns, and the boxes cover the picture.
tall = (710, 60, 300, 1100)
texts = (column(30, 60, [f"{LEFT[k % 4]} {k}" for k in range(28)]) +
         column(1070, 60, [f"{RIGHT[k % 4]} {k}" for k in range(28)]))
_, tall_pnm = make_page("tall", 1720, 1280, texts, [tall])
x, y, w, h = tall
ink = ink_box(tall_pnm, x, y, x + w - 1, y + h - 1)
for fmt, parse in FORMATS[:2]:
    _, photos = parse(ocr_out(path("tall.png"), "-f", fmt))
    check(len(photos) >= 1, f"tall: {fmt} gives the picture")
    for p in photos:
        check(ink[0] - 3 <= p[0] and ink[1] - 3 <= p[1] and p[2] <= ink[2] + 3 and
              p[3] <= ink[3] + 3, f"tall: {fmt} picture {p} within the ink {ink}")
    for a in photos:
        for b in photos:
            check(a is b or b[1] > a[3] + 20 or a[1] > b[3] + 20,
                  f"tall: {fmt} parts of one picture given apart: {a} {b}")
    rows = sum(p[3] - p[1] + 1 for p in photos)
    check(4 * rows >= 3 * (ink[3] - ink[1] + 1), f"tall: {fmt} pictures {photos} cover {ink}")

# ---- Two columns read side by side ----------------------------------------------------
texts = column(30, 60, LEFT) + column(710, 60, RIGHT)
pcx, _ = make_page("side", 1360, 240, texts, [])
columns = check_formats("side", pcx, "columns")
for fmt, (blocks, _) in columns.items():
    check([len(b[1]) for b in blocks] == [4, 4], f"side --order columns: {fmt} a block a column")
rows = check_formats("side", pcx, "rows")
for fmt, (blocks, _) in rows.items():
    # Read line by line across the page, each line stands in its own column's block.
    xs = [b[0][0] for b in blocks]
    check(len(blocks) == 8 and all((x < 700) == (k % 2 == 0) for k, x in enumerate(xs)),
          f"side --order rows: {fmt} lines as they are read, a block each: {xs}")

if failures:
    print(f"{len(failures)} checks failed; the files are in {work}")
    sys.exit(1)
shutil.rmtree(work)
print("all checks passed")

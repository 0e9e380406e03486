"""A one-page PDF of invisible text made from an hOCR page: the text layer that OCRmyPDF's
sandwich renderer lays over the page image.

Every word is shown in one font, the same object on every page: a Type 0 font with the
Identity-H encoding whose character codes are the words' UTF-16 code units, a ToUnicode map
that reads them back as they are, and one advance width for every character, embedded as a
font of empty glyphs (glyphless.py). OCRmyPDF copies the first page's font into the document
and lets every page use it (it looks the font up as /f-0-0), so the font must not differ from
page to page, which rules out subset fonts. Each word is stretched to its box in the hOCR and
set on its line's baseline, so that a viewer's selection and pdftotext -bbox find it over
its ink, in any script.
"""

from __future__ import annotations

import math
import re
import zlib
from dataclasses import dataclass, field
from pathlib import Path
from xml.etree import ElementTree

from .glyphless import glyphless_font

FONT_KEY = "f-0-0"
ADVANCE = 500  # every character's advance, in thousandths of the font size
ASCENT, DESCENT = 800, -200  # thousandths: what a reader takes for a word's box

_BBOX = re.compile(r"bbox\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)")
_BASELINE = re.compile(r"baseline\s+([-+]?\d*\.?\d+(?:[eE][-+]?\d+)?)\s+([-+]?\d+)")


@dataclass
class Word:
    text: str
    box: tuple[int, int, int, int]  # left, top, right, bottom (one past), in pixels


@dataclass
class Line:
    box: tuple[int, int, int, int]
    slope: float = 0.0  # rows per column, down the page
    offset: int = 0  # the baseline's row at the line's left edge, from the box's bottom
    words: list[Word] = field(default_factory=list)


def _title_box(element) -> tuple[int, int, int, int] | None:
    match = _BBOX.search(element.get("title", ""))
    return tuple(int(v) for v in match.groups()) if match else None


def read_hocr(path: Path) -> tuple[tuple[int, int], list[Line]]:
    """The page's size in pixels and its lines of words, from an hOCR file."""
    root = ElementTree.parse(str(path)).getroot()
    page = next((e for e in root.iter() if e.get("class") == "ocr_page"), None)
    page_box = _title_box(page) if page is not None else None
    if page_box is None:
        raise ValueError(f"{path}: no ocr_page with a bbox")
    lines = []
    for element in root.iter():
        if element.get("class") not in ("ocr_line", "ocr_header", "ocr_textfloat", "ocr_caption"):
            continue
        box = _title_box(element)
        if box is None:
            continue
        line = Line(box)
        match = _BASELINE.search(element.get("title", ""))
        if match:
            line.slope, line.offset = float(match.group(1)), int(match.group(2))
        for w in element.iter():
            if w.get("class") != "ocrx_word":
                continue
            text = "".join(w.itertext()).strip()
            wbox = _title_box(w)
            if text and wbox is not None and wbox[2] > wbox[0]:
                line.words.append(Word(text, wbox))
        if line.words:
            lines.append(line)
    return (page_box[2] - page_box[0], page_box[3] - page_box[1]), lines


def _utf16_hex(text: str) -> str:
    return text.encode("utf-16-be").hex().upper()


def _content(size_px: tuple[int, int], lines: list[Line], dpi: float) -> bytes:
    scale = 72.0 / dpi  # points a pixel
    height_pt = size_px[1] * scale
    ops = ["BT", "3 Tr"]
    for line in lines:
        slope = line.slope if abs(line.slope) >= 0.005 else 0.0
        angle = math.atan(slope)
        cos_a, sin_a = math.cos(angle), math.sin(angle)
        x0, top, _, bottom = line.box
        base_left = bottom + line.offset  # the baseline's row at the line's left edge
        # The letters stand on the baseline and reach to the line's top.
        size = max((base_left - top) * scale * 1000.0 / ASCENT, 1.0)
        space = ADVANCE / 1000.0 * size  # a space's width unstretched
        ops.append(f"/{FONT_KEY} {size:.2f} Tf")
        for i, word in enumerate(line.words):
            units = len(word.text.encode("utf-16-be")) // 2
            width_pt = (word.box[2] - word.box[0]) * scale
            stretch = 100.0 * width_pt / (units * space)
            base_row = base_left + slope * (word.box[0] - x0)
            x = word.box[0] * scale
            y = height_pt - base_row * scale
            ops.append(
                f"{cos_a:.5f} {-sin_a:.5f} {sin_a:.5f} {cos_a:.5f} {x:.2f} {y:.2f} Tm"
            )
            ops.append(f"{stretch:.2f} Tz <{_utf16_hex(word.text)}> Tj")
            # A space stretched over the gap to the next word: a reader then finds the words
            # apart, and a wide gap (a letter read as nothing) does not split the line into
            # two columns for it.
            if i + 1 < len(line.words):
                gap_pt = (line.words[i + 1].box[0] - word.box[2]) * scale
                ops.append(f"{max(100.0 * gap_pt / space, 1.0):.2f} Tz <0020> Tj")
    ops.append("ET")
    return ("\n".join(ops) + "\n").encode("ascii")


_TO_UNICODE = b"""/CIDInit /ProcSet findresource begin
12 dict begin
begincmap
/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def
/CMapName /Adobe-Identity-UCS def
/CMapType 2 def
1 begincodespacerange
<0000> <FFFF>
endcodespacerange
1 beginbfrange
<0000> <FFFF> <0000>
endbfrange
endcmap
CMapName currentdict /CMap defineresource pop
end
end
"""


def write_text_pdf(hocr: Path, dpi: float, out: Path) -> None:
    """Writes out: one page of the image's size at dpi, holding the hOCR's words as
    invisible text."""
    size_px, lines = read_hocr(hocr)
    width_pt, height_pt = size_px[0] * 72.0 / dpi, size_px[1] * 72.0 / dpi
    content = zlib.compress(_content(size_px, lines, dpi))
    to_unicode = zlib.compress(_TO_UNICODE)
    font = glyphless_font(ADVANCE, ASCENT, DESCENT)
    packed_font = zlib.compress(font)
    # Every character code to glyph 1, two bytes a code.
    cid_to_gid = zlib.compress(b"\0\1" * 65536)
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        (
            f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {width_pt:.2f} {height_pt:.2f}] "
            f"/Resources << /Font << /{FONT_KEY} 5 0 R >> /ProcSet [/PDF /Text] >> "
            "/Contents 4 0 R >>"
        ).encode("ascii"),
        f"<< /Length {len(content)} /Filter /FlateDecode >>\nstream\n".encode("ascii")
        + content
        + b"\nendstream",
        b"<< /Type /Font /Subtype /Type0 /BaseFont /GlyphLessFont /Encoding /Identity-H "
        b"/DescendantFonts [6 0 R] /ToUnicode 8 0 R >>",
        (
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /GlyphLessFont "
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
            f"/FontDescriptor 7 0 R /DW {ADVANCE} /CIDToGIDMap 10 0 R >>"
        ).encode("ascii"),
        (
            "<< /Type /FontDescriptor /FontName /GlyphLessFont /Flags 5 "
            f"/FontBBox [0 {DESCENT} {ADVANCE} {ASCENT}] /ItalicAngle 0 /Ascent {ASCENT} "
            f"/Descent {DESCENT} /CapHeight {ASCENT} /StemV 80 /FontFile2 9 0 R >>"
        ).encode("ascii"),
        f"<< /Length {len(to_unicode)} /Filter /FlateDecode >>\nstream\n".encode("ascii")
        + to_unicode
        + b"\nendstream",
        f"<< /Length {len(packed_font)} /Length1 {len(font)} /Filter /FlateDecode >>\nstream\n".encode("ascii")
        + packed_font
        + b"\nendstream",
        f"<< /Length {len(cid_to_gid)} /Filter /FlateDecode >>\nstream\n".encode("ascii")
        + cid_to_gid
        + b"\nendstream",
    ]
    data = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(data))
        data += f"{number} 0 obj\n".encode("ascii") + body + b"\nendobj\n"
    xref = len(data)
    data += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode("ascii")
    for offset in offsets:
        data += f"{offset:010d} 00000 n \n".encode("ascii")
    data += (
        f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n"
    ).encode("ascii")
    Path(out).write_bytes(bytes(data))

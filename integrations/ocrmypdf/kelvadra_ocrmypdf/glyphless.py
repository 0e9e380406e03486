"""A TrueType font of two empty glyphs, for the invisible text layer.

A reader positions the invisible words by the widths the PDF gives, and shows nothing; but a
PDF/A converter (OCRmyPDF's Ghostscript step) embeds every font it finds, and a font that is
not in the file is replaced by one whose metrics move every character. So the text layer
carries this font: glyph 0 (.notdef) and glyph 1, both empty and ADVANCE wide, every
character mapped to glyph 1 by the PDF's CIDToGIDMap. Made here, table by table, so that it
depends on no font installed.
"""

import struct

UNITS = 1000  # units per em: the PDF's thousandths of the font size


def _checksum(data: bytes) -> int:
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}L", data)) & 0xFFFFFFFF


def _name_table(name: str) -> bytes:
    strings = [(1, name), (2, "Regular"), (4, name), (6, name)]
    records, blob = b"", b""
    for name_id, text in strings:
        raw = text.encode("utf-16-be")
        records += struct.pack(">6H", 3, 1, 0x409, name_id, len(raw), len(blob))
        blob += raw
    return struct.pack(">3H", 0, len(strings), 6 + 12 * len(strings)) + records + blob


def glyphless_font(advance: int, ascent: int, descent: int, name: str = "GlyphLessFont") -> bytes:
    """The font's bytes: two empty glyphs advance units wide, ascent and descent (negative)
    in units of UNITS to the em."""
    tables = {
        "head": struct.pack(
            ">LLLLHHqqhhhhHHhhh",
            0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UNITS, 0, 0,
            0, descent, advance, ascent, 0, 3, 2, 0, 0,
        ),
        "hhea": struct.pack(
            ">LhhhHhhhhhhhhhhhH",
            0x00010000, ascent, descent, 0, advance, 0, 0, advance, 1, 0, 0,
            0, 0, 0, 0, 0, 2,
        ),
        "maxp": struct.pack(">L14H", 0x00010000, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        "hmtx": struct.pack(">HhHh", advance, 0, advance, 0),
        "loca": struct.pack(">3H", 0, 0, 0),
        "glyf": b"",
        # Unicode BMP, format 4, only the closing segment: the PDF maps characters itself.
        "cmap": struct.pack(">4HL", 0, 1, 3, 1, 12)
        + struct.pack(">7H", 4, 24, 0, 2, 2, 0, 0)
        + struct.pack(">HHHhH", 0xFFFF, 0, 0xFFFF, 1, 0),
        "name": _name_table(name),
        "post": struct.pack(">LLhhLLLLL", 0x00030000, 0, -100, 50, 1, 0, 0, 0, 0),
        "OS/2": struct.pack(
            ">HhHHH10hh10s4L4sHHHhhhHH2L",
            1, advance, 400, 5, 0,
            650, 700, 0, 140, 650, 700, 0, 480, 50, 250,
            0, b"\0" * 10, 0, 0, 0, 0, b"KLVD", 0x40, 0x20, 0xFFFF,
            ascent, descent, 0, ascent, -descent, 1, 0,
        ),
    }
    tags = sorted(tables)
    count = len(tags)
    power = 1 << (count.bit_length() - 1)
    header = struct.pack(">LHHHH", 0x00010000, count, power * 16, power.bit_length() - 1,
                         count * 16 - power * 16)
    offset = len(header) + 16 * count
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sLLL", tag.encode("ascii"), _checksum(data), offset + len(body),
                                 len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(header + directory + body)
    # head's checkSumAdjustment makes the whole font sum to the magic number.
    head_at = offset + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in tags[: tags.index("head")])
    struct.pack_into(">L", font, head_at + 8, (0xB1B0AFBA - _checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)

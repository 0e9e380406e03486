#!/usr/bin/env python3
"""Counts the characters of prose that ships with Debian and prints them as the C++ tables of
prose_frequencies.cc (per 100000 printed characters, blanks not counted).

English: the licence texts of base-files (/usr/share/common-licenses). Russian: the Russian
manual pages installed (man-db, passwd, psmisc, procps and the like; the vim family left out),
rendered by groff, only their lines of running Cyrillic text.

    tools/trees/prose_counts.py > /tmp/tables.txt
"""
import collections
import glob
import gzip
import os
import subprocess
import sys

ENGLISH = ["GPL-3", "LGPL-2.1", "GFDL-1.3", "Apache-2.0", "Artistic"]
SKIP_RU = ("vim", "vi.", "ex.", "rview", "rvim", "view", "editor")


def english_text():
    return " ".join(open(os.path.join("/usr/share/common-licenses", n), encoding="utf-8").read()
                    for n in ENGLISH)


def russian_text():
    lines = []
    for path in sorted(glob.glob("/usr/share/man/ru/man*/*.gz")):
        if os.path.basename(path).startswith(SKIP_RU):
            continue
        src = gzip.open(path).read()
        out = subprocess.run(["groff", "-k", "-Tutf8", "-man", "-P-cbou"], input=src,
                             capture_output=True).stdout.decode("utf-8", "ignore")
        for line in out.split("\n"):
            line = line.strip()
            cyr = sum(1 for c in line if "а" <= c.lower() <= "я" or c.lower() == "ё")
            lat = sum(1 for c in line if "a" <= c.lower() <= "z")
            if cyr >= 20 and lat * 10 < cyr:
                lines.append(line)
    return " ".join(lines)


def table(name, text):
    count = collections.Counter(c for c in text if not c.isspace())
    total = sum(count.values())
    print(f"// {name}: {total} characters counted")
    print(f"const ProseCount k{name}[] = {{")
    items = [(c, round(100000 * n / total)) for c, n in sorted(count.items())]
    items = [(c, n) for c, n in items if n > 0]
    row = []
    for c, n in items:
        lit = "U'\\''" if c == "'" else ("U'\\\\'" if c == "\\" else f"U'\\u{ord(c):04X}'"
                                         if ord(c) > 0x7E else f"U'{c}'")
        row.append(f"{{{lit}, {n}}}")
    for k in range(0, len(row), 6):
        print("    " + ", ".join(row[k:k + 6]) + ",")
    print("};")


table("English", english_text())
table("Russian", russian_text())

#!/usr/bin/env python3
"""Writes the word lists that kelvadra-ocr --trees auto judges its trees by: data/eng.words
from Debian's wamerican (/usr/share/dict/american-english), data/rus.words from the headwords
of hunspell-ru (/usr/share/hunspell/ru_RU.dic, affixes not expanded). Each is the words of
two letters or more (a long word holds many of a text's letters), lower case (ё as е), in
code page 866, one a line, sorted by their bytes, so that the command finds a word or the
headwords it begins by binary search. The same bytes every run.

    tools/trees/build_words.py DATA_DIR
"""
import os
import re
import sys


def words(path, pattern, skip_first):
    out = set()
    with open(path, encoding="utf-8") as f:
        for i, line in enumerate(f):
            if skip_first and i == 0:
                continue  # hunspell's word count
            w = line.strip().split("/")[0]
            if re.fullmatch(pattern, w):
                out.add(w.lower().replace("ё", "е"))
    return out


def write(path, ws):
    data = sorted(w.encode("cp866") for w in ws)
    with open(path, "wb") as f:
        f.write(b"".join(w + b"\n" for w in data))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "data"
    write(os.path.join(out, "eng.words"),
          words("/usr/share/dict/american-english", r"[A-Za-z]{2,}", False))
    write(os.path.join(out, "rus.words"),
          words("/usr/share/hunspell/ru_RU.dic", r"[а-яёА-ЯЁ]{2,}", True))


main()

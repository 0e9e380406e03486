#!/usr/bin/env python3
"""Pages made as the evaluation corpus is made, to hold out beside it: other texts of the
fortune files (Debian's fortunes and fortunes-ru) typeset by pango-view (pango1.0-tools), made
bilevel by ImageMagick and written as PCX by netpbm.

usage: make_corpus_like.py OUTDIR texts|faces
  texts: the corpus's faces (DejaVu Serif, Liberation Serif and Sans, FreeSerif; DejaVu Serif,
         Liberation Serif, PT Serif, PT Sans) with other fortune files and another seed
  faces: other faces (Noto Serif, Gentium, Carlito, PT Serif; Noto Serif, Gentium, Carlito,
         Liberation Sans) with other fortune files again
32 pages each: 10 and 12 pt at 300 dpi, clean and with noise. Each page: NAME.pcx, NAME.png,
NAME.gt.txt (UTF-8 ground truth), listed in OUTDIR/pages.tsv.
"""
import os, random, re, subprocess, sys, unicodedata

FORT = "/usr/share/games/fortunes"
SETS = {
    "texts": dict(
        fonts={"eng": ["DejaVu Serif", "Liberation Serif", "Liberation Sans", "FreeSerif"],
               "rus": ["DejaVu Serif", "Liberation Serif", "PT Serif", "PT Sans"]},
        sizes=[10, 12], dpi=[300], seed=2027,
        src={"eng": ["humorists", "education", "computers"], "rus": ["ru/2002.01", "ru/2002.02", "ru/2002.03"]},
        degrade=["clean", "noise"]),
    "faces": dict(
        fonts={"eng": ["Noto Serif", "Gentium", "Carlito", "PT Serif"],
               "rus": ["Noto Serif", "Gentium", "Carlito", "Liberation Sans"]},
        sizes=[10, 12], dpi=[300], seed=2028,
        src={"eng": ["law", "kids", "food"], "rus": ["ru/2002.04", "ru/2002.05", "ru/2002.06"]},
        degrade=["clean", "noise"]),
}

ENG_OK = set(chr(c) for c in range(0x20, 0x7F))
RUS_OK = set("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя"
             "0123456789 .,:;!?-()\"'")


def fortunes(paths):
    out = []
    for p in paths:
        with open(os.path.join(FORT, p), encoding="utf-8", errors="replace") as f:
            out += [t.strip() for t in f.read().split("\n%\n") if t.strip()]
    return out


def clean(text, lang):
    text = text.replace("ё", "е").replace("Ё", "Е")
    text = text.replace("«", '"').replace("»", '"').replace("—", "-").replace("–", "-")
    text = text.replace("…", "...").replace("\u2019", "'").replace("\u201c", '"').replace("\u201d", '"')
    text = unicodedata.normalize("NFC", text)
    ok = ENG_OK if lang == "eng" else RUS_OK
    text = "".join(c if c in ok or c == "\n" else " " for c in text)
    lines = [re.sub(r"\s+", " ", l).strip() for l in text.split("\n")]
    lines = [l for l in lines if l and not l.startswith("--")]
    if lang == "rus":  # keep fortunes that are mostly Cyrillic
        cyr = sum(1 for c in " ".join(lines) if "а" <= c.lower() <= "я")
        if cyr < 0.6 * len(" ".join(lines).replace(" ", "")):
            return ""
    return " ".join(lines)


def page_text(pool, rnd, target=900):
    paras, n = [], 0
    while n < target:
        t = rnd.choice(pool)
        if 40 <= len(t) <= 400 and t not in paras:
            paras.append(t)
            n += len(t)
    return "\n".join(paras)


DEGRADE = {
    "clean": [],
    "noise": ["-attenuate", "0.4", "+noise", "Gaussian"],
    "rough": ["-blur", "0x0.9", "-attenuate", "0.5", "+noise", "Gaussian", "-rotate", "0.35"],
}


def render(text, font, size, dpi, degrade, base):
    png = base + ".png"
    with open(base + ".src.txt", "w", encoding="utf-8") as f:
        f.write(text)
    width_pt = 430
    subprocess.run(["pango-view", "-q", "--dpi", str(dpi), "--font", f"{font} {size}",
                    "--width", str(width_pt), "--wrap", "word", "--margin", str(dpi // 3),
                    "--antialias", "gray", "--hinting", "none", "-o", base + ".raw.png",
                    base + ".src.txt"], check=True)
    subprocess.run(["convert", base + ".raw.png", "-colorspace", "Gray", *DEGRADE[degrade],
                    "-background", "white", "-flatten", "-threshold", "55%", "-type", "bilevel",
                    png], check=True)
    # netpbm writes the 1-bit, 1-plane PCX that the recogniser reads
    subprocess.run(f"pngtopnm '{png}' | ppmtopcx > '{base}.pcx'", shell=True, check=True,
                   stderr=subprocess.DEVNULL)
    os.remove(base + ".raw.png")
    os.remove(base + ".src.txt")
    with open(base + ".gt.txt", "w", encoding="utf-8") as f:
        f.write(text + "\n")


def main():
    out, which = sys.argv[1], sys.argv[2]
    cfg = SETS[which]
    os.makedirs(out, exist_ok=True)
    rnd = random.Random(cfg["seed"])
    rows = []
    for lang in ("eng", "rus"):
        src = cfg["src"][lang]
        pool = [c for c in (clean(t, lang) for t in fortunes(src)) if c]
        for font in cfg["fonts"][lang]:
            for size in cfg["sizes"]:
                dpi = rnd.choice(cfg["dpi"])
                for deg in cfg["degrade"]:
                    name = f"{lang}-{font.replace(' ', '')}-{size}pt-{dpi}-{deg}"
                    text = page_text(pool, rnd)
                    render(text, font, size, dpi, deg, os.path.join(out, name))
                    rows.append((name, lang, font, str(size), str(dpi), deg))
                    print(name, flush=True)
    with open(os.path.join(out, "pages.tsv"), "w") as f:
        f.write("name\tlang\tfont\tsize\tdpi\tdegrade\n")
        for r in rows:
            f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()

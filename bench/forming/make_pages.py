#!/usr/bin/env python3
"""Pages of our own for the text forming's size, position and spacing decisions: capitals and
small letters of one shape (c C, o O, s S, v V, w W, x X, z Z, г Г, к К, т Т, п П ...), words
in capitals, sentence-initial capitals, runs of stops, quotes after marks, underscores.

usage: make_pages.py OUTDIR

Typeset as bench/accuracy/make_validation.py typesets (ImageMagick caption, netpbm ppmtopcx),
in faces the trees are trained on and faces they are not (never the validation set's four),
300 and 200 dpi, clean and rough; the texts are written here for these pages and are neither
the training's word lists nor the validation set's or the corpus's texts. OUTDIR/pages.tsv
lists the pages for score_set.py and causes.py.
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "accuracy"))
import make_validation as mv  # noqa: E402

FACES = {
    # trained on
    "DejaVuSerif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "LiberationSans": "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "FreeSerif": "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
    "PTSerif": "/usr/share/fonts/truetype/paratype/PTF55F.ttf",
    # not trained on
    "NotoSerif": "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    "Carlito": "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",
    "Gentium": "/usr/share/fonts/truetype/gentium/Gentium-R.ttf",
}

ENG = [
    "Wait... who is there? Come out now! Nobody? Well, so be it... I will wait.",
    "\"Stop it,\" she said to me! \"You owe me!\" He said nothing at all and went away.",
    "We cook soup in a copper pot; we serve it over rice, with cocoa, corn and cress.",
    "The Old Mill stands over the Wide River. The Way North runs past it to Oxford.",
    "Q: Can you swim? A: Yes, I can. Q: Can you cook? A: Not very well, I am sorry.",
    "Write your name here: ________ and your town here: ________ and sign below.",
    "SOME WORDS ARE WRITTEN IN CAPITALS, SUCH AS NOW, STOP, WAVE, ZOO AND VOX.",
    "To cover six cows we owe a crown; Victor swore to cover it, so we were happy.",
    "Oscar was cold, so Wendy wove a coat of wool; Xavier sewed a vest in Zurich.",
    "Vows, waves, oxen and zeros: case is subtle when the shapes are the same.",
    "Cats sit on cozy cushions, and Cecil counts them: seven, six, and so on.",
    "PLEASE NOTE: the COVER of the BOX is SOFT, so it can be opened with care.",
    "Now we wait... and wait... and wait! \"Over?\" asked Zoe. \"Soon,\" said Walt.",
    "Snow covers the woods of Vermont, and the owls cry over the silent cove.",
]
RUS = [
    "Горы стоят высоко... Где-то там живут люди! Кто они? Никто не знает... Пока.",
    "\"Стой!\" крикнул он ему. \"Куда ты идешь?\" Тот промолчал и пошел дальше.",
    "Город Тверь стоит на Волге. Туда идет поезд, и в нем сидят пассажиры.",
    "В: Кто там? О: Это я, почтальон. В: Что вы принесли? О: Письмо и газету.",
    "Напишите свое имя здесь: ________ и свой город здесь: ________ и подпись.",
    "НЕКОТОРЫЕ СЛОВА НАПИСАНЫ ЗАГЛАВНЫМИ БУКВАМИ, НАПРИМЕР СТОП, КОТ И ПОТОК.",
    "Кот тихо сидит на окне, смотрит на голубей и ждет, когда придет хозяин.",
    "Пётр и Павел гуляли по парку; там росли клены, тополя и густые кусты.",
    "Теплый ветер гонит тучи к северу, и скоро станет тихо и спокойно вокруг.",
    "Вот так кончается этот рассказ... Конец! \"Так ли?\" спросил Петя. \"Так.\"",
    "ВНИМАНИЕ: КОРОБКА МЯГКАЯ, поэтому ее можно открыть ОСТОРОЖНО и легко.",
    "Сто книг стоят на полке, и каждый вечер кто-то берет одну из них почитать.",
    "Тропинка вела к кургану, где стоял старый камень с письменами предков.",
    "Гости пришли к обеду: тетя Галя, дядя Коля, и с ними пес по кличке Тузик.",
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rows, seed = [], 1000
    for lang, texts in (("eng", ENG), ("rus", RUS)):
        for face, path in FACES.items():
            for size, dpi, kind in ((12, 300, "clean"), (10, 200, "clean"), (12, 300, "rough")):
                seed += 1
                rnd = random.Random(seed)
                sents = texts[:]
                rnd.shuffle(sents)
                paras = [" ".join(sents[:7]), " ".join(sents[7:])]
                name = f"{lang}-{face}-{size}pt-{dpi}-{kind}"
                mv.render(path, size, dpi, kind, paras, seed, os.path.join(out, name))
                rows.append((name, lang, face, str(size), str(dpi), kind))
    mv.write_pages(out, rows)


if __name__ == "__main__":
    main()

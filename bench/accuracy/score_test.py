#!/usr/bin/env python3
"""The scorer's text comparison: what the normalisation unifies and the edit distance.

    python3 -m unittest discover -s bench/accuracy -p '*_test.py'
"""
import os
import random
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import score  # noqa: E402


def plain_distance(a, b):
    """The textbook table, row by row: what the bit-parallel distance must give."""
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (ca != cb))
    return row[-1]


class Normalise(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("line breaks and runs of blanks", "two\nlines  and\t tabs\n", "two lines and tabs"),
            ("blanks at either end", " \n text \n\n", "text"),
            ("no-break space is a blank", "a\u00a0b", "a b"),
            ("ё as е, either case", "Ёлка и ёж", "Елка и еж"),
            ("ё decomposed", "е\u0308ж", "еж"),
            ("dashes", "a\u2013b\u2014c-d", "a-b-c-d"),
            ("quotes", "\u2018a\u2019 \u201cb\u201d «в»", "'a' \"b\" \"в\""),
            ("ellipsis", "so\u2026", "so..."),
            ("case kept", "Case", "Case"),
        ]
        for what, text, want in cases:
            with self.subTest(what):
                self.assertEqual(score.normalise(text), want)


class Distance(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("both empty", "", "", 0),
            ("one empty", "", "abc", 3),
            ("same", "kelvadra", "kelvadra", 0),
            ("one substitution", "cat", "cut", 1),
            ("insertion and deletion", "abcdef", "abdefg", 2),
            ("transposition is two", "ab", "ba", 2),
            ("all different", "aaa", "bbbb", 4),
            ("Cyrillic", "привет", "привот", 1),
        ]
        for what, a, b, want in cases:
            with self.subTest(what):
                self.assertEqual(score.distance(a, b), want)
                self.assertEqual(score.distance(b, a), want)

    def test_agrees_with_the_plain_table(self):
        # Small alphabets make many matches; lengths past 64 cross the machine-word size of
        # other bit-parallel implementations, which Python's integers do not have.
        rng = random.Random(7)
        for _ in range(300):
            alphabet = rng.choice(["ab", "abc", "abcdefgh .,"])
            a = "".join(rng.choice(alphabet) for _ in range(rng.randrange(0, 150)))
            b = "".join(rng.choice(alphabet) for _ in range(rng.randrange(0, 150)))
            self.assertEqual(score.distance(a, b), plain_distance(a, b), (a, b))


class Command(unittest.TestCase):
    def test_scores_a_directory_of_pages(self):
        # Two pages and an engine that prints a fixed text for either: one edit on the
        # English page (of 11 characters), none on the Russian one (4): 1 of 15 in all.
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "pages.tsv"), "w", encoding="utf-8") as f:
                f.write("name\tlang\tfont\tsize\tdpi\tdegrade\n")
                f.write("eng-a\teng\tF\t10\t300\tclean\nrus-b\trus\tF\t10\t300\tclean\n")
            for name, truth in (("eng-a", "hello\nworld"), ("rus-b", "ёлка")):
                with open(os.path.join(d, name + ".gt.txt"), "w", encoding="utf-8") as f:
                    f.write(truth + "\n")
            engine = os.path.join(d, "engine.sh")
            with open(engine, "w") as f:
                f.write('#!/bin/sh\n[ "$2" = eng ] && echo "Hello  world" || echo "елка"\n')
            os.chmod(engine, 0o755)
            out = subprocess.run([sys.executable, score.__file__, d, "kelvadra:" + engine],
                                 capture_output=True, text=True, check=True).stdout
        rows = [line.split() for line in out.splitlines() if line]
        self.assertEqual([r[1] for r in rows[:2]], ["eng-a", "rus-b"])
        self.assertEqual([r[3] for r in rows[:2]], ["9.09%", "0.00%"])
        self.assertEqual(rows[0][5], "0.00%")  # without case
        total = rows[-1]
        self.assertEqual(total[0], "TOTAL")
        self.assertEqual((total[3], total[5], total[7]), ("2", "6.67%", "0.00%"))


if __name__ == "__main__":
    unittest.main()

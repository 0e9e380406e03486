"""The plugin's choice of kelvadra-ocr's language from OCRmyPDF's -l, which OCRmyPDF keeps as
a set: the order comes from the command line.

usage: /usr/bin/python3 ocrmypdf_languages_test.py PLUGIN_DIR   (integrations/ocrmypdf)
Exits 77 without OCRmyPDF.
"""
import sys
import unittest
from argparse import Namespace
from unittest import mock

try:
    import ocrmypdf  # noqa: F401
except ImportError:
    print("SKIPPED: no OCRmyPDF for this python")
    sys.exit(77)
sys.path.insert(0, sys.argv.pop(1))
import kelvadra_ocrmypdf as plugin  # noqa: E402
from ocrmypdf.exceptions import BadArgsError  # noqa: E402


def langs(text):
    return set(text.split("+")) if text else set()


class ChooseLanguage(unittest.TestCase):
    def test_the_first_language_it_reads_in_the_order_typed(self):
        cases = [
            # command line                                  OCRmyPDF's set   chosen
            (["-l", "rus", "in.pdf", "out.pdf"], "rus", "rus"),
            (["--language", "eng", "in.pdf", "out.pdf"], "eng", "eng"),
            (["-l", "rus+eng", "in.pdf", "out.pdf"], "rus+eng", "rus"),
            (["-l", "eng+rus", "in.pdf", "out.pdf"], "eng+rus", "eng"),
            (["-l", "deu+rus+eng", "in.pdf", "out.pdf"], "deu+rus+eng", "rus"),
            (["-leng", "-l", "rus", "in.pdf", "out.pdf"], "eng+rus", "eng"),
            (["--language=rus", "--language=eng", "a", "b"], "rus+eng", "rus"),
            (["in.pdf", "out.pdf"], "", "eng"),  # OCRmyPDF's own default
            ([], "rus", "rus"),  # called through the API: no command line to read
        ]
        for argv, asked, chosen in cases:
            with self.subTest(argv=argv), mock.patch.object(sys, "argv", ["ocrmypdf"] + argv):
                self.assertEqual(plugin.choose_language(Namespace(languages=langs(asked))), chosen)

    def test_a_list_without_a_language_it_reads_is_refused(self):
        with mock.patch.object(sys, "argv", ["ocrmypdf", "-l", "deu+fra", "a", "b"]):
            with self.assertRaisesRegex(BadArgsError, "English .* and Russian .* only, not: deu\\+fra"):
                plugin.choose_language(Namespace(languages={"deu", "fra"}))

    def test_the_languages_reported_let_through_the_others_named_beside_one_it_reads(self):
        engine = plugin.KelvadraOcrEngine
        self.assertEqual(engine.languages(Namespace(languages={"deu", "eng"})), {"deu", "eng", "rus"})
        self.assertEqual(engine.languages(Namespace(languages={"deu"})), {"eng", "rus"})


if __name__ == "__main__":
    unittest.main()

"""An OCR engine for OCRmyPDF that reads each page with kelvadra-ocr.

Used as ``ocrmypdf --plugin kelvadra_ocrmypdf -l rus in.pdf out.pdf``. OCRmyPDF hands the
engine one page image at a time; the engine runs ``kelvadra-ocr --format hocr`` on it and
gives back the hOCR (the ``hocr`` PDF renderer) or a page of invisible text made from that
hOCR (``sandwich``, the default here; textpdf.py), whose text is kept as Unicode so that
Russian can be searched and copied as well as English.

The plugin is not registered as an entry point: installing it changes nothing until
``--plugin kelvadra_ocrmypdf`` is given.
"""

from __future__ import annotations

import logging
import os
import shutil
import subprocess
import sys
from functools import lru_cache
from pathlib import Path
from xml.etree import ElementTree

from ocrmypdf import hookimpl
from ocrmypdf.exceptions import BadArgsError, MissingDependencyError, SubprocessOutputError
from ocrmypdf.pluginspec import OcrEngine, OrientationConfidence

from .textpdf import write_text_pdf

__version__ = "1.0.0"

log = logging.getLogger(__name__)

# OCRmyPDF's language names (ISO 639-2, as tesseract names its data) and kelvadra-ocr's.
LANGUAGES = {"eng": "eng", "rus": "rus"}

# The program check_options settled on, for version(), which OCRmyPDF asks without options.
_program = None


@hookimpl
def add_options(parser):
    group = parser.add_argument_group("Kelvadra", "The kelvadra-ocr engine")
    group.add_argument(
        "--kelvadra-ocr",
        metavar="PROGRAM",
        default=os.environ.get("KELVADRA_OCR", "kelvadra-ocr"),
        help="the kelvadra-ocr program to run (default: $KELVADRA_OCR, else kelvadra-ocr "
        "on PATH)",
    )
    group.add_argument(
        "--kelvadra-trees",
        metavar="DIR",
        help="the directory holding eng.trr and rus.trr (default: where kelvadra-ocr "
        "finds them)",
    )
    group.add_argument(
        "--kelvadra-timeout",
        type=float,
        default=180.0,
        metavar="SECONDS",
        help="give up on a page after this long (default 180)",
    )


def _requested_order(options) -> list[str]:
    """The languages asked for, in the order given on the command line where it shows.

    OCRmyPDF keeps -l as a set; the command line still has the order in which they were
    named, which is what "the first we know" means to the person who typed it.
    """
    asked = set(options.languages or ())
    ordered: list[str] = []
    args = sys.argv[1:]
    for i, arg in enumerate(args):
        value = None
        if arg in ("-l", "--language") and i + 1 < len(args):
            value = args[i + 1]
        elif arg.startswith("--language="):
            value = arg.split("=", 1)[1]
        elif arg.startswith("-l") and len(arg) > 2 and not arg.startswith("--"):
            value = arg[2:]
        if value:
            ordered += [v for v in value.split("+") if v in asked and v not in ordered]
    ordered += sorted(asked - set(ordered))
    return ordered


def choose_language(options) -> str:
    """kelvadra-ocr's language for OCRmyPDF's -l: the first of those asked for that it
    reads (English when none was asked for, as OCRmyPDF itself assumes); BadArgsError when
    it reads none of them."""
    asked = _requested_order(options) or ["eng"]
    known = [lang for lang in asked if lang in LANGUAGES]
    if not known:
        raise BadArgsError(
            "kelvadra-ocr reads English (-l eng) and Russian (-l rus) pages only, not: "
            + "+".join(asked)
        )
    if len(asked) > 1:
        others = [lang for lang in asked if lang != known[0]]
        log.warning(
            "kelvadra-ocr reads one language a page: the pages are read as %s (not %s)",
            known[0],
            "+".join(others),
        )
    return LANGUAGES[known[0]]


@lru_cache(maxsize=None)
def _version_of(program: str) -> str:
    try:
        done = subprocess.run(
            [program, "--version"], capture_output=True, text=True, timeout=60, check=False
        )
    except OSError as e:
        raise MissingDependencyError(
            f"cannot run kelvadra-ocr ({program}): {e.strerror}; install the kelvadra-ocr "
            "package or give its path with --kelvadra-ocr"
        ) from e
    words = done.stdout.split()
    if done.returncode != 0 or len(words) != 2 or words[0] != "kelvadra-ocr":
        raise MissingDependencyError(
            f"{program} --version did not answer as kelvadra-ocr does: "
            + (done.stderr or done.stdout).strip()
        )
    return words[1]


@hookimpl
def check_options(options):
    program = options.kelvadra_ocr
    if os.sep not in program and shutil.which(program) is None:
        raise MissingDependencyError(
            f"cannot find {program} on PATH; install the kelvadra-ocr package or give its "
            "path with --kelvadra-ocr"
        )
    _version_of(program)
    global _program
    _program = program
    options.kelvadra_language = choose_language(options)
    # OCRmyPDF's hOCR renderer sets the text in Helvetica, which has no Cyrillic letters;
    # the sandwich renderer takes our own text page, which keeps any script.
    if options.pdf_renderer == "auto":
        options.pdf_renderer = "sandwich"
    if options.pdf_renderer.startswith("hocr") and options.kelvadra_language == "rus":
        log.warning(
            "with --pdf-renderer %s the Russian text cannot be copied from the PDF; "
            "--pdf-renderer sandwich (the default) keeps it",
            options.pdf_renderer,
        )
    if options.kelvadra_trees and not Path(options.kelvadra_trees).is_dir():
        raise BadArgsError(f"--kelvadra-trees: no directory {options.kelvadra_trees}")


def run_kelvadra_ocr(input_file: Path, output_hocr: Path, options) -> None:
    """Writes the hOCR of the page image input_file to output_hocr; kelvadra-ocr's own
    message, when it fails, is passed on in SubprocessOutputError."""
    command = [options.kelvadra_ocr, "--format", "hocr", "-j", "1"]
    command += ["-l", options.kelvadra_language]
    if options.kelvadra_trees:
        command += ["--trees", os.fspath(options.kelvadra_trees)]
    command += ["-o", os.fspath(output_hocr), "--", os.fspath(input_file)]
    log.debug("running %s", " ".join(command))
    try:
        done = subprocess.run(
            command,
            capture_output=True,
            text=True,
            timeout=options.kelvadra_timeout,
            check=False,
        )
    except subprocess.TimeoutExpired as e:
        raise SubprocessOutputError(
            f"kelvadra-ocr did not finish {input_file.name} in {options.kelvadra_timeout:g} s"
        ) from e
    if done.returncode != 0:
        message = done.stderr.strip() or f"status {done.returncode}"
        raise SubprocessOutputError(f"kelvadra-ocr failed on a page: {message}")


def text_of_hocr(hocr: Path) -> str:
    """The plain text of an hOCR page: its words, a space between them, a line each line
    and a blank line between blocks (the sidecar file OCRmyPDF gathers)."""
    root = ElementTree.parse(os.fspath(hocr)).getroot()
    areas = [e for e in root.iter() if e.get("class") == "ocr_carea"] or [root]
    blocks = []
    for area in areas:
        lines = []
        for line in area.iter():
            if line.get("class") != "ocr_line":
                continue
            words = ["".join(w.itertext()).strip() for w in line.iter()
                     if w.get("class") == "ocrx_word"]
            lines.append(" ".join(w for w in words if w))
        blocks.append("\n".join(lines))
    return "\n\n".join(b for b in blocks if b) + "\n"


def _image_dpi(input_file: Path) -> float:
    from PIL import Image

    with Image.open(input_file) as im:
        dpi = im.info.get("dpi")
    if not dpi or not dpi[0]:
        raise SubprocessOutputError(f"the page image {input_file.name} has no resolution")
    return float(dpi[0])


class KelvadraOcrEngine(OcrEngine):
    """kelvadra-ocr behind OCRmyPDF's engine interface."""

    @staticmethod
    def version():
        return _version_of(_program or os.environ.get("KELVADRA_OCR", "kelvadra-ocr"))

    @staticmethod
    def creator_tag(options):
        return f"kelvadra-ocr {_version_of(options.kelvadra_ocr)}"

    def __str__(self):
        try:
            return f"kelvadra-ocr {self.version()}"
        except MissingDependencyError:
            return "kelvadra-ocr"

    @staticmethod
    def languages(options):
        # OCRmyPDF refuses a language missing from this set before the engine is asked; the
        # others named beside one we read are let through here and left out by
        # choose_language, which has already said so.
        asked = set(options.languages or ())
        if asked & set(LANGUAGES):
            return set(LANGUAGES) | asked
        return set(LANGUAGES)

    @staticmethod
    def get_orientation(input_file, options):
        # kelvadra-ocr does not tell the page's orientation: "not confident" keeps it.
        return OrientationConfidence(angle=0, confidence=0.0)

    @staticmethod
    def get_deskew(input_file, options):
        # The recognition corrects a slanted page itself and gives the boxes as scanned.
        return 0.0

    @staticmethod
    def generate_hocr(input_file, output_hocr, output_text, options):
        run_kelvadra_ocr(Path(input_file), Path(output_hocr), options)
        Path(output_text).write_text(text_of_hocr(Path(output_hocr)), encoding="utf-8")

    @staticmethod
    def generate_pdf(input_file, output_pdf, output_text, options):
        hocr = Path(output_pdf).with_suffix(".hocr")
        run_kelvadra_ocr(Path(input_file), hocr, options)
        Path(output_text).write_text(text_of_hocr(hocr), encoding="utf-8")
        # The page's size comes from the hOCR page's box (the image's pixels) at the
        # image's resolution, as OCRmyPDF expects of this page.
        write_text_pdf(hocr, _image_dpi(Path(input_file)), Path(output_pdf))


@hookimpl
def get_ocr_engine():
    return KelvadraOcrEngine()

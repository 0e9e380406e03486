// The batch command's formats with positions: hOCR, ALTO and TSV, made from the records of a
// page's lines (recognition/line_record.h). A document is its head, each page in turn, and
// its tail; every page is made on its own (in the worker that read it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "options.h"
#include "recognition/line_record.h"

// One page's lines as the run recorded them, in the order of its text, and its pictures.
struct PageLines {
  std::vector<LineRecord> lines;
  std::vector<PageBox> pictures;  // in the run's pixels, top to bottom
  int32_t width = 0;              // the page the run read, in its pixels
  int32_t height = 0;
  int scale = 1;  // input-image pixels per run pixel, in each direction
};

// A word of a line: its text (UTF-8, and as the run wrote it, code page 866: the bytes of
// the line's text from `from` on), its box in input-image pixels and its confidence 0..100.
struct Word {
  std::string text;
  std::string raw;
  size_t from = 0;
  PageBox box;
  int conf = -1;
};

// A line's words, split at the spaces the run wrote: a word's box holds the boxes of the
// glyphs its characters were written for, and of any glyph between them or written as
// nothing after them (a mark that merged with the one before). Its confidence is the share
// of those glyphs (specks read as nothing aside) that the tree read as a final character
// that was written unchanged. Boxes are scaled by scale.
std::vector<Word> words_of(const LineRecord& line, int scale);

// The box of character c of word, a word of line: its glyph's, scaled by scale; the word's
// own for a character written for no glyph.
PageBox char_box(const LineRecord& line, const Word& word, size_t c, int scale);

// The document's head; image names its one page, or is empty when there are several. trees:
// the names of the trees a page may be read with when the shelf is in use (--trees auto or
// book, --tree NAME), else empty; ALTO describes one processing step for each, numbered
// from 1 in this order.
std::string document_head(Format format, const std::string& image,
                          const std::vector<std::string>& trees = {});
// The page numbered number (from 1) of the document, image its name, lang "eng" or "rus".
// tree: the name of the tree the page was read with and its number among the head's trees,
// or empty and 0 for the default tree; hOCR writes it as the page's x_tree, ALTO as the
// page's processing step.
std::string document_page(Format format, const PageLines& page, size_t number,
                          const std::string& image, const std::string& lang,
                          const std::string& tree = {}, size_t tree_number = 0);
std::string document_tail(Format format);

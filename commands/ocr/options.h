// The batch command's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bilevel.h"
#include "page_list.h"
#include "recognition/text_order.h"

enum class Layout { kPlain, kPage };
// txt: the text alone; the others give where each word stands.
enum class Format { kTxt, kHocr, kAlto, kTsv };
// Broken strokes: read as they stand (off), mended by one way (bridge, fill), or a page that
// reads poorly read again each way and the reading with most letters in known words kept.
enum class Mend { kOff, kAuto, kBridge, kFill };

struct Options {
  int16_t language = 1;  // 0 Russian, 1 English, as the program numbers them
  bool utf8 = true;
  Layout layout = Layout::kPlain;
  Format format = Format::kTxt;
  std::string out;                 // empty or "-": standard output
  std::string trees;               // empty: searched for
  int jobs = 0;                    // 0: one a CPU the process may run on
  std::vector<std::string> pages;  // "-" is standard input, "@LIST" a list file
  // Pages and their images.
  Threshold threshold = Threshold::kAuto;
  std::vector<PageRange> page_ranges;  // --pages; empty: every image
  // The order of a page's lines: column by column (default), or as they are read (rows).
  TextOrder order = TextOrder::Columns;
  // The shelf of trees: --trees auto chooses a tree for each page, --trees book one for all
  // the pages by the first few, --tree NAME takes the one named ("general" or a shelf
  // folder's name); -v tells which each page was read with.
  bool choose_tree = false;
  bool book = false;
  std::string tree;
  // Words not in the language's word list (eng.words, rus.words beside the trees) are read
  // again with other groupings of their glyphs; --no-words reads them as the tree reads
  // their glyphs.
  bool words = true;
  bool verbose = false;
  // Broken strokes.
  Mend mend = Mend::kOff;
};

inline constexpr int kParsedRun = 0;    // go on with the pages
inline constexpr int kParsedDone = -1;  // --help or --version was answered; exit 0

// Parses argv into *options; kParsedRun, kParsedDone, or the exit status of a usage error
// (2, with the message and a pointer to --help on stderr).
int parse_options(int argc, char** argv, Options* options);

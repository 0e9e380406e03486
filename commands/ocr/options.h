// The batch command's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recognition/text_order.h"

enum class Layout { kPlain, kPage };

struct Options {
  int16_t language = 1;  // 0 Russian, 1 English, as the program numbers them
  bool utf8 = true;
  Layout layout = Layout::kPlain;
  std::string out;                 // empty or "-": standard output
  std::string trees;               // empty: searched for
  int jobs = 0;                    // 0: one a core
  std::vector<std::string> pages;  // "-" is standard input
  // The order of a page's lines: column by column (default), or as they are read (rows).
  TextOrder order = TextOrder::Columns;
};

inline constexpr int kParsedRun = 0;    // go on with the pages
inline constexpr int kParsedDone = -1;  // --help or --version was answered; exit 0

// Parses argv into *options; kParsedRun, kParsedDone, or the exit status of a usage error
// (2, with the message and the usage on stderr).
int parse_options(int argc, char** argv, Options* options);

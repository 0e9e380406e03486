// The batch command's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Layout { kPlain, kPage };

struct Options {
  int16_t language = 1;  // 0 Russian, 1 English, as the program numbers them
  bool utf8 = true;
  Layout layout = Layout::kPlain;
  std::string out;                 // empty or "-": standard output
  std::string trees;               // empty: searched for
  int jobs = 0;                    // 0: one a core
  std::vector<std::string> pages;  // "-" is standard input
  // The shelf of trees: --trees auto chooses a tree for each page, --trees book one for all
  // the pages by the first few, --tree NAME takes the one named ("general" or a shelf
  // folder's name); -v tells which each page was read with.
  bool choose_tree = false;
  bool book = false;
  std::string tree;
  bool verbose = false;
};

inline constexpr int kParsedRun = 0;    // go on with the pages
inline constexpr int kParsedDone = -1;  // --help or --version was answered; exit 0

// Parses argv into *options; kParsedRun, kParsedDone, or the exit status of a usage error
// (2, with the message and the usage on stderr).
int parse_options(int argc, char** argv, Options* options);

// One page through the program's own recognition run, watched by nothing: no screen is set up
// and no key is polled.
#pragma once

#include <cstdint>
#include <string>

class LineSink;
#include "recognition/text_order.h"

struct PageOutcome {
  bool recognised = false;   // the run ended normally (result 90)
  int16_t code = 0;          // what failed: the result of the failing step
  bool tree_failed = false;  // the failure was the tree's, not the page's
  std::string message;       // the program's message for a failure; empty when recognised
  std::string text;          // what the run wrote into its output file, code page 866
};

// Recognises the page at page_path (absolute, or relative to the current directory) in
// language (0 Russian, 1 English). The run reads its tree from the current directory and
// writes into run_file, a descriptor open for reading and writing whose file it empties
// first; the descriptor stays open. order: the order of the lines in the text. With lines,
// the record of each line written goes there.
PageOutcome recognise_page(const std::string& page_path, int16_t language, int run_file,
                           TextOrder order = TextOrder::Rows, LineSink* lines = nullptr);
// The same, writing into the file at run_output, created or emptied (and left in place).
PageOutcome recognise_page(const std::string& page_path, int16_t language,
                           const std::string& run_output);

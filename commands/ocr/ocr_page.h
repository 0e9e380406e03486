// One page through the program's own recognition run, watched by nothing: no screen is set up
// and no key is polled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recognition/mend_strokes.h"
#include "recognition/text_order.h"

class KnownWords;
class LineSink;

struct PageOutcome {
  bool recognised = false;   // the run ended normally (result 90)
  int16_t code = 0;          // what failed: the result of the failing step
  bool tree_failed = false;  // the failure was the tree's, not the page's
  std::string message;       // the program's message for a failure; empty when recognised
  std::string text;          // what the run wrote into its output file, code page 866
};

// Recognises the page at page_path (absolute, or relative to the current directory) in
// language (0 Russian, 1 English). The run reads its tree from tree_file, or with none from
// the language's file in the current directory, and writes into run_file, a descriptor open
// for reading and writing whose file it empties first; the descriptor stays open. order: the
// order of the lines in the text. With lines, the record of each line written goes there.
// With words (the language's list, which must outlive the call), words it does not hold are
// read again with other groupings of their glyphs.
PageOutcome recognise_page(const std::string& page_path, int16_t language, int run_file,
                           const char* tree_file = nullptr, TextOrder order = TextOrder::Rows,
                           LineSink* lines = nullptr, StrokeMending mending = StrokeMending::Off,
                           const KnownWords* words = nullptr);
// The same, writing into the file at run_output, created or emptied (and left in place).
PageOutcome recognise_page(const std::string& page_path, int16_t language,
                           const std::string& run_output);

// The top of a page: its rows from just above the first row with ink down to the end of its
// first few text lines, at most RING_ROWS rows; 1 bits for ink. line_ends: for each run of
// rows with ink, in order, the row after it (the blank row that ends it, or the top's last
// row for the last run), so that rows 0..line_ends[k] hold the first k + 1 runs.
struct PageTop {
  std::vector<std::vector<uint8_t>> rows;
  std::vector<int16_t> line_ends;
  int16_t bytes_per_line = 0;
  // The top was ended at its least inked row, RING_ROWS rows from the first ink, before the
  // lines wanted parted, with ink among the rows looked at: the page's text goes on below.
  bool cut = false;
};

// The top of the page at page_path: the rows down to the blank row after its `lines`-th run
// of rows with ink, or, where the runs do not part so soon (specks between the lines), to the
// row with the least ink near the end of the RING_ROWS rows from the first ink. Empty when the
// page cannot be read or has no ink.
PageTop read_page_top(const std::string& page_path, int lines);

// Whether the top's lines run at a slant the run would straighten (measure_skew on the top's
// rows finds a drop), and if so the top rebuilt as the run rebuilds a slanted page's rows,
// so that its lines run level: blank rows above its first ink cut to one, at most RING_ROWS
// rows, line_ends found again, a last line the top's end cuts through left out. The top is
// left as it stands when it is level.
bool straighten_top(PageTop* top);

// What the rows from..to - 1 of top read as with the tree in tree_file, as one band, the last
// of its page: code page 866 with CR LF line ends; empty when the tree cannot be read or
// the rows are none.
std::string read_rows(const PageTop& top, int16_t language, const std::string& tree_file,
                      size_t from = 0, size_t to = SIZE_MAX);

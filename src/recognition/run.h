// One recognition run: a page, its language, the tree, the output file and what shows the
// run's progress in one request; the run's result in one outcome.
#pragma once

#include <cstdint>

#include "classify/classify_state.h"
#include "recognition/line_record.h"
#include "recognition/mend_strokes.h"
#include "recognition/run_view.h"
#include "recognition/text_order.h"

// A page already decoded in memory: `count` rows (at most RING_ROWS) of bytes_per_line
// bytes, 1 bits for ink. The run reads it as one band, the last of its page, as it stands
// (no slant correction); it may write into the rows.
struct RunRows {
  uint8_t* const* rows = nullptr;
  int16_t count = 0;
  int16_t bytes_per_line = 0;
};

struct RunRequest {
  // The page: the PCX file open in Head (InfoPcx succeeded, Head.handle != -1), left open;
  // or, when set, rows in memory.
  const RunRows* rows = nullptr;
  TextLanguage language = TextLanguage::English;
  // The tree file; null: the language's file ("eng.trr", "rus.trr") in the current
  // directory. With without_tree no tree is loaded and every glyph reads as nothing: the
  // run cuts the page into lines and glyphs only.
  const char* tree_file = nullptr;
  bool without_tree = false;
  // The output text file (at most 81 characters); null for a run without one (rows only).
  const char* output = nullptr;
  // Shows the run's progress; null: a QuietView.
  RunView* view = nullptr;
  // Receives the record of each line as it is written (where its glyphs stand on the page);
  // null: no records are made.
  LineSink* lines = nullptr;
  // The word list of the page's language (known_words.h), owned by the caller: a word read
  // as none of its words is read again with other groupings of its glyphs
  // (word_regroup.h). Null: words are read as the tree reads their glyphs.
  const KnownWords* words = nullptr;
  // The order of the text: rows (as the lines are read, the program's) or columns (each
  // column top to bottom, written when the page ends or the run stops).
  TextOrder order = TextOrder::Rows;
  // How broken strokes are mended in each band before it is cut (mend_strokes.h); Off: the
  // rows are read as decoded.
  StrokeMending mending = StrokeMending::Off;
};

struct RunOutcome {
  // The run's result code (RUN_DONE, RUN_CANCELLED ...).
  int16_t code = 0;
  // What loading the tree returned: 0 when it loaded, else the loader's code.
  int16_t tree = 0;
  // Some text did not reach the output file (a full disk); what came before is there.
  bool write_failed = false;
};

// Runs one page. The tree, the page model and the output file are released and closed
// before it returns.
RunOutcome run_page(const RunRequest& request);

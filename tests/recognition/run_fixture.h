// Runs the recognition of a test page the way the " Start " command does, on the headless
// emulated PC: page and tree in a temporary directory, the run's output file read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pcx_fixture.h"
#include "support/trr_writer.h"

// Bars of ink standing on one text line: count glyphs of width x height, gap columns apart.
void draw_glyphs(Bitmap& page, int x, int top, int count, int width, int height, int gap);

// A tree that emits `code` (final, width-reliable) for every glyph, '?' at the reject node.
std::vector<trr::Record> every_glyph_tree(uint8_t code = 'x');

struct RunResult {
  int16_t code = -100;             // recognition_exe's result; InfoPcx's when it failed
  std::string text;                // the output file afterwards
  std::vector<uint32_t> adresses;  // the page address array after the run
  bool write_failed = false;       // OutputWriteFailed after the run
  int16_t view_top = 0;            // the page view's top row after the run
};

struct RunOptions {
  int16_t layout = 1;          // LAYOUT_ASCII
  int16_t language = 1;        // English
  std::string output;          // output file path; default: out.txt in the directory
  std::string keep_text;       // text the output file holds before the run (Add)
  std::vector<uint16_t> keys;  // key words waiting when the run starts
};

class RunFixture {
 public:
  RunFixture();
  ~RunFixture();
  RunFixture(const RunFixture&) = delete;
  RunFixture& operator=(const RunFixture&) = delete;

  // Writes the English tree ("eng.trr") of the run.
  void tree(const std::vector<trr::Record>& records);
  RunResult run(const std::vector<uint8_t>& pcx, const RunOptions& options = {}) {
    write_page(pcx);
    return run_page(options);
  }
  // The page the next run_page reads, page.pcx in the directory.
  void write_page(const std::vector<uint8_t>& pcx);
  // Runs on the page written last.
  RunResult run_page(const RunOptions& options = {});
  RunResult run(const Bitmap& page, const RunOptions& options = {}) {
    return run(pcx_file(page), options);
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string old_cwd_;
};

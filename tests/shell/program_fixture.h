// The whole program on the headless PC: a temporary directory as drive D:, the program's
// trees on the data search path, a script of keys and clicks, and what the screen and the
// files say afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pcx_fixture.h"

// Script steps of the common walks through the program.
namespace steps {
// Closes a message box with Enter.
std::string dismiss();
// Time for a recognition run: the run looks for Esc between bands, and each look takes one
// step of the script (a key there would be read and dropped).
std::string during_run();
// Closes the About window.
std::string close_about();
// From the menu bar with " File " highlighted: " File ", then item n (0 " Load .PCX ",
// 1 " Load .TXT ", 2 " Exit ").
std::string file_item(int n);
// In the file dialog: replaces the path field's text by path and confirms it with Enter.
std::string type_path(const std::string& path);
// In the file dialog: Tab to "   Ok   " and Enter.
std::string ok();
// " File " > " Load .PCX " > path typed > OK, from the bar with " File " highlighted.
std::string load_pcx(const std::string& path);
// From the bar with " File " highlighted: Right n times, Enter.
std::string bar_item(int n);
// A key or a click, then the wait of one frame.
std::string key(const std::string& name);
std::string click(int x, int y, const char* button = "left");
// A left click held for a frame, as a hand clicks: for the loops that look at the button
// once more after they found the pointer's area.
std::string press(int x, int y);
}  // namespace steps

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the program with script, D: over the test directory and the current drive D:.
  // before runs after the PC's power-on and the drive mapping, before the program starts.
  // Returns the program's status (0 also when the script ran out while it waited).
  int run(const std::string& script, const std::function<void()>& before = {});

  // Puts the program's state back as at load time: a run cut short by the end of its script
  // leaves windows defined, the page open and buffers allocated.
  static void reset_program();

  std::string file(const std::string& name) const { return dir_.file(name); }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Copies the bundled sample page into the test directory.
  void copy_sample(const std::string& name) const;

  // The pixel colour of screen (x, y) in the image pane's black-on-white reading: true ink.
  static bool pane_ink(int x, int y);
  // Whether the image pane at (pane_x, pane_y), pane_rows rows of 576 pixels, shows the
  // page from row top and byte column left.
  static ::testing::AssertionResult pane_shows(const Bitmap& page, int pane_y, int pane_rows,
                                               int top, int left);

  TempDir dir_;
};

// A page of ink boxes that differ from row to row and column to column, so that any shift
// of the view shows.
Bitmap patterned_page(uint16_t bytes_per_line, uint16_t rows);

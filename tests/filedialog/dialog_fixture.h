// Test support for the file dialog on the headless PC: a temporary tree of host directories
// mapped as DOS drives (D: the start drive, C: a second hard disk, A: and B: empty diskette
// drives), the program's static screen in the 640 x 350 mode, and the screen read back from
// snapshots the script takes while a box is open.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates an empty file / a directory (and the directories above it) under the tree's
  // root; paths use '/' ("d/SCANS/S1.PCX").
  void make_file(const std::string& relative);
  void make_dir(const std::string& relative);
  std::string host(const std::string& relative) const { return root_ + "/" + relative; }

  // Powers the PC up afresh with `script`, maps C: to c/, D: to d/ (current: D:\) and
  // defines the screen; `diskettes` drives in the equipment word.
  void start(const std::string& script, int diskettes = 2);
  // Runs body as the PC's program; false when the run ended before body returned.
  bool run(const std::function<void()>& body);
  // read_file_name(path, ext) under the script; -99 when the run ended inside the dialog.
  int16_t run_dialog(char* path, const char* ext);

  // A snapshot file for the script's "snapshot" step.
  std::string snapshot_path(const std::string& name) const;
  // Loads a snapshot into the planes, so that screen_text_at / screen_shows read it.
  void load_snapshot(const std::string& path);
  // Whether the snapshot shows text (loads it into the planes).
  bool snapshot_shows(const std::string& path, const std::string& text);

  std::string root_;
};

// Screen positions of the dialog, for the scripts' clicks.
inline constexpr int kLineX = 300;
// The list's lines are 17 pixels apart: 14 of text, a separator line and a pixel each side.
inline int line_top(int line) {  // text top of list line 0..6
  return 137 + 17 * line;
}
inline int line_y(int line) {  // middle of list line 0..6
  return line_top(line) + 7;
}
inline constexpr int kOkX = 445, kOkY = 188;
inline constexpr int kCancelX = 445, kCancelY = 218;
inline constexpr int kFieldX = 260, kFieldY = 120;  // on the field's first character
inline constexpr int kBarX = 377, kBarUpY = 145, kBarDownY = 245;

// "click X Y" for the script.
std::string click(int x, int y);
// A snapshot step, after the pointer is moved off the dialog so that it hides no text.
std::string snap(const std::string& shot);
// Steps that close a message box (after a snapshot of it when shot is given). The box
// empties the keyboard buffer when it opens, so a key must come after one more step.
std::string close_message(const std::string& shot = "");
// The current directory of drive letter as DOS reports it ("" at the root).
std::string cur_dir_of(char letter);

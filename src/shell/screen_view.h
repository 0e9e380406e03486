// The program's view of a recognition run: the decoded rows scroll through the image pane
// of the current layout, the recognised lines through the text pane, and the output-file
// prompt asks before an existing file is written.
#pragma once

#include <cstdint>

#include "recognition/run_view.h"

class ScreenView : public RunView {
 public:
  int16_t open_output(const char* path) override;
  void clear_panes() override;
  void begin_rows() override;
  void show_row(const uint8_t* bits, uint16_t row, uint32_t next_offset, int16_t scroll) override;
  void end_fill() override;
  bool stop_requested() override;
  void show_line(const char* text) override;
  void end_rows() override;

 private:
  void show_vertical_bar();

  bool has_image_pane_ = false;
  int32_t draw_offset_ = 0;  // screen offset of the next row drawn
  int32_t pane_end_ = 0;     // offset just below the pane
};

// What shows a recognition run while it reads a page: the program draws the decoded rows
// into its image pane and the recognised lines into its text pane; the batch command, the
// trainer and the tests watch nothing. The run calls these in the order of its work, and
// never after it returned.
#pragma once

#include <cstdint>

class RunView {
 public:
  virtual ~RunView() = default;

  // Opens the output text file at path for writing before anything is read. Returns a DOS
  // handle (at the end of the file when its text is to be added to, empty otherwise), -1
  // when it cannot be opened or created, -2 when the user chose to give the run up.
  virtual int16_t open_output(const char* path) = 0;
  // The page is about to be read: the panes are cleared.
  virtual void clear_panes() {}
  // The first chunk of the page was read; rows follow.
  virtual void begin_rows() {}
  // Page row `row` was decoded into bits; its data ended at file offset next_offset. When
  // the rows have reached the bottom of the pane, the pane may scroll up by at most
  // `scroll` rows to make room.
  virtual void show_row(const uint8_t* bits, uint16_t row, uint32_t next_offset, int16_t scroll) {}
  // The ring was filled (or the page ended) and a band goes to the band processor.
  virtual void end_fill() {}
  // True when the user asked to stop the run; asked once a band, before it is processed.
  virtual bool stop_requested() { return false; }
  // A recognised line as the text output wrote it (CR LF pairs, the text, a 0; at most
  // 512 bytes), to be shown.
  virtual void show_line(const char* text) {}
  // The run read its whole page (or was stopped) and ends normally.
  virtual void end_rows() {}
};

// Shows nothing; the output file is created, or emptied when it exists.
class QuietView : public RunView {
 public:
  int16_t open_output(const char* path) override;
};

// The order in which a run's lines reach the output: as they are read (rows), or column by
// column, the page's text lines held until the page ends.
#pragma once

#include <cstdint>

enum class TextOrder : int8_t {
  // Each line as soon as it is read: top to bottom by strips, the columns of a strip left
  // to right. The program's order, on screen and in its output file.
  Rows,
  // Each column top to bottom, the columns left to right, a line that spans them (a
  // heading) where it stands; the lines of the page are held, as text, until it ends.
  Columns,
};

// The order of the run in progress; set by the run before the page model is made.
extern TextOrder RunTextOrder;

// Holds one recognised line (a line string as WriteRecString takes it) with the place
// CurrentLine gives it; a line that joins the one before goes on its text after a blank.
void HoldRecString(const char* text);
// Writes the held lines in column order through WriteRecString and forgets them.
void WriteHeldLines();
// Forgets the held lines without writing them.
void ForgetHeldLines();

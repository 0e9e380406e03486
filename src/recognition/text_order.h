// The order in which a run's lines reach the output: as they are read (rows), or column by
// column, the page's text lines held until the page ends.
#pragma once

#include <cstdint>

struct LineRecord;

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
// Writes the held lines in column order through WriteRecString, hands their records (those
// that were passed) to CurrentLines in the same order with their blocks, and forgets them.
void WriteHeldLines();
// Takes the record of the line just written (after HoldRecString or WriteRecString): in
// column order it is held with its line; in rows order it goes to CurrentLines at once, a
// new block begun when the line stands in another column than the line before (or spans
// them where that one did not). Blocks count from 0 in the order of the output; the lines of
// a block follow one another. REQUIRES: CurrentLines set.
void PassLineRecord(LineRecord&& record);
// Forgets the held lines (and the blocks of rows order) without writing them.
void ForgetHeldLines();

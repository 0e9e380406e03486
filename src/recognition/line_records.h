// The records of where a run's lines stand (line_record.h), made as each line is written.
#pragma once

#include <cstdint>

class StrModel;

// Makes the record of the line just recognised and hands it on (PassLineRecord): the
// line_read_hook of a run whose caller asked for records. REQUIRES: CurrentLines set,
// OutBuf, OutString and byteEntry still those of the line, LinePageWidth and LinePageRows
// the page's.
void record_line(StrModel& line);

// Takes a part of a picture that the column work set aside, its first and last column and
// row in the run's rows: the picture_hook of a run whose caller asked for records.
// REQUIRES: LinePageWidth and LinePageRows the page's.
void record_picture(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Hands the page's pictures to CurrentLines, the parts of one picture (that overlap in
// columns, one beginning within a letter height below the other) as one box, top to
// bottom, and forgets them. REQUIRES: CurrentLines set.
void hand_pictures();
// Forgets the pictures taken without handing them on.
void forget_pictures();

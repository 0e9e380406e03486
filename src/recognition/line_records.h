// The records of where a run's lines stand (line_record.h), made as each line is written.
#pragma once

class StrModel;

// Makes the record of the line just recognised and hands it to CurrentLines: the
// line_read_hook of a run whose caller asked for records. REQUIRES: CurrentLines set,
// OutBuf, OutString and byteEntry still those of the line, LinePageWidth and LinePageRows
// the page's.
void record_line(StrModel& line);

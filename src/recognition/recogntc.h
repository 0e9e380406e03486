// The recognition run driver: its result codes, the image description record and the
// output text file of the run in progress.
#pragma once

#include <cstdint>

#include "model/band.h"
#include "recognition/mend_strokes.h"
#include "recognition/somepcx.h"

// Buffers requested for the ring: one more than the ring uses.
inline constexpr int16_t RING_BUFFERS = 175;
// Size of the buffer of compressed image data read from the file at a time.
inline constexpr int32_t CHUNK_SIZE = 16000;

// The image open in the viewer (handle -1 when none).
extern PcxInfo Head;
// DOS handle of the output text file of the run; -1 when none is open.
extern int16_t AsciiFile;
// What InitAll returned in the last run: 0 when the tree loaded, otherwise the loader's
// result (a run that ends with RUN_READ_ERROR failed on its tree or on its page).
extern int16_t InitResult;

// Widest row the run recognises: 8 x 4095 pixels is the widest band a 16-bit width holds.
inline constexpr uint16_t MAX_RUN_BYTES_PER_LINE = 4095;

// Result codes of recognition_exe.
inline constexpr int16_t RUN_CANCELLED = 0;
inline constexpr int16_t RUN_NO_MEMORY = 1;
inline constexpr int16_t RUN_READ_ERROR = 2;
inline constexpr int16_t RUN_NO_TREE = 3;
inline constexpr int16_t RUN_NO_OUTPUT = 4;
inline constexpr int16_t RUN_NOT_ONE_PLANE = 5;
inline constexpr int16_t RUN_DONE = 90;
inline constexpr int16_t RUN_STALLED = 91;

// The run in progress: what shows it, its output file's path, its tree file (null: the
// language's tree in the current directory). Set by run_page for recognition_exe.
class RunView;
extern RunView* CurrentView;
extern const char* CurrentOutput;
extern const char* CurrentTree;
// Where the run hands each line's record (line_record.h); null when no one asked. The page's
// slant reading while recognition_exe reads one (null: the page is read as it stands).
class LineSink;
class SlantReading;
extern LineSink* CurrentLines;
extern const SlantReading* CurrentSlant;
// How the run mends broken strokes in each band before cutting it (mend_strokes.h); Off
// outside a run.
extern StrokeMending RunMending;
// The page's width in pixels and its rows, which the records' boxes stay within.
extern int32_t LinePageWidth;
extern int32_t LinePageRows;

// One recognition pass over the page open in Head into the output file CurrentOutput, shown
// through CurrentView; returns one of the codes above. REQUIRES: Head.handle != -1, CurrentView
// set, RunLanguage the page's language. The caller calls CloseAll() afterwards and closes
// AsciiFile when it is not -1; run_page does both.
int16_t recognition_exe();

// The run's result when InitAll failed with init_result: no tree, no memory, or a read error.
int16_t tree_failure_code(int16_t init_result);

// Allocates the pointer array of count rows and count zero-filled buffers of size bytes, in
// slot order, stopping at the first that fails. Returns 0 when the array cannot be had,
// count - 1 when every buffer was allocated, else the number of buffers allocated.
int16_t mem_alloc(int16_t count, uint16_t size);
// Frees the first count row buffers and then the pointer array.
void MemoryFree(int16_t count);

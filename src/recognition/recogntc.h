// State of one recognition run: the band of decoded image rows handed from the driver to the
// band processor, the image description record and the output text file.
#pragma once

#include <cstdint>

#include "recognition/somepcx.h"

// Slots of the row ring; a band never holds more rows than this.
inline constexpr int16_t RING_ROWS = 174;
// Buffers requested for the ring: one more than the ring uses.
inline constexpr int16_t RING_BUFFERS = 175;
// Size of the buffer of compressed image data read from the file at a time.
inline constexpr int32_t CHUNK_SIZE = 16000;

// The band: RowPtrs[k] is the decoded row of page row Base + k, LenStrGood bytes, most
// significant bit leftmost, 1 bits for ink. Entries FirstEmptyStr and above are stale.
extern uint8_t* RowPtrs[RING_ROWS];
// Rows in the band (set by the driver before each band).
extern int16_t FirstEmptyStr;
// 0 on entry to the band processor; on return the number of leading band rows finished with.
extern int16_t FirstFullStr;
// Page row of RowPtrs[0]; 0 at the start of a run, advanced by FirstFullStr after each band.
extern int16_t Base;
// Bytes per image row during the run; the band is 8 x LenStrGood pixels wide.
extern int16_t LenStrGood;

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

// One recognition pass over the open image (Head.handle != -1) into the file named by
// ascii_file_name; returns one of the codes above. The caller calls CloseAll() afterwards
// and closes AsciiFile when it is not -1.
int16_t recognition_exe();

// Allocates the pointer array of count rows and count zero-filled buffers of size bytes, in
// slot order, stopping at the first that fails. Returns 0 when the array cannot be had,
// count - 1 when every buffer was allocated, else the number of buffers allocated.
int16_t mem_alloc(int16_t count, uint16_t size);
// Frees the first count row buffers and then the pointer array.
void MemoryFree(int16_t count);

// Appends one recognised line (CR LF pairs, text, terminating 0; at most 512 bytes) to
// AsciiFile and shows it at the bottom of the text pane.
void WriteRecString(const char* text);
// Copies one display row out of a line string into row (at most 73 bytes and a 0); returns
// how far the scan went: the segment length plus 1 at the 0, plus 2 at a CR, or 512.
int16_t makestring(char* row, const char* text, int16_t start);

// True after a write to AsciiFile failed or fell short during this run (a full disk); the
// run goes on, and the caller tells the user.
extern bool OutputWriteFailed;

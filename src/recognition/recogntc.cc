// The recognition run driver: the page decoded into a ring of rows and handed to the band
// processor band by band, shown through the run's view.
#include "recognition/recogntc.h"

#include <cstring>
#include <new>

#include "classify/tree.h"
#include "model/model.h"
#include "platform/dos_file.h"
#include "recognition/obrbuf.h"
#include "recognition/run_view.h"
#include "recognition/slant_reading.h"
#include "recognition/text_output.h"

PcxInfo Head;
int16_t AsciiFile = -1;
int16_t InitResult = 0;
RunView* CurrentView = nullptr;
const char* CurrentOutput = nullptr;
const char* CurrentTree = nullptr;
LineSink* CurrentLines = nullptr;
const SlantReading* CurrentSlant = nullptr;
StrokeMending RunMending = StrokeMending::Off;
int32_t LinePageWidth = 0;
int32_t LinePageRows = 0;

namespace {

// The row buffers of the run: RING_BUFFERS pointers, the first RING_ROWS form the ring.
uint8_t** rows = nullptr;
// Compressed image data read from the file.
uint8_t* chunk = nullptr;

void release_all() {
  MemoryFree(RING_BUFFERS);
  delete[] chunk;
  chunk = nullptr;
}

// Reads the chunk at offset; the bytes not read are set so that they decode as paper. The
// number read, or -1.
int32_t read_chunk(int32_t offset) {
  if (dos_seek(Head.handle, offset, DOS_SEEK_SET) == -1) return -1;
  int got = dos_read(Head.handle, chunk, static_cast<unsigned>(CHUNK_SIZE));
  if (got < 0) return -1;
  std::memset(chunk + got, 0xFF, static_cast<size_t>(CHUNK_SIZE - got));
  return got;
}

int16_t min16(int32_t a, int32_t b) {
  return static_cast<int16_t>(a < b ? a : b);
}

}  // namespace

int16_t tree_failure_code(int16_t init_result) {
  switch (init_result) {
    case TREE_NOT_OPENED:
      return RUN_NO_TREE;
    case TREE_NO_MEMORY:
      return RUN_NO_MEMORY;
    default:
      return RUN_READ_ERROR;
  }
}

int16_t mem_alloc(int16_t count, uint16_t size) {
  rows = new (std::nothrow) uint8_t*[count];
  if (rows == nullptr) return 0;
  for (int16_t k = 0; k < count; ++k) rows[k] = nullptr;
  for (int16_t k = 0; k < count; ++k) {
    rows[k] = new (std::nothrow) uint8_t[size]();
    if (rows[k] == nullptr) return k;
  }
  return static_cast<int16_t>(count - 1);
}

void MemoryFree(int16_t count) {
  if (rows == nullptr) return;
  for (int16_t k = 0; k < count; ++k) delete[] rows[k];
  delete[] rows;
  rows = nullptr;
}

int16_t recognition_exe() {
  AsciiFile = -1;
  OutputWriteFailed = false;
  LenStrGood = static_cast<int16_t>(Head.bytes_per_line);

  InitResult = InitAll(CurrentTree);
  if (InitResult != TREE_LOADED) return tree_failure_code(InitResult);

  int16_t file = CurrentView->open_output(CurrentOutput);
  if (file == -2) return RUN_CANCELLED;
  if (file < 0) return RUN_NO_OUTPUT;
  AsciiFile = file;

  // Page coordinates are 16-bit: a row wider than MAX_RUN_BYTES_PER_LINE bytes has pixels
  // that no coordinate reaches, so such a page is as incompatible as one of several planes.
  if (Head.planes != 1 || Head.bytes_per_line > MAX_RUN_BYTES_PER_LINE) return RUN_NOT_ONE_PLANE;

  const uint16_t row_bytes = Head.bytes_per_line;
  int16_t got_rows = mem_alloc(RING_BUFFERS, row_bytes);
  if (got_rows != RING_ROWS) {
    MemoryFree(got_rows);
    return RUN_NO_MEMORY;
  }
  chunk = new (std::nothrow) uint8_t[CHUNK_SIZE];
  if (chunk == nullptr) {
    MemoryFree(RING_BUFFERS);
    return RUN_NO_MEMORY;
  }

  CurrentView->clear_panes();

  // A page of no rows has nothing to recognise.
  if (Head.y_max == 0) {
    release_all();
    return RUN_DONE;
  }

  int32_t chunk_valid = read_chunk(PCX_HEADER_SIZE);
  if (chunk_valid < 0) {
    release_all();
    return RUN_READ_ERROR;
  }

  int16_t write_slot = 0;
  int16_t band_start = 0;
  int16_t pending = 0;  // rows decoded and not yet released
  uint16_t j = 0;       // rows decoded so far
  int32_t next_offset = PCX_HEADER_SIZE;
  int32_t chunk_pos = 0;
  bool truncated = false;
  SlantReading slant;
  // Lines are recorded only while this frame's slant reading lives.
  struct SlantInForce {
    explicit SlantInForce(const SlantReading* s) { CurrentSlant = s; }
    ~SlantInForce() { CurrentSlant = nullptr; }
  } in_force(&slant);

  CurrentView->begin_rows();

  for (;;) {
    while (pending < RING_ROWS && (j < Head.y_max || slant.rows_to_rebuild())) {
      if (j < Head.y_max) {
        uint8_t* row = rows[write_slot];
        uint16_t used = UnCompress(chunk + chunk_pos, row, Head);
        if (chunk_pos + used > chunk_valid) {
          // The file ends before this row does: recognise the rows that are complete.
          truncated = true;
          break;
        }
        next_offset += used;
        chunk_pos += used;
        if (chunk_pos + 2 * row_bytes > CHUNK_SIZE) {
          chunk_valid = read_chunk(next_offset);
          if (chunk_valid < 0) {
            release_all();
            return RUN_READ_ERROR;
          }
          chunk_pos = 0;
        }
        // The pane scrolls by up to 6 rows at a time, fewer near the page's end and as the
        // ring fills up (the row that fills it scrolls by one).
        const int16_t next = static_cast<int16_t>(write_slot + 1 == RING_ROWS ? 0 : write_slot + 1);
        const int16_t gap =
            static_cast<int16_t>(next > band_start ? next - band_start : band_start - next);
        const int16_t scroll = min16(min16(6, Head.y_max - j), gap + 1);
        CurrentView->show_row(row, j, static_cast<uint32_t>(next_offset), scroll);
        ++j;
        write_slot = next;
      }
      slant.next_row(rows, j);
      ++pending;
    }
    CurrentView->end_fill();

    if (CurrentView->stop_requested()) break;

    FirstFullStr = 0;
    FirstEmptyStr = 0;
    for (int16_t k = 0; k < pending; ++k)
      RowPtrs[FirstEmptyStr++] = rows[(band_start + k) % RING_ROWS];
    if (!slant.prepare_band(rows, j, Head.y_max, j >= Head.y_max || truncated, pending,
                            row_bytes)) {
      release_all();
      return RUN_NO_MEMORY;
    }
    const int16_t last = (slant.band_ends_page(j >= Head.y_max) || truncated) ? 1 : 0;
    if (pending > 0) ObrabBuf(last);
    if (truncated) {
      release_all();
      return RUN_READ_ERROR;
    }
    if (FirstFullStr <= 0) {
      release_all();
      return RUN_STALLED;
    }
    if (FirstFullStr > pending) FirstFullStr = pending;
    band_start = static_cast<int16_t>((band_start + FirstFullStr) % RING_ROWS);
    pending = static_cast<int16_t>(pending - FirstFullStr);
    if (last) break;
  }

  CurrentView->end_rows();
  release_all();
  return RUN_DONE;
}

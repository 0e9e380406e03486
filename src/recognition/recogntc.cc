// The recognition run driver and the text output of recognised lines.
#include "recognition/recogntc.h"

#include <cstring>
#include <new>

#include "graphics/egalibtc.h"
#include "model/model.h"
#include "mouse/msmouse.h"
#include "platform/bios.h"
#include "platform/dos_file.h"
#include "recognition/deskew.h"
#include "recognition/obrbuf.h"
#include "shell/messages.h"
#include "shell/pcx_v.h"
#include "shell/screen_def.h"
#include "shell/viewexe.h"

uint8_t* RowPtrs[RING_ROWS];
int16_t FirstEmptyStr = 0;
int16_t FirstFullStr = 0;
int16_t Base = 0;
int16_t LenStrGood = 0;
PcxInfo Head;
int16_t AsciiFile = -1;
int16_t InitResult = 0;
bool OutputWriteFailed = false;

namespace {

// The row buffers of the run: RING_BUFFERS pointers, the first RING_ROWS form the ring.
uint8_t** rows = nullptr;
// Compressed image data read from the file.
uint8_t* chunk = nullptr;
// The ring of rebuilt rows of a slanted page (RING_ROWS buffers; rebuilt row y in slot
// y % RING_ROWS); null while the page is read as it stands.
uint8_t** level_rows = nullptr;

constexpr int16_t LINE_STRING_SIZE = 512;
// New page rows between two refinements of a slanted page's shear.
constexpr int32_t REFINE_ROWS = 64;
constexpr int16_t PANE_ROW_CHARS = 73;
constexpr int16_t TEXT_ROW_HEIGHT = 14;
constexpr int16_t SCREEN_ROW_BYTES = 80;

void free_level_rows() {
  if (level_rows == nullptr) return;
  for (int16_t k = 0; k < RING_ROWS; ++k) delete[] level_rows[k];
  delete[] level_rows;
  level_rows = nullptr;
}

void release_all() {
  MemoryFree(RING_BUFFERS);
  delete[] chunk;
  chunk = nullptr;
  free_level_rows();
}

bool alloc_level_rows(uint16_t size) {
  level_rows = new (std::nothrow) uint8_t*[RING_ROWS];
  if (level_rows == nullptr) return false;
  for (int16_t k = 0; k < RING_ROWS; ++k) level_rows[k] = nullptr;
  for (int16_t k = 0; k < RING_ROWS; ++k) {
    level_rows[k] = new (std::nothrow) uint8_t[size]();
    if (level_rows[k] == nullptr) return false;
  }
  return true;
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

void show_vertical_bar() {
  uint16_t total = Head.y_max > static_cast<uint16_t>(my.graph_height)
                       ? Head.y_max
                       : static_cast<uint16_t>(my.graph_height);
  ShowScrollBar(0, total, PSW.top, PSW.top + my.graph_height, &vsbar);
  HideMouseCursor();
}

}  // namespace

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

  InitResult = InitAll();
  switch (InitResult) {
    case 0:
      break;
    case 1:
      return RUN_NO_TREE;
    case 3:
      return RUN_NO_MEMORY;
    default:
      return RUN_READ_ERROR;
  }

  int16_t file = check_file(ascii_file_name, " ASCII file already exist ");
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

  clear_graphics();
  clear_ascii();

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
  const bool has_image_pane = my.mode != LAYOUT_ASCII;
  int32_t draw_offset = (my.graph_top + 1) * SCREEN_ROW_BYTES + my.graph_column;
  const int32_t pane_end = (my.graph_top + my.graph_height) * SCREEN_ROW_BYTES + my.graph_column;
  PSW.top = 0;
  bool truncated = false;
  // A slanted page is read through rebuilt rows from the band where its slant is measured
  // on: the band is then rebuilt rows Base .. made - 1, the page ring keeps the rows decoded
  // last for the rebuilding, and the page has y_max + depth rebuilt rows. Until a band has
  // ink enough to measure, bands are read as they stand.
  Shear shear;
  bool slant_known = false;
  bool rebuilding = false;
  int32_t made = 0;        // rebuilt rows so far
  int32_t first_kept = 0;  // page rows above it were released before the slant was known
  int32_t level_end = 0;   // rebuilt rows of the page
  int32_t refined = 0;     // page rows whose uprights the shear has looked at
  uint8_t* page_band[RING_ROWS];

  HideMouseCursor();
  if (has_image_pane) show_vertical_bar();
  if (cur_adress != nullptr) cur_adress[0] = PCX_HEADER_SIZE;

  for (;;) {
    while (pending < RING_ROWS && (j < Head.y_max || (rebuilding && made < level_end))) {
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
        if (has_image_pane) {
          if (draw_offset >= pane_end) {
            int16_t step = min16(6, Head.y_max - j);
            int16_t next = static_cast<int16_t>(write_slot + 1 == RING_ROWS ? 0 : write_slot + 1);
            int16_t gap =
                static_cast<int16_t>(next > band_start ? next - band_start : band_start - next);
            step = min16(step, gap + 1);
            CopyBlockASM(my.graph_column, static_cast<int16_t>(my.graph_top + step),
                         my.graph_width_bytes, static_cast<int16_t>(my.graph_height - step), step,
                         0);
            draw_offset =
                (my.graph_top + my.graph_height - step) * SCREEN_ROW_BYTES + my.graph_column;
            // The view follows the pane, but never past the last pane of the page: the first
            // row was drawn one below the pane's top, so the plain sum would end one row on.
            const uint16_t last_top = static_cast<uint16_t>(Head.y_max - my.graph_height);
            if (last_top > static_cast<uint16_t>(PSW.top))
              PSW.top = static_cast<int16_t>(PSW.top + step > last_top ? last_top : PSW.top + step);
          }
          OutGraphStringASM(row + PSW.left, static_cast<int16_t>(draw_offset),
                            static_cast<int16_t>(row_bytes - PSW.left), my.graph_width_bytes, 1);
          draw_offset += SCREEN_ROW_BYTES;
        }
        ++j;
        if (cur_adress != nullptr) cur_adress[j] = static_cast<uint32_t>(next_offset);
        write_slot = static_cast<int16_t>(write_slot + 1 == RING_ROWS ? 0 : write_slot + 1);
      }
      if (rebuilding) {
        const int32_t first = first_kept > j - RING_ROWS ? first_kept : j - RING_ROWS;
        shear.build(level_rows[made % RING_ROWS], made, rows, RING_ROWS, first, j);
        ++made;
      }
      ++pending;
    }
    if (has_image_pane) show_vertical_bar();
    old_top = -1000;
    old_left = -1000;

    if (bioskey(1) != 0 && bioskey(0) == kKeyEsc) break;

    FirstFullStr = 0;
    FirstEmptyStr = 0;
    for (int16_t k = 0; k < pending; ++k)
      RowPtrs[FirstEmptyStr++] = rows[(band_start + k) % RING_ROWS];
    if (!slant_known && CutStr == nullptr && pending > 0) {
      const SkewMeasure slant = measure_skew(RowPtrs, FirstEmptyStr, LenStrGood, Base);
      if (slant.enough_ink || j >= Head.y_max || truncated) slant_known = true;
      if (slant.drop != 0 && int32_t{Head.y_max} + SKEW_MAX_DROP <= INT16_MAX) {
        if (!shear.set(slant, LenStrGood) || !alloc_level_rows(row_bytes)) {
          release_all();
          return RUN_NO_MEMORY;
        }
        // The rows released so far held no line to continue; they read as paper.
        rebuilding = true;
        first_kept = Base;
        for (made = Base; made < j; ++made) {
          shear.build(level_rows[made % RING_ROWS], made, rows, RING_ROWS, first_kept, j);
        }
        level_end = int32_t{Head.y_max} + shear.depth();
        shear.refine(RowPtrs, FirstEmptyStr, Base);
        refined = j;
      }
    } else if (rebuilding && j - refined >= REFINE_ROWS) {
      // The decoded rows the ring still holds tell the shear more of the uprights' steps.
      const int32_t first = first_kept > j - RING_ROWS ? first_kept : j - RING_ROWS;
      for (int32_t p = first; p < j; ++p) page_band[p - first] = rows[p % RING_ROWS];
      shear.refine(page_band, static_cast<int16_t>(j - first), first);
      refined = j;
    }
    if (rebuilding)
      for (int16_t k = 0; k < pending; ++k) RowPtrs[k] = level_rows[(Base + k) % RING_ROWS];
    const int16_t last = ((rebuilding ? made >= level_end : j >= Head.y_max) || truncated) ? 1 : 0;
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

  ShowMouseCursor();
  release_all();
  return RUN_DONE;
}

int16_t makestring(char* row, const char* text, int16_t start) {
  int16_t length = 0;
  while (length < LINE_STRING_SIZE && text[length] != '\r' && text[length] != 0) ++length;
  int16_t copied = 0;
  for (int16_t k = start; k < length && copied < PANE_ROW_CHARS; ++k) row[copied++] = text[k];
  row[copied] = 0;
  if (length == LINE_STRING_SIZE) return LINE_STRING_SIZE;
  return static_cast<int16_t>(length + (text[length] == 0 ? 1 : 2));
}

void WriteRecString(const char* text) {
  // A line string always ends within its 512-byte buffer; one that does not is cut there
  // so that no scan below runs past it.
  char bounded[LINE_STRING_SIZE + 1];
  size_t length = strnlen(text, LINE_STRING_SIZE);
  if (length == static_cast<size_t>(LINE_STRING_SIZE)) {
    std::memcpy(bounded, text, LINE_STRING_SIZE);
    bounded[LINE_STRING_SIZE] = 0;
    text = bounded;
  }

  // After a failed or short write nothing more is written, so that the file holds the text
  // up to the failure without gaps.
  if (AsciiFile != -1 && length > 0 && !OutputWriteFailed) {
    int written = dos_write(AsciiFile, text, static_cast<unsigned>(length));
    if (written != static_cast<int>(length)) OutputWriteFailed = true;
  }

  if (my.mode == LAYOUT_GRAPHICS) return;
  char row[PANE_ROW_CHARS + 1];
  const int16_t bottom = static_cast<int16_t>(my.ascii_y + my.ascii_height - TEXT_ROW_HEIGHT);
  size_t pos = 2;
  // The first CR LF ends the previous line, which is on screen already.
  while (pos - 1 <= length && text[pos - 1] != 0) {
    pos += static_cast<size_t>(makestring(row, text + pos, 0));
    ScrollASM(0, my.ascii_y, 0, my.ascii_height, TEXT_ROW_HEIGHT);
    SetColor(15);
    Rectab(my.ascii_x, bottom, static_cast<int16_t>(my.ascii_x + my.ascii_width),
           static_cast<int16_t>(my.ascii_y + my.ascii_height), 1);
    SetColor(0);
    Put_String(my.ascii_x, bottom, 0, 15, row);
  }
}

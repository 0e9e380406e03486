// The PCX page viewer: the view record, the page address array and the drawing of the pane.
#include "shell/pcx_v.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/egalib.h"
#include "mouse/msmouse.h"
#include "platform/dos_file.h"
#include "recognition/recogntc.h"
#include "shell/viewexe.h"

PageView PSW;
uint32_t* cur_adress = nullptr;
int16_t old_top = -1000;
int16_t old_left = -1000;
uint32_t viewer_rows_decoded = 0;

namespace {

constexpr int32_t SCREEN_ROW_BYTES = 80;
// Compressed data is read in chunks of this size at least, and read again once the rows
// decoded from a chunk have used this much of it.
constexpr int32_t FILE_BUFFER_SIZE = 32000;
constexpr int32_t REFILL_AT = 28000;

// One chunk of the file in a buffer of `size` bytes, from file offset `start` on. The bytes
// past the end of the file are 0xFF, which decodes as runs of paper, so a row cut off by the
// end of a truncated file never reads bytes that did not come from this read.
bool read_chunk(int16_t handle, int32_t file_length, uint32_t start, uint8_t* buffer,
                int32_t size) {
  const int64_t left_in_file = int64_t{file_length} - start;
  const int32_t want = static_cast<int32_t>(std::clamp<int64_t>(left_in_file, 0, size - 1));
  int got = 0;
  if (want > 0) {
    if (dos_seek(handle, static_cast<int32_t>(start), DOS_SEEK_SET) == -1) return false;
    got = dos_read(handle, buffer, static_cast<unsigned>(want));
    if (got < 0) return false;
  }
  std::memset(buffer + got, 0xFF, static_cast<size_t>(size - got));
  return true;
}

}  // namespace

void InitPSWStruct(PageView* view) {
  view->image = &Head;
  view->left = 0;
  view->top = 0;
  view->single_plane = 0;
  old_top = -1000;
  old_left = -1000;
}

int16_t init_adress_array(int16_t rows) {
  // The row count is Ymax, an unsigned word: compare it unsigned so that a count above
  // 32767 is refused rather than taken as negative.
  const auto count = static_cast<uint16_t>(rows);
  if (count > static_cast<uint16_t>(MAX_PAGE_ROWS)) return ADRESS_TOO_MANY_ROWS;
  delete_adress_array();
  cur_adress = new (std::nothrow) uint32_t[count + 1u];
  if (cur_adress == nullptr) return ADRESS_NO_MEMORY;
  // The last entry too: last_know_adress(row count) looks at it before the last row is
  // decoded.
  std::fill(cur_adress, cur_adress + count + 1u, 0u);
  cur_adress[0] = PCX_HEADER_SIZE;
  return 0;
}

int16_t delete_adress_array() {
  delete[] cur_adress;
  cur_adress = nullptr;
  return 0;
}

int16_t last_know_adress(int16_t n) {
  if (cur_adress == nullptr) return 0;
  for (int16_t r = 1; r <= n; ++r) {
    if (cur_adress[r] == 0) return static_cast<int16_t>(r - 1);
  }
  return static_cast<int16_t>(n - 1);
}

void LeavePCXView(PageView* view) {
  PcxInfo* image = view->image != nullptr ? view->image : &Head;
  if (image->handle != -1) {
    dos_close(image->handle);
    image->handle = -1;
  }
  if (cur_adress != nullptr) delete_adress_array();
}

int16_t Viewer(PageView view) {
  const PcxInfo& image = view.image != nullptr ? *view.image : Head;
  const int32_t width = image.bytes_per_line;
  const int32_t rows = image.y_max;
  const int32_t row_bytes = width * image.planes;
  // A row's compressed data is at most twice its length (each code decodes one byte at
  // least and takes two at most), so every row that starts before the refill point lies in
  // the buffer, however wide the row.
  const int32_t buffer_size = std::max(FILE_BUFFER_SIZE, REFILL_AT + 2 * row_bytes);
  uint8_t* file_buffer = new (std::nothrow) uint8_t[buffer_size];
  if (file_buffer == nullptr) return VIEWER_NO_MEMORY;
  uint8_t* screen_string = new (std::nothrow) uint8_t[std::max(2 * row_bytes, int32_t{1})];
  if (screen_string == nullptr) {
    delete[] file_buffer;
    return VIEWER_NO_MEMORY;
  }
  auto release = [&] {
    delete[] file_buffer;
    delete[] screen_string;
  };
  HideMouseCursor();

  const int16_t pane_column = my.graph_column;
  const int16_t pane_top = my.graph_top;
  const int16_t pane_bytes = my.graph_width_bytes;
  const int16_t pane_rows = my.graph_height;
  int32_t strip_bytes = std::min<int32_t>(width - view.left, pane_bytes);
  int32_t rows_to_draw = std::min<int32_t>(pane_rows, rows);
  const int16_t planes = view.single_plane != 0 ? int16_t{1} : int16_t{image.planes};
  int32_t pane_row = 0;
  int32_t first_row = view.top;
  int32_t first_column = view.left;
  int32_t screen_column = pane_column;

  // Keep what stays visible. A move that changes both top and left counts as vertical; the
  // same position as last time, or nothing reusable, redraws the whole pane.
  const bool reusable = !(old_top == -1000 && old_left == -1000);
  if (reusable && view.top > old_top) {
    const int16_t d = static_cast<int16_t>(view.top - old_top);
    if (d < pane_rows) {
      CopyBlockASM(pane_column, static_cast<int16_t>(pane_top + d), pane_bytes,
                   static_cast<int16_t>(pane_rows - d), d, COPY_UP);
      pane_row = pane_rows - d;
      first_row = old_top + pane_rows;
    }
  } else if (reusable && view.top < old_top) {
    const int16_t d = static_cast<int16_t>(old_top - view.top);
    if (d < pane_rows) {
      CopyBlockASM(pane_column, pane_top, pane_bytes, static_cast<int16_t>(pane_rows - d), d,
                   COPY_DOWN);
      rows_to_draw = std::min<int32_t>(d, rows_to_draw);
    }
  } else if (reusable && view.left > old_left) {
    const int16_t d = static_cast<int16_t>(view.left - old_left);
    if (d < pane_bytes) {
      CopyBlockASM(static_cast<int16_t>(pane_column + d), pane_top,
                   static_cast<int16_t>(pane_bytes - d), pane_rows, d, COPY_LEFT);
      strip_bytes = d;
      screen_column = pane_column + pane_bytes - d;
      first_column = view.left + pane_bytes - d;
    }
  } else if (reusable && view.left < old_left) {
    const int16_t d = static_cast<int16_t>(old_left - view.left);
    if (d < pane_bytes) {
      CopyBlockASM(pane_column, pane_top, static_cast<int16_t>(pane_bytes - d), pane_rows, d,
                   COPY_RIGHT);
      strip_bytes = d;
    }
  }
  // Never draw bytes of the row that are not in it.
  strip_bytes = std::min(strip_bytes, width - first_column);
  old_top = view.top;
  old_left = view.left;

  const int32_t file_length = image.handle != -1 ? dos_filelength(image.handle) : -1;
  if (cur_adress == nullptr || file_length < 0 || first_row < 0) {
    release();
    return VIEWER_READ_ERROR;
  }
  // Decoding starts at a row whose start is known: the first row to draw, or the last known
  // one above it, whose rows are decoded without being drawn.
  int32_t row = std::min(first_row, rows);
  if (row < rows && cur_adress[row] == 0) row = last_know_adress(static_cast<int16_t>(row));
  uint32_t chunk_start = cur_adress[row];
  int32_t used = 0;  // bytes of the chunk decoded so far
  const bool any = row < rows && pane_row < rows_to_draw;
  if (any && !read_chunk(image.handle, file_length, chunk_start, file_buffer, buffer_size)) {
    release();
    return VIEWER_READ_ERROR;
  }
  while (row < rows && pane_row < rows_to_draw) {
    if (used >= REFILL_AT) {
      chunk_start += static_cast<uint32_t>(used);
      used = 0;
      if (!read_chunk(image.handle, file_length, chunk_start, file_buffer, buffer_size)) {
        release();
        return VIEWER_READ_ERROR;
      }
    }
    used += UnCompress(file_buffer + used, screen_string, image);
    ++viewer_rows_decoded;
    if (row >= first_row) {
      if (strip_bytes > 0) {
        OutGraphStringASM(
            screen_string + first_column,
            static_cast<int16_t>((pane_top + pane_row) * SCREEN_ROW_BYTES + screen_column),
            static_cast<int16_t>(width), static_cast<int16_t>(strip_bytes), planes);
      }
      ++pane_row;
    }
    ++row;
    cur_adress[row] = chunk_start + static_cast<uint32_t>(used);
  }
  release();
  ShowMouseCursor();
  return 0;
}

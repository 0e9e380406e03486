// The PCX page format as the program reads it: the header test, the image description
// record and the decoder of one run-length-encoded scan line.
#pragma once

#include <cstdint>

// Description of the open image file.
struct PcxInfo {
  uint16_t x_min = 0;  // header Xmin
  uint16_t x_max = 0;  // header Xmax
  // Columns of a row that belong to the image, Xmax - Xmin + 1 when the header gives a width
  // below the row's 8 x bytes_per_line pixels, else 8 x bytes_per_line; 0 (a record not
  // filled by InfoPcx) also means the whole row. The decoder makes the columns at and past
  // it paper: writers fill them with 0 bits, which would read as ink.
  uint16_t width = 0;
  uint16_t y_max = 0;           // header Ymax: the page's row count
  uint16_t bytes_per_line = 0;  // bytes of one plane of one row
  uint8_t planes = 0;
  uint8_t version = 0;
  // The header palette of a one-plane page makes entry 0 white and entry 1 black: the file's
  // 1 bits are ink, and the decoder keeps the bytes as they are instead of complementing.
  bool inverted = false;
  const char* file_name = nullptr;  // path of the image file
  int16_t handle = -1;              // DOS handle of the open file; -1 when none
};

inline constexpr int PCX_HEADER_SIZE = 128;

// Results of InfoPcx.
inline constexpr int16_t PCX_OK = 0;
inline constexpr int16_t PCX_CANT_OPEN = -1;
inline constexpr int16_t PCX_NO_MEMORY = -2;
inline constexpr int16_t PCX_BAD_FORMAT = -3;
inline constexpr int16_t PCX_READ_ERROR = -4;

// Opens info.file_name and fills info from its header; on success the file stays open with
// its handle in info.handle, otherwise info.handle is -1 and no file is left open.
int16_t InfoPcx(PcxInfo& info);
// 0 when the 128 header bytes describe an image the program reads, -1 otherwise.
int16_t DefinePcxFormat(const uint8_t* header);
// Decodes one row (bytes_per_line x planes bytes, complemented unless inverted) from source
// into row and returns the number of source bytes used; every plane's columns from width on
// are 0 (paper). The caller guarantees that the row's compressed data lies wholly in source
// and that row holds the decoded length.
uint16_t UnCompress(const uint8_t* source, uint8_t* row, PcxInfo info);

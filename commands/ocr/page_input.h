// What the batch command hands the recognition run for one page: a 1-bit one-plane PCX as it
// is, any other image converted in memory to one.
#pragma once

#include <cstddef>
#include <string>

#include "bilevel.h"

// The name the run opens the page by: the file's own path, or the name of the in-memory DOS
// file (dos_file.h) that holds the converted page (or the bytes of standard input).
struct RunPage {
  std::string name;
  bool in_memory = false;
  int scale = 1;  // input-image pixels per run pixel, in each direction
};

// Which image of the file is read, and how a grey page is brought to one bit.
struct PageChoice {
  int image = 0;  // from 0: the image of a TIFF of many
  Threshold threshold = Threshold::kAuto;
};

// The formats read, as messages name them.
inline constexpr const char kFormatsRead[] = "PNG, TIFF, PNM, PCX, JPEG, BMP, GIF, WebP or PAM";

// The most read for one page from a stream whose page does not end sooner, and of a PCX or
// PNM file's data: a page of the largest size a reader accepts needs less than this, except a
// PCX or PNM of more than 2 bytes a pixel at its longest encoding.
inline constexpr size_t kMaxStreamBytes = 160u << 20;

// A page read from a stream, kept in one buffer that the run's in-memory file then takes
// over; cut when the stream went on past kMaxStreamBytes without the page's end.
struct StreamPage {
  std::string bytes;
  bool cut = false;
};

// Prepares the page at path (an absolute host path), or standard input's page when stdin_page
// is not null (its bytes are moved into the run's file, or freed once converted), shown under the
// name shown in messages. False with the message in *error: "cannot open a.png: No such file or
// directory", "not an image this program reads: ...", "cannot read a.png: truncated data", "cannot
// read standard input: no end of the page in its first 160 MiB, the most read for one page",
// "a.png: Insufficient memory" (no room to read or convert it).
// choice.image past the file's last image is "cannot read a.tif: no image 4 in the file".
// A page beyond the run's limits is reduced by the least whole factor that fits it (page->scale).
bool prepare_page(const std::string& path, StreamPage* stdin_page, const std::string& shown,
                  const PageChoice& choice, RunPage* page, std::string* error);

// How many pages the file at path (or standard input's bytes, when stdin_page is not null)
// holds: the images of a TIFF, else 1; 1 also when it cannot be read (the page's read then
// says why).
int page_images(const std::string& path, const StreamPage* stdin_page);

// Reads a stream (standard input, a FIFO, a device) that cannot be read again or sought in:
// its header first, then only as far as the page it declares needs (a PCX or PNM page), or to
// its end (PNG, TIFF), never beyond kMaxStreamBytes. False with errno set on a read error.
bool read_stream(int fd, StreamPage* page);

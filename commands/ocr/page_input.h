// What the batch command hands the recognition run for one page: a 1-bit one-plane PCX as it
// is, any other image converted in memory to one.
#pragma once

#include <string>

// The name the run opens the page by: the file's own path, or the name of the in-memory DOS
// file (dos_file.h) that holds the converted page (or the bytes of standard input).
struct RunPage {
  std::string name;
  bool in_memory = false;
};

// Prepares the page at path (an absolute host path), or standard input's bytes when stdin
// is not null, shown under the name shown in messages. False with the message in *error:
// "cannot open a.png: No such file or directory", "not an image this program reads: ...",
// "cannot read a.png: truncated data", "a.png: Insufficient memory" (no room to read or
// convert it).
bool prepare_page(const std::string& path, const std::string* stdin_bytes, const std::string& shown,
                  RunPage* page, std::string* error);

// Reads a whole file descriptor; false with errno set.
bool read_all(int fd, std::string* bytes);

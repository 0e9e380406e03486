#include "page_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "bilevel.h"
#include "image.h"
#include "platform/dos_file.h"

namespace {

enum class Format { kUnknown, kPcx, kPng, kTiff, kPnm };

Format format_of(const std::string& b) {
  if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return Format::kPng;
  if (b.size() >= 4 &&
      (std::memcmp(b.data(), "II*\0", 4) == 0 || std::memcmp(b.data(), "MM\0*", 4) == 0))
    return Format::kTiff;
  if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
      (b[2] == ' ' || b[2] == '\t' || b[2] == '\n' || b[2] == '\r' || b[2] == '#'))
    return Format::kPnm;
  // Any file that starts as a PCX does is the run's to judge unless it is a kind converted
  // here, so that a damaged page gets the program's own message.
  if (!b.empty() && b[0] == 0x0A) return Format::kPcx;
  return Format::kUnknown;
}

}  // namespace

bool read_all(int fd, std::string* bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes->append(buffer, static_cast<size_t>(n));
  }
}

namespace {

bool prepare(const std::string& path, const std::string* stdin_bytes, const std::string& shown,
             RunPage* page, std::string* error) {
  std::string file;
  if (stdin_bytes != nullptr) {
    file = *stdin_bytes;
  } else {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      close(fd);
      errno = EISDIR;
    }
    bool have_bytes = false;
    try {
      have_bytes = fd >= 0 && !S_ISDIR(st.st_mode) && read_all(fd, &file);
    } catch (const std::bad_alloc&) {
      close(fd);
      throw;
    }
    if (!have_bytes) {
      const int err = errno;
      error->assign("cannot open ").append(shown).append(": ").append(std::strerror(err));
      if (fd >= 0 && !S_ISDIR(st.st_mode)) close(fd);
      return false;
    }
    close(fd);
  }

  const Format format = format_of(file);
  if (format == Format::kUnknown) {
    *error = "not an image this program reads: " + shown + " (PNG, TIFF, PNM or PCX expected)";
    return false;
  }
  if (format == Format::kPcx && !pcx_needs_conversion(file)) {
    if (stdin_bytes == nullptr) {
      page->name = path;
      page->in_memory = false;
    } else {
      page->name = "-";
      page->in_memory = true;
      dos_memory_file(page->name, std::move(file));
    }
    return true;
  }

  GreyImage image;
  std::string reason;
  const bool read = format == Format::kPng    ? read_png(file, &image, &reason)
                    : format == Format::kTiff ? read_tiff(file, &image, &reason)
                    : format == Format::kPnm  ? read_pnm(file, &image, &reason)
                                              : read_pcx(file, &image, &reason);
  if (!read) {
    *error = "cannot read " + shown + ": " + reason;
    return false;
  }
  page->name = stdin_bytes != nullptr ? "-" : path;
  page->in_memory = true;
  dos_memory_file(page->name, bilevel_pcx(image, otsu_threshold(image)));
  return true;
}

}  // namespace

bool prepare_page(const std::string& path, const std::string* stdin_bytes, const std::string& shown,
                  RunPage* page, std::string* error) {
  // The whole file is read into memory, and a converted page is made there: under an
  // address-space limit (ulimit -v) either may find no room, which is the run's own
  // " Insufficient memory " for this page, not the end of the batch.
  try {
    return prepare(path, stdin_bytes, shown, page, error);
  } catch (const std::bad_alloc&) {
    *error = shown + ": Insufficient memory";
    return false;
  }
}

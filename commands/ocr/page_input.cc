#include "page_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "bilevel.h"
#include "image.h"
#include "platform/dos_file.h"

namespace {

enum class Format { kUnknown, kPcx, kPng, kTiff, kPnm, kJpeg, kBmp, kGif, kWebp, kPam };

// The formats leptonica reads for us, by the names its message gives them.
const char* leptonica_format(Format f) {
  switch (f) {
    case Format::kJpeg:
      return "JPEG";
    case Format::kBmp:
      return "BMP";
    case Format::kGif:
      return "GIF";
    case Format::kWebp:
      return "WebP";
    case Format::kPam:
      return "PAM";
    default:
      return nullptr;
  }
}

Format format_of(const std::string& b) {
  if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return Format::kPng;
  if (b.size() >= 4 &&
      (std::memcmp(b.data(), "II*\0", 4) == 0 || std::memcmp(b.data(), "MM\0*", 4) == 0))
    return Format::kTiff;
  if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
      (b[2] == ' ' || b[2] == '\t' || b[2] == '\n' || b[2] == '\r' || b[2] == '#'))
    return Format::kPnm;
  if (b.size() >= 3 && std::memcmp(b.data(), "\xFF\xD8\xFF", 3) == 0) return Format::kJpeg;
  if (b.size() >= 14 && b[0] == 'B' && b[1] == 'M') return Format::kBmp;
  if (b.size() >= 6 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0))
    return Format::kGif;
  if (b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WEBP") == 0)
    return Format::kWebp;
  if (b.size() >= 3 && b[0] == 'P' && b[1] == '7' && (b[2] == '\n' || b[2] == '\r'))
    return Format::kPam;
  // Any file that starts as a PCX does is the run's to judge unless it is a kind converted
  // here, so that a damaged page gets the program's own message.
  if (!b.empty() && b[0] == 0x0A) return Format::kPcx;
  return Format::kUnknown;
}

// The header read before anything else: enough for every format's fields.
constexpr size_t kHeaderBytes = 4096;
constexpr size_t kPcxHeaderBytes = 128;
constexpr size_t kUnbounded = SIZE_MAX;

int u16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

// The raw PNM header's fields and where its data starts; false when the header is plain
// (its data has no fixed size) or not complete in head.
bool raw_pnm_bytes(const std::string& head, size_t* total) {
  const int kind = head[1] - '0';
  if (kind < 4) return false;
  const int fields = kind == 4 ? 2 : 3;
  long value[3] = {0, 0, 1};
  size_t at = 2;
  for (int f = 0; f < fields; ++f) {
    for (;;) {
      while (at < head.size() && std::strchr(" \t\r\n\v\f", head[at]) != nullptr && head[at] != 0)
        ++at;
      if (at < head.size() && head[at] == '#') {
        while (at < head.size() && head[at] != '\n') ++at;
        continue;
      }
      break;
    }
    if (at >= head.size() || head[at] < '0' || head[at] > '9') return false;
    long v = 0;
    while (at < head.size() && head[at] >= '0' && head[at] <= '9' && v <= 1000000)
      v = v * 10 + (head[at++] - '0');
    if (at >= head.size()) return false;
    value[f] = v;
  }
  const size_t width = static_cast<size_t>(value[0]), height = static_cast<size_t>(value[1]);
  const size_t sample = value[2] > 255 ? 2 : 1;
  const size_t row = kind == 4 ? (width + 7) / 8 : width * (kind == 6 ? 3 : 1) * sample;
  *total = at + 1 + row * height;
  return true;
}

uint32_t u32be(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

// A PNG's most: its rows as the header declares them (a filter byte each, 7 more a row for an
// interlaced page), a fiftieth more for how zlib and the chunks frame them, and 16 MiB for the
// chunks beside the image (colour profile, text, thumbnails).
size_t png_bytes(const std::string& head) {
  if (head.size() < 33 || std::memcmp(head.data() + 12, "IHDR", 4) != 0) return head.size();
  const size_t width = u32be(head, 16), height = u32be(head, 20);
  const int depth = static_cast<uint8_t>(head[24]), colour = static_cast<uint8_t>(head[25]);
  const size_t channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
  if (!image_size_ok(static_cast<long>(std::min<size_t>(width, 1u << 30)),
                     static_cast<long>(std::min<size_t>(height, 1u << 30))))
    return head.size();  // refused from the header
  const size_t rows = ((width * channels * depth + 7) / 8 + 8) * height;
  return 33 + rows + rows / 50 + (16u << 20);
}

// What bytes_needed says of a header not yet complete.
constexpr size_t kMoreHeader = SIZE_MAX - 1;

// How many bytes the page that head (the file's first bytes) declares takes at most: a PCX's
// rows at their longest encoding (every byte a code pair) and a 256-colour palette, a raw
// PNM's header and rows, a PNG's as png_bytes says; kUnbounded when only the data's end tells
// (TIFF, plain PNM). An unknown kind needs no more than its header, which is refused.
// kMoreHeader while head is too short to tell.
size_t bytes_needed(const std::string& head) {
  if (head.size() < 8) return kMoreHeader;
  switch (format_of(head)) {
    case Format::kUnknown:
      return head.size();
    case Format::kPcx: {
      if (head.size() < kPcxHeaderBytes) return kMoreHeader;
      const size_t height = static_cast<size_t>(u16(head, 10) - u16(head, 6) + 1);
      const size_t scan = static_cast<size_t>(u16(head, 66)) * static_cast<uint8_t>(head[65]);
      return kPcxHeaderBytes + 2 * scan * height + 769;
    }
    case Format::kPnm: {
      size_t total = 0;
      if (raw_pnm_bytes(head, &total)) return total;
      return head.size() < kHeaderBytes ? kMoreHeader : kUnbounded;
    }
    case Format::kPng:
      return head.size() < 33 ? kMoreHeader : png_bytes(head);
    default:
      return kUnbounded;
  }
}

// Where a PCX page's data ends, found as its bytes come: its run-length codes are followed
// until every row is decoded (a run never crosses into the next row), then a 256-colour
// palette follows an 8-bit one-plane page. The run reads y_max rows of its own 1-bit page.
class PcxEnd {
 public:
  // The end once known, else kMoreHeader.
  size_t end(const std::string& bytes) {
    if (bytes.size() < kPcxHeaderBytes) return kMoreHeader;
    if (at_ == 0) {
      at_ = kPcxHeaderBytes;
      scan_ = static_cast<size_t>(u16(bytes, 66)) * static_cast<uint8_t>(bytes[65]);
      rows_ = pcx_needs_conversion(bytes) ? u16(bytes, 10) - u16(bytes, 6) + 1 : u16(bytes, 10);
      rle_ = bytes[2] == 1;
      palette_ = bytes[3] == 8 && bytes[65] == 1 ? 769 : 0;
      left_ = scan_;
      if (scan_ == 0 || rows_ <= 0) rows_ = 0;
    }
    while (rows_ > 0 && at_ < bytes.size()) {
      const uint8_t b = static_cast<uint8_t>(bytes[at_]);
      size_t run = 1;
      if (rle_ && (b & 0xC0) == 0xC0) {
        if (at_ + 1 >= bytes.size()) break;
        run = b & 0x3F;
        ++at_;
      }
      ++at_;
      left_ -= std::min(run, left_);
      if (left_ == 0) --rows_, left_ = scan_;
    }
    return rows_ > 0 ? kMoreHeader : at_ + palette_;
  }

 private:
  size_t at_ = 0, scan_ = 0, left_ = 0, palette_ = 0;
  long rows_ = 0;
  bool rle_ = false;
};

// Reads from fd as far as the page its header declares needs, never past kMaxStreamBytes:
// one read at a time, so that a stream that pauses is not waited on once the page is there.
// *more tells whether the input went on past that; false with errno set on an error.
bool read_page(int fd, std::string* bytes, bool* more) {
  char buffer[65536];
  *more = false;
  PcxEnd pcx;
  for (;;) {
    size_t need = bytes_needed(*bytes);
    bool header = need == kMoreHeader;
    if (!header && format_of(*bytes) == Format::kPcx) {
      // The declared size bounds the read; the codes tell where the page ends within it.
      const size_t end = pcx.end(*bytes);
      if (end != kMoreHeader) need = end;
    }
    // A header is read no further than itself, so that a short file's page is all that is.
    const size_t limit =
        header ? std::max(bytes->size() + 1, kHeaderBytes) : std::min(need, kMaxStreamBytes);
    const bool at_limit = bytes->size() >= limit;
    if (at_limit && (need <= kMaxStreamBytes || bytes->size() < kMaxStreamBytes)) return true;
    // At the stream limit with the page not ended: one more byte tells whether it goes on.
    const size_t want = at_limit ? 1 : std::min(sizeof buffer, limit - bytes->size());
    const ssize_t n = read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (at_limit) {
      *more = true;
      return true;
    }
    // Grown by half at a time, never past limit: a copy costs the bytes read so far once more.
    const size_t size = bytes->size() + static_cast<size_t>(n);
    if (size > bytes->capacity())
      bytes->reserve(std::min(limit, std::max(size, bytes->size() + bytes->size() / 2)));
    bytes->append(buffer, static_cast<size_t>(n));
  }
}

// Reads from fd until bytes holds limit bytes or the input ends.
bool read_upto(int fd, std::string* bytes, size_t limit) {
  char buffer[512];
  while (bytes->size() < limit) {
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - bytes->size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool read_stream(int fd, StreamPage* page) {
  // One buffer: a redirected file of known size gets its room at once, so that it is never
  // copied as it grows.
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    if (!read_upto(fd, &page->bytes, kPcxHeaderBytes)) return false;
    const size_t need = bytes_needed(page->bytes);
    page->bytes.reserve(std::min({static_cast<size_t>(st.st_size), kMaxStreamBytes,
                                  need >= kMoreHeader ? kMaxStreamBytes : need}));
  }
  return read_page(fd, &page->bytes, &page->cut);
}

namespace {

// The run's page made from a grey one: reduced when it is beyond the run's limits, then
// brought to one bit by the chosen threshold.
void hand_over(GreyImage&& image, const PageChoice& choice, RunPage* page) {
  page->scale = reduction_for(image);
  if (page->scale > 1) image = reduced(image, page->scale);
  dos_memory_file(page->name, bilevel_pcx(image, choice.threshold));
}

// The converted page, or the run's own PCX, from bytes read whole (from a stream, or a PCX
// or PNM file read as far as its page needs).
bool prepare_bytes(std::string&& file, const std::string& name, const std::string& shown,
                   const PageChoice& choice, RunPage* page, std::string* error) {
  const Format format = format_of(file);
  if (format == Format::kUnknown) {
    *error = "not an image this program reads: " + shown + " (" + kFormatsRead + " expected)";
    return false;
  }
  page->name = name;
  page->in_memory = true;
  if (format == Format::kPcx && !pcx_needs_conversion(file)) {
    dos_memory_file(page->name, std::move(file));
    return true;
  }
  std::string one_bit;
  if (format == Format::kPng && read_png_one_bit(file, &one_bit)) {
    std::string().swap(file);
    dos_memory_file(page->name, std::move(one_bit));
    return true;
  }
  GreyImage image;
  std::string reason;
  const char* by_leptonica = leptonica_format(format);
  const bool read =
      format == Format::kBmp && bmp_is_run_length(file) ? read_bmp_rle(file, &image, &reason)
      : by_leptonica != nullptr ? read_with_leptonica(file, by_leptonica, &image, &reason)
      : format == Format::kPng  ? read_png(file, &image, &reason)
      : format == Format::kTiff ? read_tiff_image(file, choice.image, &image, &reason)
      : format == Format::kPnm  ? read_pnm(file, &image, &reason)
                                : read_pcx(file, &image, &reason);
  std::string().swap(file);
  if (!read) {
    *error = "cannot read " + shown + ": " + reason;
    return false;
  }
  hand_over(std::move(image), choice, page);
  return true;
}

std::string cut_message(const std::string& shown) {
  return "cannot read " + shown + ": no end of the page in its first " +
         std::to_string(kMaxStreamBytes >> 20) + " MiB, the most read for one page";
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool prepare(const std::string& path, StreamPage* stdin_page, const std::string& shown,
             const PageChoice& choice, RunPage* page, std::string* error) {
  if (stdin_page != nullptr) {
    if (stdin_page->cut) {
      *error = cut_message(shown);
      return false;
    }
    // A TIFF of many images is read once for each: its bytes stay.
    if (format_of(stdin_page->bytes) == Format::kTiff && tiff_image_count(stdin_page->bytes) > 1)
      return prepare_bytes(std::string(stdin_page->bytes), "-", shown, choice, page, error);
    return prepare_bytes(std::move(stdin_page->bytes), "-", shown, choice, page, error);
  }
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  auto cannot_open = [&](int err) {
    error->assign("cannot open ").append(shown).append(": ").append(std::strerror(err));
    return false;
  };
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0) return cannot_open(errno);
  if (S_ISDIR(st.st_mode)) return cannot_open(EISDIR);
  if (!S_ISREG(st.st_mode)) {
    // A FIFO or a device is read once, as standard input is.
    StreamPage stream;
    if (!read_stream(fd.get(), &stream)) return cannot_open(errno);
    if (stream.cut) {
      *error = cut_message(shown);
      return false;
    }
    return prepare_bytes(std::move(stream.bytes), path, shown, choice, page, error);
  }

  // A file that can be sought in: its header tells how it is read. The run reads its own
  // 1-bit page by path, PNG and TIFF are decoded from the file as far as the page needs, a PCX
  // or PNM of another kind is read to its page's end and no further.
  StreamPage head;
  if (!read_upto(fd.get(), &head.bytes, kPcxHeaderBytes)) return cannot_open(errno);
  const Format format = format_of(head.bytes);
  if (format == Format::kPcx && !pcx_needs_conversion(head.bytes)) {
    page->name = path;
    page->in_memory = false;
    return true;
  }
  if (format == Format::kPng || format == Format::kTiff) {
    if (lseek(fd.get(), 0, SEEK_SET) != 0) return cannot_open(errno);
    std::string one_bit;
    if (format == Format::kPng && read_png_one_bit_file(fd.get(), &one_bit)) {
      page->name = path;
      page->in_memory = true;
      dos_memory_file(page->name, std::move(one_bit));
      return true;
    }
    if (format == Format::kPng && lseek(fd.get(), 0, SEEK_SET) != 0) return cannot_open(errno);
    GreyImage image;
    std::string reason;
    const bool read = format == Format::kPng
                          ? read_png_file(fd.get(), &image, &reason)
                          : read_tiff_file_image(fd.get(), choice.image, &image, &reason);
    if (!read) {
      *error = "cannot read " + shown + ": " + reason;
      return false;
    }
    page->name = path;
    page->in_memory = true;
    hand_over(std::move(image), choice, page);
    return true;
  }
  if (format != Format::kUnknown && !read_stream(fd.get(), &head)) return cannot_open(errno);
  if (head.cut) {
    *error = cut_message(shown);
    return false;
  }
  return prepare_bytes(std::move(head.bytes), path, shown, choice, page, error);
}

}  // namespace

bool prepare_page(const std::string& path, StreamPage* stdin_page, const std::string& shown,
                  const PageChoice& choice, RunPage* page, std::string* error) {
  // A page's bytes, and the converted page made from them, are held in memory: under an
  // address-space limit (ulimit -v) either may find no room, which is the run's own
  // " Insufficient memory " for this page, not the end of the batch.
  try {
    return prepare(path, stdin_page, shown, choice, page, error);
  } catch (const std::bad_alloc&) {
    *error = shown + ": Insufficient memory";
    return false;
  }
}

int page_images(const std::string& path, const StreamPage* stdin_page) {
  if (stdin_page != nullptr)
    return format_of(stdin_page->bytes) == Format::kTiff
               ? std::max(1, tiff_image_count(stdin_page->bytes))
               : 1;
  // A FIFO or a device is never opened here: it is read once, by the page's own read.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 1;
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return 1;
  std::string head;
  if (!read_upto(fd.get(), &head, 8) || format_of(head) != Format::kTiff) return 1;
  if (lseek(fd.get(), 0, SEEK_SET) != 0) return 1;
  return std::max(1, tiff_image_count_file(fd.get()));
}

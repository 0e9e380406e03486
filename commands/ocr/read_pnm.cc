// Netpbm's formats, plain and raw: PBM (P1, P4), PGM (P2, P5) and PPM (P3, P6), any maxval.
#include <cctype>

#include "image.h"

namespace {

// A cursor over the file's bytes, shared by header and plain data, so that pixels are read from
// where the header's last number ended. It keeps a reference: the string must outlive it.
class PnmParser {
 public:
  explicit PnmParser(const std::string& bytes) : s_(bytes) {}

  // The next decimal number of the header or of plain data, past blanks and # comments.
  bool number(long* value) {
    // Goes round again after a comment, since blanks or another comment may follow it.
    for (;;) {
      while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
      if (at_ < s_.size() && s_[at_] == '#') {
        while (at_ < s_.size() && s_[at_] != '\n') ++at_;
        continue;
      }
      break;
    }
    if (at_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[at_]))) return false;
    long v = 0;
    while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) {
      v = v * 10 + (s_[at_++] - '0');
      // Checked at each digit, so v never passes 10000009 and cannot overflow, however long the
      // run of digits.
      if (v > 1000000) return false;
    }
    *value = v;
    return true;
  }
  // A plain PBM pixel: one '0' or '1', blanks between them optional.
  bool bit(long* value) {
    // Digits are taken singly here: "1011" is four pixels, where number() would give one value.
    while (at_ < s_.size() &&
           (std::isspace(static_cast<unsigned char>(s_[at_])) || s_[at_] == '#')) {
      if (s_[at_] == '#')
        while (at_ < s_.size() && s_[at_] != '\n') ++at_;
      else
        ++at_;
    }
    if (at_ >= s_.size() || (s_[at_] != '0' && s_[at_] != '1')) return false;
    *value = s_[at_++] - '0';
    return true;
  }
  // Raw data starts after exactly one blank following the header.
  size_t raw_start() const { return at_ + 1; }

 private:
  const std::string& s_;
  size_t at_ = 2;
};

}  // namespace

bool read_pnm(const std::string& bytes, GreyImage* image, std::string* error) {
  if (bytes.size() < 3 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6') {
    *error = "not a netpbm file";
    return false;
  }
  const int kind = bytes[1] - '0';
  const bool bitmap = kind == 1 || kind == 4;
  const bool colour = kind == 3 || kind == 6;
  const bool raw = kind >= 4;
  PnmParser parser(bytes);
  // A bitmap has no maxval in its header: it stays 1, which passes the range check and makes the
  // scaling below turn a 1 into 255.
  long width = 0, height = 0, maxval = 1;
  if (!parser.number(&width) || !parser.number(&height) || (!bitmap && !parser.number(&maxval))) {
    *error = "a damaged header";
    return false;
  }
  if (!image_size_ok(width, height) || maxval < 1 || maxval > 65535) {
    *error = "a header with impossible values";
    return false;
  }
  const int samples = colour ? 3 : 1;
  const int sample_bytes = maxval > 255 ? 2 : 1;
  // Plain data takes a character at least for every sample: a shorter file is refused before
  // the page is allocated.
  if (!raw && static_cast<size_t>(width) * height * samples > bytes.size()) {
    *error = "truncated data";
    return false;
  }
  if (raw) {
    const size_t row_bytes = bitmap ? (static_cast<size_t>(width) + 7) / 8
                                    : static_cast<size_t>(width) * samples * sample_bytes;
    // The only length check for raw data: the reads below rely on it and test no bounds
    // themselves.
    if (parser.raw_start() + row_bytes * static_cast<size_t>(height) > bytes.size()) {
      *error = "truncated data";
      return false;
    }
  }
  // From here on a failure leaves the image resized and partly filled.
  image->resize(static_cast<int>(width), static_cast<int>(height));
  const auto* raw_data = reinterpret_cast<const uint8_t*>(bytes.data()) + parser.raw_start();
  // Runs on from row to row, as raw grey and colour rows have no padding.
  size_t next = 0;
  auto sample = [&](long* v) {
    if (!raw) return parser.number(v);
    if (sample_bytes == 2) {
      *v = (raw_data[next] << 8) | raw_data[next + 1];
      next += 2;
    } else {
      *v = raw_data[next++];
    }
    return true;
  };
  for (int y = 0; y < image->height; ++y) {
    uint8_t* out = image->row(y);
    if (bitmap && raw) {
      // Bitmap rows are padded to whole bytes: at width 10 a row takes 2, and x = 10 would already
      // be padding.
      const uint8_t* in = raw_data + static_cast<size_t>(y) * ((width + 7) / 8);
      for (int x = 0; x < width; ++x) out[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
      continue;
    }
    for (int x = 0; x < width; ++x) {
      long v[3] = {0, 0, 0};
      for (int c = 0; c < samples; ++c) {
        const bool got = bitmap ? parser.bit(&v[c]) : sample(&v[c]);
        // Raw samples can exceed maxval too: a byte of 200 under maxval 100 is refused, which
        // keeps the scaled value within 255.
        if (!got || v[c] > maxval) {
          *error = got ? "a sample above the maximum value" : "truncated data";
          return false;
        }
        // Rounds down: 7 of maxval 15 gives 1785 / 15 = 119.
        v[c] = v[c] * 255 / maxval;
      }
      // In a bitmap 1 is ink, so the scaled value is turned round: 255 becomes 0.
      out[x] = bitmap   ? (v[0] ? 0 : 255)
               : colour ? luminance(static_cast<int>(v[0]), static_cast<int>(v[1]),
                                    static_cast<int>(v[2]))
                        : static_cast<uint8_t>(v[0]);
    }
  }
  return true;
}

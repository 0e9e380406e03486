/*
 * Plain text is trimmed while still CR LF bytes, since the splitting looks for that pair;
 * conversion to UTF-8 comes after.
 */
#include "layout.h"

#include "cp866.h"

namespace {

std::string plain(const std::string& text) {
  std::string out;
  bool gap = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const size_t a = text.find_first_not_of(' ', start);
    // Also true for npos, when only blanks remain. The gap is just noted, so one at the end is
    // never written.
    if (a >= end) {
      gap = !out.empty();
    } else {
      const size_t b = text.find_last_not_of(' ', end - 1);
      if (gap) out += "\r\n";
      gap = false;
      out.append(text, a, b - a + 1);
      out += "\r\n";
    }
    start = end + 2;
  }
  return out;
}

}  // namespace

std::string lay_out(const std::string& run_text, Layout layout, bool utf8) {
  if (layout == Layout::kPlain) {
    const std::string text = plain(run_text);
    return utf8 ? cp866_to_utf8(text, true) : text;
  }
  if (!utf8) return run_text;
  std::string text = cp866_to_utf8(run_text, true);
  // Empty text stays empty, without a lone line end.
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

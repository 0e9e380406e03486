/*
 * Looks up and appends one byte at a time; a CR is skipped only when an LF follows, so a lone CR
 * is kept.
 */
#include "cp866.h"

#include <cstdint>

#include "platform/cp866.h"

std::string cp866_to_utf8(const std::string& text, bool lf_line_ends) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (lf_line_ends && b == 0x0D && i + 1 < text.size() && text[i + 1] == 0x0A) continue;
    append_utf8(out, cp866_to_unicode(b));
  }
  return out;
}

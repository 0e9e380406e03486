/*
 * Maps rendered text to single bytes and compares byte strings, so that recognised text can be
 * scored against what was rendered.
 */
#include "cp866.h"

#include <algorithm>
#include <vector>

#include "platform/cp866.h"

namespace train {

unsigned char to_cp866(char32_t cp) {
  // Folded before the lookup: their own codes, 0xF0 and 0xF1, would fail the limit below and the
  // letters be lost.
  if (cp == U'ё') cp = U'е';
  if (cp == U'Ё') cp = U'Е';
  if (cp == U'«' || cp == U'»') return '"';
  if (cp == U'\u2014' || cp == U'\u2013') return '-';
  // Only ASCII and the letters: the signs of the code page's last row are not trained.
  const int c = cp866_from_unicode(cp);
  return c >= 0 && c < 0xF0 ? static_cast<unsigned char>(c) : 0;
}

std::string encode_cp866(const std::u32string& text) {
  std::string out;
  for (char32_t cp : text)
    if (unsigned char c = to_cp866(cp)) out.push_back(static_cast<char>(c));
  return out;
}

std::string collapse_space(const std::string& s) {
  std::string out;
  bool blank = false;
  for (char c : s) {
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
      // A blank is noted here and written before the next visible character, so one at either end
      // is dropped.
      blank = !out.empty();
      continue;
    }
    if (blank) out.push_back(' ');
    blank = false;
    out.push_back(c);
  }
  return out;
}

size_t edit_distance(const std::string& a, const std::string& b) {
  // Two rows of the table suffice; after the swap prev holds row i.
  std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j)
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] != b[j - 1])});
    prev.swap(cur);
  }
  return prev[b.size()];
}

}  // namespace train

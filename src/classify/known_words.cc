// The word list of a language: loading and looking up words.
#include "classify/known_words.h"

#include <cstdio>

bool IsWordLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xAF) ||
         (c >= 0xE0 && c <= 0xF1);
}

unsigned char LowerWordLetter(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0x80 && c <= 0x8F) return static_cast<unsigned char>(c + 0x20);  // А..П
  if (c >= 0x90 && c <= 0x9F) return static_cast<unsigned char>(c + 0x50);  // Р..Я
  if (c == 0xF0 || c == 0xF1) return 0xA5;                                  // Ё ё
  return c;
}

bool KnownWords::load(const char* path) {
  bytes_.clear();
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  char buf[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes_.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) bytes_.clear();
  if (!bytes_.empty() && bytes_.back() != '\n') bytes_ += '\n';
  return !bytes_.empty();
}

namespace {

// The word of the line that starts at offset at in bytes (which ends in LF).
std::string_view word_at(const std::string& bytes, size_t at) {
  const size_t end = bytes.find('\n', at);
  return std::string_view(bytes).substr(at, end - at);
}

}  // namespace

size_t KnownWords::lower_bound(std::string_view key) const {
  // Binary search over byte offsets: a middle offset is moved back to the start of its line.
  size_t lo = 0, hi = bytes_.size();  // lo: a line start; the answer lies in [lo, hi]
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    while (mid > lo && bytes_[mid - 1] != '\n') --mid;
    const std::string_view word = word_at(bytes_, mid);
    if (word < key) {
      lo = mid + word.size() + 1;
    } else if (mid == lo) {
      return lo;
    } else {
      hi = mid;
    }
  }
  return lo;
}

bool KnownWords::begins_some(std::string_view prefix) const {
  const size_t at = lower_bound(prefix);
  return at < bytes_.size() && word_at(bytes_, at).substr(0, prefix.size()) == prefix;
}

KnownWords::Match KnownWords::find(std::string_view word, bool inflections) const {
  if (word.empty() || bytes_.empty()) return Match::None;
  std::string lower(word);
  for (char& ch : lower) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsWordLetter(c)) return Match::None;
    ch = static_cast<char>(LowerWordLetter(c));
  }
  const size_t at = lower_bound(lower);
  if (at < bytes_.size() && word_at(bytes_, at) == lower) return Match::Exact;
  if (!inflections || lower.size() < 4) return Match::None;
  const std::string_view w(lower);
  for (size_t cut = 1; cut <= 2 && w.size() - cut >= 3; ++cut)
    if (begins_some(w.substr(0, w.size() - cut))) return Match::Inflected;
  return Match::None;
}

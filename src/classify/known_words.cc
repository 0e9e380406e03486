// The word list of a language: loading and looking up words.
#include "classify/known_words.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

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

namespace {

// The bytes of the list's index blocks. The kernel brings in a mapped file some 64 KiB at a
// time around the byte read, so a search past the index that stays inside 16 KiB reaches
// one such stretch, as a smaller block would, for a quarter of the probes that build it.
constexpr size_t kBlock = 16384;
// How much of the list is read at a block's start to find its first whole line; a block
// whose first line is longer is left out of the index, which then only searches more.
constexpr size_t kProbe = 256;

}  // namespace

KnownWords::~KnownWords() {
  release();
}

KnownWords::KnownWords(KnownWords&& other) noexcept {
  *this = std::move(other);
}

KnownWords& KnownWords::operator=(KnownWords&& other) noexcept {
  if (this == &other) return *this;
  release();
  mapped_ = std::exchange(other.mapped_, nullptr);
  size_ = std::exchange(other.size_, 0);
  read_ = std::move(other.read_);
  // A list that was read is in read_, whose bytes may have moved with it (a short one is
  // kept inside the string itself).
  bytes_ = mapped_ != nullptr ? other.bytes_ : read_.data();
  other.bytes_ = nullptr;
  other.read_.clear();
  marks_ = std::move(other.marks_);
  marked_ = std::move(other.marked_);
  other.marks_.clear();
  other.marked_.clear();
  return *this;
}

void KnownWords::release() {
  if (mapped_ != nullptr) munmap(mapped_, size_);
  mapped_ = nullptr;
  bytes_ = nullptr;
  size_ = 0;
  read_.clear();
  marks_.clear();
  marked_.clear();
}

bool KnownWords::load(const char* path) {
  release();
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const auto size = static_cast<size_t>(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      mapped_ = map;
      bytes_ = static_cast<const char*>(map);
      size_ = size;
      index_blocks(fd);
      close(fd);
      return true;
    }
  }
  char buf[1 << 14];
  ssize_t n = 0;
  while ((n = read(fd, buf, sizeof buf)) > 0) read_.append(buf, static_cast<size_t>(n));
  close(fd);
  if (n < 0) read_.clear();
  bytes_ = read_.data();
  size_ = read_.size();
  return size_ > 0;
}

void KnownWords::index_blocks(int fd) {
  // Read with pread rather than through the mapping, so that building the index maps no
  // page of the list.
  char buf[kProbe];
  marks_.push_back(Mark{0, 0, 0});
  size_t last_line = 0;
  for (size_t block = kBlock; block < size_; block += kBlock) {
    const ssize_t got = pread(fd, buf, sizeof buf, static_cast<off_t>(block - 1));
    if (got <= 0) break;
    const auto n = static_cast<size_t>(got);
    const char* lf = static_cast<const char*>(std::memchr(buf, '\n', n));
    if (lf == nullptr) continue;
    const size_t from = static_cast<size_t>(lf - buf) + 1;
    const size_t line = block - 1 + from;
    if (line >= size_ || line == last_line) continue;
    const char* end = static_cast<const char*>(std::memchr(buf + from, '\n', n - from));
    if (end == nullptr && line + (n - from) != size_) continue;  // longer than the probe
    const size_t length = (end == nullptr ? n : static_cast<size_t>(end - buf)) - from;
    marks_.push_back(Mark{line, marked_.size(), length});
    marked_.append(buf + from, length);
    last_line = line;
  }
  // The first line's word, read the same way.
  const ssize_t got = pread(fd, buf, sizeof buf, 0);
  const size_t n = got > 0 ? static_cast<size_t>(got) : 0;
  const char* end = static_cast<const char*>(std::memchr(buf, '\n', n));
  if (end == nullptr && n != size_) {
    marks_.erase(marks_.begin());  // a first line longer than the probe: search from 0
    return;
  }
  marks_[0] = Mark{0, marked_.size(), end == nullptr ? n : static_cast<size_t>(end - buf)};
  marked_.append(buf, marks_[0].size);
}

std::string_view KnownWords::mark_word(const Mark& m) const {
  return std::string_view(marked_).substr(m.word, m.size);
}

std::string_view KnownWords::word_at(size_t at) const {
  // The word of the line that starts at offset at; the last line may have no LF.
  const void* lf = std::memchr(bytes_ + at, '\n', size_ - at);
  const size_t end =
      lf == nullptr ? size_ : static_cast<size_t>(static_cast<const char*>(lf) - bytes_);
  return std::string_view(bytes_ + at, end - at);
}

size_t KnownWords::lower_bound(std::string_view key) const {
  // The index narrows the search to the lines between two marks: after the last one whose
  // word is less than the key, up to the first one whose word is not.
  size_t lo = 0, hi = size_;  // lo: a line start; the answer lies in [lo, hi]
  const auto after = std::partition_point(marks_.begin(), marks_.end(),
                                          [&](const Mark& m) { return mark_word(m) < key; });
  if (after != marks_.end()) hi = after->line;
  if (after != marks_.begin()) lo = std::prev(after)->line;
  // Binary search over byte offsets: a middle offset is moved back to the start of its line.
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    while (mid > lo && bytes_[mid - 1] != '\n') --mid;
    const std::string_view word = word_at(mid);
    if (word < key) {
      lo = mid + word.size() + 1;
    } else if (mid == lo) {
      return lo;
    } else {
      hi = mid;
    }
  }
  return std::min(lo, size_);  // past the end after a last line without LF
}

bool KnownWords::begins_some(std::string_view prefix) const {
  const size_t at = lower_bound(prefix);
  return at < size_ && word_at(at).substr(0, prefix.size()) == prefix;
}

KnownWords::Match KnownWords::find(std::string_view word, bool inflections) const {
  if (word.empty() || size_ == 0) return Match::None;
  std::string lower(word);
  for (char& ch : lower) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsWordLetter(c)) return Match::None;
    ch = static_cast<char>(LowerWordLetter(c));
  }
  const size_t at = lower_bound(lower);
  if (at < size_ && word_at(at) == lower) return Match::Exact;
  if (!inflections || lower.size() < 4) return Match::None;
  const std::string_view w(lower);
  for (size_t cut = 1; cut <= 2 && w.size() - cut >= 3; ++cut)
    if (begins_some(w.substr(0, w.size() - cut))) return Match::Inflected;
  return Match::None;
}

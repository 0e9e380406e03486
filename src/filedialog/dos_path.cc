// DOS path splitting and merging with bounded parts.
#include "filedialog/dos_path.h"

#include <cstring>

// Takes DOS paths apart into bounded parts and joins them again, refusing whatever exceeds a limit
// instead of cutting it. Splitting fills a DosPathParts whose fields callers may change one at a
// time before merging them back. Merging supplies missing punctuation, which also lets two
// directories be compared as text.
bool copy_text(char* dst, size_t size, const char* src) {
  size_t n = std::strlen(src);
  if (n >= size) return false;
  std::memcpy(dst, src, n + 1);
  return true;
}

bool append_text(char* dst, size_t size, const char* src) {
  // dst must already hold a terminated string, since its length decides where src goes.
  size_t have = std::strlen(dst);
  size_t n = std::strlen(src);
  if (have + n >= size) return false;
  std::memcpy(dst + have, src, n + 1);
  return true;
}

namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// Copies the n characters at src into dst of size bytes; false when they do not fit.
bool copy_span(char* dst, size_t size, const char* src, size_t n) {
  if (n >= size) return false;
  std::memcpy(dst, src, n);
  dst[n] = 0;
  return true;
}

}  // namespace

bool split_dos_path(const char* path, DosPathParts* parts) {
  *parts = DosPathParts{};
  const char* rest = path;
  // Testing rest[0] first keeps an empty path from being read past its end.
  if (rest[0] != 0 && rest[1] == ':') {
    copy_span(parts->drive, sizeof parts->drive, rest, 2);
    rest += 2;
  }
  const char* last = rest;  // first character after the last separator
  for (const char* p = rest; *p != 0; ++p) {
    if (is_separator(*p)) last = p + 1;
  }
  size_t dir_length = static_cast<size_t>(last - rest);
  bool ok;
  // Without this case the search for a dot would split ".." into name "." and extension ".".
  if (std::strcmp(last, ".") == 0 || std::strcmp(last, "..") == 0) {
    ok = copy_span(parts->dir, sizeof parts->dir, rest, std::strlen(rest));
  } else {
    // Searching from last ignores dots in directory names. "C:\SCANS\PAGE01.PCX" gives dir_length
    // 7, name_length 6 and extension ".PCX".
    const char* dot = std::strrchr(last, '.');
    size_t name_length = dot != nullptr ? static_cast<size_t>(dot - last) : std::strlen(last);
    ok = copy_span(parts->dir, sizeof parts->dir, rest, dir_length) &&
         copy_span(parts->name, sizeof parts->name, last, name_length) &&
         (dot == nullptr || copy_text(parts->ext, sizeof parts->ext, dot));
  }
  // A later part can fail after earlier ones were filled, so all are cleared.
  if (!ok) *parts = DosPathParts{};
  return ok;
}

bool merge_dos_path(char* out, const char* drive, const char* dir, const char* name,
                    const char* ext) {
  // Built apart from out, so a failure halfway leaves out untouched.
  char merged[kPathBytes] = {};
  size_t n = 0;
  // Appends text (and, when it is not empty, the character it must end or start with).
  auto put = [&](const char* text, char lead, char tail, size_t limit) {
    size_t length = std::strlen(text);
    // An empty part gets no punctuation, so no stray ':' or '.' appears.
    if (length == 0) return true;
    bool add_lead = lead != 0 && text[0] != lead;
    bool add_tail =
        tail != 0 && text[length - 1] != tail && !(tail == '\\' && text[length - 1] == '/');
    // Added characters count towards the limit: "\SCANS" needs 7, not 6.
    size_t total = length + add_lead + add_tail;
    if (total > limit || n + total > static_cast<size_t>(kPathChars)) return false;
    if (add_lead) merged[n++] = lead;
    std::memcpy(merged + n, text, length);
    n += length;
    if (add_tail) merged[n++] = tail;
    return true;
  };
  if (!put(drive, 0, ':', kDriveChars) || !put(dir, 0, '\\', kDirChars) ||
      !put(name, 0, 0, kNameChars) || !put(ext, '.', 0, kExtChars)) {
    return false;
  }
  merged[n] = 0;
  std::memcpy(out, merged, n + 1);
  return true;
}

bool merge_dos_path(char* out, const DosPathParts& parts) {
  return merge_dos_path(out, parts.drive, parts.dir, parts.name, parts.ext);
}

int16_t is_wild_card(const char* text) {
  return std::strpbrk(text, "*?") != nullptr ? 1 : 0;
}

int16_t test_dir_match(const char* a, const char* b) {
  DosPathParts pa, pb;
  char da[kPathBytes], db[kPathBytes];
  // A path that cannot be split counts as different, as does one that cannot be merged.
  if (!split_dos_path(a, &pa) || !split_dos_path(b, &pb)) return 0;
  if (!merge_dos_path(da, pa.drive, pa.dir, "", "") ||
      !merge_dos_path(db, pb.drive, pb.dir, "", "")) {
    return 0;
  }
  // The comparison is exact, so letter case matters.
  return std::strcmp(da, db) == 0 ? 1 : 0;
}

char upper_letter(char c) {
  // Callers subtract 'A' from the result for a drive number: 'd' becomes 'D', then 3.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

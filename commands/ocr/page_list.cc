/*
 * Turns command-line arguments into an ordered list of pages in two steps: input_files resolves
 * names and list files, then pages_of counts the images of each file and expands it by the chosen
 * ranges. A failure travels as an entry with its error set, in the place the page would have had,
 * so the entries after it keep their order and are still handled. Page numbers count from 1 in
 * ranges and shown names, but from 0 in PageEntry::image.
 */
#include "page_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool whole_number(const std::string& s, int* value) {
  // The limit of 9 digits keeps std::stoi within an int, so it cannot throw; signs and spaces are
  // refused too.
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *value = std::stoi(s);
  return *value >= 1;
}

InputFile file_named(const std::string& shown) {
  InputFile f;
  f.shown = shown;
  std::error_code ec;
  f.path = shown == "-" ? shown : fs::absolute(shown, ec).string();
  // FILE[N]: the brackets choose images, unless they belong to the file's own name.
  struct stat st {};
  const size_t open = shown.rfind('[');
  // The last '[' is the one that splits, and open > 0 leaves a name before it: "a.tif[2-3]" has
  // open 5 and size 10, so the ranges are the 3 characters from 6, "2-3". Brackets that do not
  // parse, as in "a[x]", stay part of the name.
  if (shown.size() > 2 && shown.back() == ']' && open != std::string::npos && open > 0 &&
      stat(f.path.c_str(), &st) != 0) {
    std::vector<PageRange> chosen;
    if (parse_page_ranges(shown.substr(open + 1, shown.size() - open - 2), &chosen)) {
      f.shown = shown.substr(0, open);
      f.path = f.shown == "-" ? f.shown : fs::absolute(f.shown, ec).string();
      f.chosen = chosen;
    }
  }
  return f;
}

void add_list(const std::string& list, std::vector<InputFile>* files) {
  std::ifstream in(list, std::ios::binary);
  struct stat st {};
  // A directory may open as a stream and fail only when read, so stat tells it apart.
  if (!in || (stat(list.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
    InputFile f;
    f.shown = list;
    f.error = "cannot open " + list + ": " +
              std::strerror(stat(list.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : errno);
    files->push_back(f);
    return;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) {
      InputFile f;
      f.shown = list + ":" + std::to_string(number);
      f.error = f.shown + ": a blank line where a page was expected";
      files->push_back(f);
      continue;
    }
    // A line starting with @ is a plain file name here, so lists do not nest, while "-" still
    // means standard input.
    files->push_back(file_named(line));
  }
}

}  // namespace

// "3,5-7,9-" gives 3 to 3, 5 to 7 and 9 to INT_MAX. An empty part, as after a trailing comma,
// fails in whole_number, and *ranges is written only on success.
bool parse_page_ranges(const std::string& text, std::vector<PageRange>* ranges) {
  std::vector<PageRange> out;
  size_t at = 0;
  for (;;) {
    const size_t comma = text.find(',', at);
    const std::string part =
        text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const size_t dash = part.find('-');
    PageRange r;
    if (dash == std::string::npos) {
      if (!whole_number(part, &r.first)) return false;
      r.last = r.first;
    } else {
      if (!whole_number(part.substr(0, dash), &r.first)) return false;
      const std::string last = part.substr(dash + 1);
      if (!last.empty() && (!whole_number(last, &r.last) || r.last < r.first)) return false;
    }
    out.push_back(r);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  *ranges = out;
  return true;
}

std::vector<InputFile> input_files(const std::vector<std::string>& args) {
  std::vector<InputFile> files;
  for (const std::string& a : args) {
    if (a.size() > 1 && a[0] == '@')
      add_list(a.substr(1), &files);
    else
      files.push_back(file_named(a));
  }
  return files;
}

std::vector<PageEntry> pages_of(const std::vector<InputFile>& files,
                                const std::vector<PageRange>& ranges,
                                const StreamPage* stdin_page) {
  std::vector<PageEntry> pages;
  for (const InputFile& f : files) {
    PageEntry e;
    e.shown = f.shown;
    e.path = f.path;
    if (!f.error.empty()) {
      e.error = f.error;
      pages.push_back(e);
      continue;
    }
    // At least 1 even for an unreadable file, so that its page exists and its own read reports the
    // reason.
    const int count = page_images(f.path, f.path == "-" ? stdin_page : nullptr);
    const std::vector<PageRange>& chosen = f.chosen.empty() ? ranges : f.chosen;
    const std::string name = f.path == "-" ? "standard input" : f.shown;
    if (chosen.empty()) {
      for (int i = 0; i < count; ++i) {
        e.image = i;
        e.shown = count > 1 ? f.shown + "[" + std::to_string(i + 1) + "]" : f.shown;
        pages.push_back(e);
      }
      continue;
    }
    // Chosen by its own brackets, each page asked for must be there; by --pages, those the
    // file has are read, and it fails only when it has none of them.
    const bool own = !f.chosen.empty();
    const size_t before = pages.size();
    for (const PageRange& r : chosen) {
      // Only the start of a range is checked: with 3 images, [5] fails but [2-5] gives pages 2 and
      // 3.
      if (own && r.first > count) {
        PageEntry missing = e;
        missing.error = name + ": no page " + std::to_string(r.first) + " (it has " +
                        std::to_string(count) + ")";
        pages.push_back(missing);
        continue;
      }
      // Bounding by count also ends an open range, whose last is INT_MAX. Overlapping ranges
      // repeat a page.
      for (int i = r.first; i <= std::min(r.last, count); ++i) {
        PageEntry p = e;
        p.image = i - 1;
        p.shown = own || count > 1 ? f.shown + "[" + std::to_string(i) + "]" : f.shown;
        pages.push_back(p);
      }
    }
    // Reached only for --pages, since a file's own range adds either a page or an error above.
    if (pages.size() == before) {
      e.error = name + ": none of the pages --pages chooses (it has " + std::to_string(count) + ")";
      pages.push_back(e);
    }
  }
  return pages;
}

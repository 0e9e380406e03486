#include "tree_choice.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "ocr_page.h"

namespace fs = std::filesystem;

std::vector<ShelfTree> shelf_trees(const std::string& dir, const std::string& tree_name) {
  std::vector<ShelfTree> trees;
  std::error_code ec;
  const fs::path general = fs::path(dir) / tree_name;
  if (fs::is_regular_file(general, ec)) trees.push_back({kGeneralTree, general.string()});
  std::vector<ShelfTree> shelf;
  for (fs::directory_iterator it(fs::path(dir) / "shelf", ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path file = it->path() / tree_name;
    const std::string name = it->path().filename().string();
    if (name != kGeneralTree && fs::is_regular_file(file, ec))
      shelf.push_back({name, file.string()});
  }
  std::sort(shelf.begin(), shelf.end(),
            [](const ShelfTree& a, const ShelfTree& b) { return a.name < b.name; });
  trees.insert(trees.end(), shelf.begin(), shelf.end());
  return trees;
}

bool WordList::load(const std::string& path) {
  if (words_.load(path.c_str())) return true;
  // An empty file is an empty list, read as well as any.
  return static_cast<bool>(std::ifstream(path, std::ios::binary));
}

bool WordList::knows(const std::string& word) const {
  return words_.find(word, true) != KnownWords::Match::None;
}

namespace {

// Letters of code page 866: Latin, Cyrillic and Ё/ё.
bool is_letter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xAF) ||
         (c >= 0xE0 && c <= 0xF1);
}

// The lower case of a code page 866 letter, ё as е (the word lists hold е).
unsigned char lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0x80 && c <= 0x8F) return static_cast<unsigned char>(c + 0x20);  // А..П
  if (c >= 0x90 && c <= 0x9F) return static_cast<unsigned char>(c + 0x50);  // Р..Я
  if (c == 0xF0 || c == 0xF1) return 0xA5;                                  // Ё ё
  return c;
}

}  // namespace

ReadingScore score_text(const std::string& text, const WordList& words) {
  ReadingScore score;
  std::string word;
  auto end_word = [&]() {
    if (word.size() >= 2) {
      const int n = static_cast<int>(word.size());
      score.letters += n;
      if (words.knows(word)) score.known_letters += n;
    }
    word.clear();
  };
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_letter(c)) {
      word += static_cast<char>(lower(c));
    } else {
      end_word();
    }
  }
  end_word();
  return score;
}

bool reads_better(const ReadingScore& a, const ReadingScore& b) {
  if (a.known_letters != b.known_letters) return a.known_letters > b.known_letters;
  return a.letters - a.known_letters < b.letters - b.known_letters;
}

bool beats_general(const ReadingScore& shelf, const ReadingScore& general) {
  return shelf.known_letters > general.known_letters;
}

size_t choose_tree(const std::string& page_path, int16_t language,
                   const std::vector<ShelfTree>& trees, const WordList& words,
                   std::vector<ReadingScore>* scores) {
  if (scores != nullptr) scores->clear();
  if (trees.size() < 2) return 0;
  PageTop top = read_page_top(page_path, kChoiceLines);
  // The first round's rows end with the blank row after its last line, where the second
  // round's begin.
  size_t split = 0;
  auto find_split = [&]() {
    split = top.line_ends.size() > static_cast<size_t>(kChoiceFirstLines)
                ? static_cast<size_t>(top.line_ends[kChoiceFirstLines - 1])
                : top.rows.size();
  };
  find_split();
  std::vector<ReadingScore> read(trees.size());
  auto add = [&](size_t i, size_t from, size_t to) {
    const ReadingScore s = score_text(read_rows(top, language, trees[i].path, from, to), words);
    read[i].letters += s.letters;
    read[i].known_letters += s.known_letters;
  };
  auto told = [&](size_t count) {
    if (scores != nullptr)
      scores->assign(read.begin(), read.begin() + static_cast<ptrdiff_t>(count));
  };
  // A top the first tree reads well enough is not read again: the others rarely read such
  // a page better, and every reading costs as much as a few of the page's lines.
  auto first_kept = [&]() {
    return (top.cut && read[0].letters < kChoiceMinLetters) ||
           read[0].known_letters * 100 >= kGoodEnough * read[0].letters;
  };
  add(0, 0, split + 1);
  if (first_kept()) {
    told(1);
    return 0;
  }
  // The run reads a slanted page's lines straightened, and so do the trees that are to
  // vie for it: the first one reads the straightened top again. (A top read well as it
  // stands, the most of them, costs no measure.)
  if (straighten_top(&top)) {
    find_split();
    read[0] = ReadingScore{};
    add(0, 0, split + 1);
    if (first_kept()) {
      told(1);
      return 0;
    }
  }
  std::vector<size_t> others;
  for (size_t i = 1; i < trees.size(); ++i) {
    add(i, 0, split + 1);
    others.push_back(i);
  }
  // The finalists: the others that read the first lines best, in that order (a stable sort,
  // so that a tie keeps the shelf's order).
  std::stable_sort(others.begin(), others.end(),
                   [&](size_t a, size_t b) { return reads_better(read[a], read[b]); });
  others.resize(std::min(others.size(), kChoiceFinalists));
  if (split + 1 < top.rows.size()) {
    add(0, split, top.rows.size());
    for (const size_t i : others) add(i, split, top.rows.size());
  }
  size_t best = others.empty() ? 0 : others[0];
  for (const size_t i : others)
    if (reads_better(read[i], read[best])) best = i;
  told(trees.size());
  return best != 0 && beats_general(read[best], read[0]) ? best : 0;
}

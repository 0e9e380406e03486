// Words read again by the word list, through the batch command with the shipped English tree
// and word list: lines set by ImageMagick in CMU Serif (fonts-cmu) at a size and resolution
// where the tree misreads some letters by their boxes alone (a letter in two pieces, two
// letters that touch). Each line is read with the list and with --no-words.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pcx_fixture.h"
#include "run_command.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/cmu/cmunrm.ttf";

using test_process::run;

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The words of a text, split at blanks and line ends.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The line set in CMU Serif at points and dpi, thresholded to one bit, as a PNG file.
std::string set_line(const std::string& text, int points, int dpi, const TempDir& dir) {
  const std::string png = dir.file("line.png");
  EXPECT_EQ(run(test_process::set_line_command(kFont, text, points, dpi, png)), 0)
      << "ImageMagick's convert";
  return png;
}

// What kelvadra-ocr makes of the page in the format, with the word list or without it, with
// the trees of `trees`.
std::string read_page(const std::string& page, bool words, const char* format, const TempDir& dir,
                      const std::string& trees = KV_TREES) {
  const std::string out = dir.file("out");
  std::vector<std::string> cmd{KV_OCR_COMMAND, "--trees", trees, "-l", "eng", "-f", format};
  if (!words) cmd.push_back("--no-words");
  cmd.push_back(page);
  EXPECT_EQ(run(cmd, out), 0);
  return slurp(out);
}

// The character boxes of the hOCR word whose text is `word`: its x_bboxes count.
int letter_boxes(const std::string& hocr, const std::string& word) {
  size_t at = 0;
  while ((at = hocr.find("class='ocrx_word'", at)) != std::string::npos) {
    const size_t end = hocr.find("</span></span>", at);
    const std::string span = hocr.substr(at, end - at);
    std::string text;
    int boxes = 0;
    for (size_t c = span.find("x_bboxes"); c != std::string::npos;
         c = span.find("x_bboxes", c + 1)) {
      ++boxes;
      const size_t open = span.find('>', c);
      const size_t close = span.find('<', open);
      text += span.substr(open + 1, close - open - 1);
    }
    if (text == word) return boxes;
    at = end;
  }
  return -1;
}

struct Case {
  const char* name;
  const char* line;
  int points, dpi;
  // Words read right with the list and not without it; every other word reads the same
  // both ways.
  std::vector<std::string> found;
};

TEST(WordsByTheList, WordsTheTreeMisreadsAreFoundAndOthersStayAsRead) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-cmu is not installed";
  const std::vector<Case> cases = {
      // The r of "cursor" and "word" falls into a stem and its ear, the stem read as a stick.
      {"a letter in two pieces",
       "the cursor up to the end of the word",
       10,
       200,
       {"cursor", "word"}},
      // The f and r of "from" touch and read as one e.
      {"two touching letters", "to jump from one window to another", 12, 300, {"from"}},
      // Words the tree reads right stay as they are.
      {"a line read right", "The sixth edition also includes information", 12, 300, {}},
      // A place name the list does not hold stays as the tree read it, beside a word found.
      {"a name", "Morwenstow wrote to Ravelston", 10, 200, {"wrote"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string page = set_line(c.line, c.points, c.dpi, dir);
    const std::vector<std::string> with = words_of(read_page(page, true, "txt", dir));
    const std::vector<std::string> without = words_of(read_page(page, false, "txt", dir));
    const std::vector<std::string> truth = words_of(c.line);
    ASSERT_EQ(with.size(), truth.size());
    ASSERT_EQ(without.size(), truth.size());
    for (const std::string& w : c.found) {
      size_t k = 0;
      while (k < truth.size() && truth[k] != w) ++k;
      ASSERT_LT(k, truth.size());
      EXPECT_EQ(with[k], w);
      EXPECT_NE(without[k], w) << "the fixture no longer shows the misreading";
    }
    for (size_t k = 0; k < truth.size(); ++k) {
      const bool found = std::find(c.found.begin(), c.found.end(), truth[k]) != c.found.end();
      if (!found) {
        EXPECT_EQ(with[k], without[k]) << "word " << k;
      }
    }
  }
}

TEST(WordsByTheList, TheBoxesOfTheLinesFollowTheLettersFound) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-cmu is not installed";
  TempDir dir;
  const std::string page = set_line("to jump from one window to another", 12, 300, dir);
  const std::string with = read_page(page, true, "hocr", dir);
  const std::string without = read_page(page, false, "hocr", dir);
  // The wide box read as e is cut into the f and the r.
  EXPECT_EQ(letter_boxes(with, "from"), 4);
  EXPECT_EQ(letter_boxes(without, "from"), -1);
}

TEST(WordsByTheList, TreesWithoutAWordListReadAsWithoutTheList) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-cmu is not installed";
  TempDir dir;
  const std::string page = set_line("the cursor up to the end of the word", 10, 200, dir);
  const std::string trees = dir.file("trees");
  std::filesystem::create_directory(trees);
  std::filesystem::copy_file(std::string(KV_TREES) + "/eng.trr", trees + "/eng.trr");
  EXPECT_EQ(read_page(page, true, "txt", dir, trees), read_page(page, false, "txt", dir));
  EXPECT_NE(read_page(page, true, "txt", dir), read_page(page, false, "txt", dir));
}

}  // namespace

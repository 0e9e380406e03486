// Pages as they are printed, through the batch command with the shipped English tree: lines
// of text set by ImageMagick in DejaVu Serif (fonts-dejavu-core) at given places, in one,
// two or three columns, with a heading, a halftoned picture or a drop capital. Each page
// must read as its lines, in the order asked for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "pcx_fixture.h"
#include "run_command.h"

namespace {

constexpr int kDpi = 200;
constexpr int kPitch = 43;  // rows from one 12-point line to the next
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

struct Text {
  int x, y;  // left end of the baseline
  std::string text;
  int points = 12;
};

struct Picture {
  int x, y, width, height;
};

struct Page {
  int width = 1320, height = 330;
  std::vector<Text> texts;
  std::vector<Picture> pictures;
  int dpi = kDpi;
  double turn = 0;  // degrees the page is turned by once set, as a scanner may turn it
};

// The page set at `k` times the resolution: places and sizes k times as large, the type
// as many points.
Page scaled(Page p, int k) {
  p.width *= k;
  p.height *= k;
  p.dpi *= k;
  for (Text& t : p.texts) t.x *= k, t.y *= k;
  for (Picture& q : p.pictures) q.x *= k, q.y *= k, q.width *= k, q.height *= k;
  return p;
}

// The lines of a column: `lines` set from the baseline at (x, y) down.
std::vector<Text> column(int x, int y, const std::vector<std::string>& lines) {
  std::vector<Text> out;
  for (size_t k = 0; k < lines.size(); ++k) out.push_back({x, y + int(k) * kPitch, lines[k]});
  return out;
}

using test_process::run;

// Sets the page by ImageMagick, thresholded to 1 bit, and makes it a PCX file with netpbm.
std::string make_page(const Page& page, const TempDir& dir) {
  std::vector<std::string> cmd{"convert", "-size",
                               std::to_string(page.width) + "x" + std::to_string(page.height),
                               "xc:white"};
  for (size_t k = 0; k < page.pictures.size(); ++k) {
    const Picture& p = page.pictures[k];
    cmd.insert(cmd.end(), {"(", "-size", std::to_string(p.width) + "x" + std::to_string(p.height),
                           "-seed", std::to_string(7 + k), "plasma:fractal", "-colorspace", "gray",
                           "-ordered-dither", "h6x6a", ")", "-geometry",
                           "+" + std::to_string(p.x) + "+" + std::to_string(p.y), "-composite"});
  }
  cmd.insert(cmd.end(), {"-font", kFont, "-density", std::to_string(page.dpi), "-fill", "black"});
  for (const Text& t : page.texts) {
    cmd.insert(cmd.end(),
               {"-pointsize", std::to_string(t.points), "-draw",
                "text " + std::to_string(t.x) + "," + std::to_string(t.y) + " '" + t.text + "'"});
  }
  if (page.turn != 0)
    cmd.insert(cmd.end(),
               {"-background", "white", "-rotate", std::to_string(page.turn), "+repage"});
  const std::string png = dir.file("page.png"), pnm = dir.file("page.pnm");
  cmd.insert(cmd.end(), {"-threshold", "50%", "-type", "bilevel", png});
  EXPECT_EQ(run(cmd), 0) << "ImageMagick's convert";
  EXPECT_EQ(run({"pngtopnm", png}, pnm), 0);
  EXPECT_EQ(run({"ppmtopcx", pnm}, dir.file("page.pcx")), 0);
  return dir.file("page.pcx");
}

// The non-blank lines of the text, blanks collapsed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string w, joined;
    while (words >> w) joined += (joined.empty() ? "" : " ") + w;
    if (!joined.empty()) out.push_back(joined);
  }
  return out;
}

size_t distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

std::string read_page(const std::string& pcx, const TempDir& dir,
                      const std::vector<std::string>& options = {}) {
  std::vector<std::string> cmd{KV_OCR_COMMAND, "--trees", KV_TREES};
  cmd.insert(cmd.end(), options.begin(), options.end());
  cmd.push_back(pcx);
  const std::string out = dir.file("out.txt");
  EXPECT_EQ(run(cmd, out), 0);
  std::vector<uint8_t> bytes = read_bytes(out);
  return std::string(bytes.begin(), bytes.end());
}

// The page reads as exactly the expected lines, in their order, each within a few errors
// (the tree's, not the layout's): a line run across a gap, a line lost, a line of a picture
// or the wrong order all fail.
// With blanks false the blanks are left out of the comparison (where a line's word spaces
// are the word-space threshold's, not the layout's).
void expect_lines(const std::string& text, const std::vector<std::string>& expected,
                  bool blanks = true) {
  const std::vector<std::string> got = lines_of(text);
  ASSERT_EQ(got.size(), expected.size()) << text;
  auto letters = [&](std::string s) {
    if (!blanks) std::erase(s, ' ');
    return s;
  };
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_LE(distance(letters(got[k]), letters(expected[k])) * 10, expected[k].size())
        << "line " << k << ": " << got[k] << " for " << expected[k];
  }
}

const std::vector<std::string> kLeft = {
    "Move the cursor to the line below",
    "marked and type the word twice so",
    "that the text reads the same again",
    "before you go on to the next part.",
};
const std::vector<std::string> kRight = {
    "Press the key once more and then",
    "look at the line near the bottom",
    "of the screen where the name of",
    "the file and its size are shown.",
};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Case {
  const char* name;
  Page page;
  std::vector<std::string> columns;  // as --order columns reads it
  bool blanks = true;                // compare the word spaces too
};

Page two_columns(int gap) {
  Page p;
  p.texts = column(30, 60, kLeft);
  const auto right = column(30 + 620 + gap, 60, kRight);
  p.texts.insert(p.texts.end(), right.begin(), right.end());
  p.width = 30 + 620 + gap + 620 + 30;
  return p;
}

std::vector<Case> cases() {
  std::vector<Case> out;
  // A gap of one em between the columns (33 columns at 12 points, 200 dpi): wider than the
  // word spaces, narrower than most column gaps.
  out.push_back(
      {"two columns with a narrow gap are kept apart", two_columns(33), joined(kLeft, kRight)});
  {
    // Spaces of two letter heights and more at different places in every line.
    const std::vector<std::string> wide = {
        "Move   the cursor to the line      below",
        "marked and type     the word twice so",
        "that the text reads the same    again and",
        "before you go      on to the next part.",
    };
    Page p;
    p.texts = column(30, 60, wide);
    std::string text;
    for (const std::string& l : wide) text += l + "\n";
    out.push_back({"words with wide spaces in one column stay one line", p, lines_of(text), false});
  }
  {
    Page p = two_columns(60);
    for (Text& t : p.texts) t.y += 2 * kPitch;
    p.texts.insert(p.texts.begin(),
                   {30, 70, "Notes on the editor and the files it keeps for you", 16});
    p.height = 420;
    std::vector<std::string> lines{"Notes on the editor and the files it keeps for you"};
    out.push_back({"a heading across two columns stays one line above them", p,
                   joined(lines, joined(kLeft, kRight))});
  }
  {
    Page p;
    p.texts = column(30, 60, kLeft);
    const auto right = column(30 + 620 + 60 + 300 + 60, 60, kRight);
    p.texts.insert(p.texts.end(), right.begin(), right.end());
    p.pictures.push_back({30 + 620 + 60, 20, 300, 180});
    p.width = 30 + 620 + 60 + 300 + 60 + 620 + 30;
    out.push_back({"a picture between two columns gives no characters", p, joined(kLeft, kRight)});
  }
  {
    // A heading across two columns with a picture between them, the page turned by half a
    // degree and by one and a half, and set at 400 dpi: the picture's rows, cut apart by the
    // turn or cut by bands into runs lower than a picture, give no characters, and at 400 dpi
    // the columns stay apart.
    Page p;
    p.texts = column(30, 146, kLeft);
    const auto right = column(1070, 146, kRight);
    p.texts.insert(p.texts.end(), right.begin(), right.end());
    p.texts.insert(p.texts.begin(),
                   {30, 70, "Notes on the editor and the files it keeps for you", 16});
    p.pictures.push_back({710, 110, 300, 180});
    p.width = 1720;
    p.height = 420;
    const std::vector<std::string> lines =
        joined({"Notes on the editor and the files it keeps for you"}, joined(kLeft, kRight));
    for (double turn : {0.5, 1.5}) {
      Page t = p;
      t.turn = turn;
      out.push_back({turn < 1 ? "a picture on a page turned by half a degree gives no characters"
                              : "a picture on a page turned by 1.5 degrees gives no characters",
                     t, lines});
    }
    out.push_back({"a picture at 400 dpi gives no characters", scaled(p, 2), lines});
  }
  {
    // A running head above the columns, split by their gap: the name at the left, the page
    // number at the right. It reads as one line before the columns.
    Page p = two_columns(60);
    for (Text& t : p.texts) t.y += 2 * kPitch;
    p.texts.insert(p.texts.begin(), {{30, 50, "The Quarterly Review"}, {1289, 50, "47"}});
    p.height = 400;
    std::vector<std::string> lines{"The Quarterly Review 47"};
    out.push_back({"a running head reads as one line before the columns", p,
                   joined(lines, joined(kLeft, kRight))});
  }
  {
    // A heading in large type below the columns whose (stretched) word space lies over the
    // column gap: it stays one line.
    Page p = two_columns(60);
    p.texts.push_back({235, 290, "Notes on the", 24});
    p.texts.push_back({698, 290, "editor", 24});
    p.height = 330;
    std::vector<std::string> lines = joined(kLeft, kRight);
    lines.push_back("Notes on the editor");
    out.push_back({"a heading in large type over the gap is never split", p, lines});
  }
  {
    // Three columns whose middle one ends after two lines: the white it leaves below is one
    // wide white over both gaps, and the third column's lines stay the third column's.
    const std::vector<std::string> a = {"Move the cursor to",   "the line below and",
                                        "type the word twice",  "so that the text",
                                        "reads the same again", "before you go on to",
                                        "the next part of the", "lesson in the file."};
    const std::vector<std::string> b = {"Press the key once", "more and look at it."};
    const std::vector<std::string> c = {"The name of the file", "and its size are all",
                                        "shown at the bottom",  "of the screen for a",
                                        "while, then they go",  "away again until you",
                                        "press the same key",   "once more to see it."};
    Page p;
    p.texts = column(30, 60, a);
    for (const auto& more : {column(490, 60, b), column(950, 60, c)})
      p.texts.insert(p.texts.end(), more.begin(), more.end());
    p.width = 1400;
    p.height = 440;
    out.push_back(
        {"a column that ends early leaves the next one its lines", p, joined(a, joined(b, c))});
  }
  {
    // The first line of the left column above a picture, beside the right column's first line:
    // the only line of the band that crosses the gap, it keeps the two apart.
    Page p;
    p.texts = {{30, 60, kLeft[0]}};
    const std::vector<std::string> right = joined(kRight, joined(kLeft, kRight));
    const auto col = column(710, 60, right);
    p.texts.insert(p.texts.end(), col.begin(), col.end());
    p.pictures.push_back({30, 140, 620, 460});
    p.width = 1360;
    p.height = 640;
    out.push_back({"a line above a picture keeps its column", p, joined({kLeft[0]}, right)});
  }
  {
    // A page number at the foot, under the left column: it follows both columns.
    Page p = two_columns(60);
    p.texts.push_back({30, 330, "12"});
    p.height = 360;
    std::vector<std::string> lines = joined(kLeft, kRight);
    lines.push_back("12");
    out.push_back({"a page number at the foot follows the columns", p, lines});
  }
  {
    // A capital three lines high beside the lines it begins: read as its letter or left
    // out, never as marks across the lines.
    Page p;
    p.texts = {{30, 134, "T", 44},
               {120, 60, "he cursor moves to the line below and stays there"},
               {120, 103, "until you press the key that takes it back home"},
               {120, 146, "again, so that the text can be read once more."},
               {30, 189, "Then type the word twice and see what happens."}};
    p.height = 240;
    out.push_back({"a drop capital leaves the lines beside it as they are",
                   p,
                   {"he cursor moves to the line below and stays there",
                    "until you press the key that takes it back home",
                    "again, so that the text can be read once more.",
                    "Then type the word twice and see what happens."}});
  }
  return out;
}

class Columns : public ::testing::TestWithParam<size_t> {};

TEST_P(Columns, PageReadsAsItsLinesColumnByColumn) {
  const Case c = cases()[GetParam()];
  SCOPED_TRACE(c.name);
  TempDir dir;
  expect_lines(read_page(make_page(c.page, dir), dir), c.columns, c.blanks);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Columns, ::testing::Range<size_t>(0, cases().size()));

TEST(RunningHead, ReadBeforeTheColumnsItKeepsItsWordSpaces) {
  // Above a heading and the columns, the running head is read before any gap is found: the
  // white between the name and the page number must not take the name's word spaces.
  Page p = two_columns(60);
  for (Text& t : p.texts) t.y += 4 * kPitch;
  p.texts.insert(p.texts.begin(), {{30, 50, "The Quarterly Review", 10},
                                   {1289, 50, "47", 10},
                                   {30, 140, "Notes on the Editor", 16}});
  p.height = 480;
  TempDir dir;
  const std::string text = read_page(make_page(p, dir), dir);
  expect_lines(text,
               joined({"The Quarterly Review 47", "Notes on the Editor"}, joined(kLeft, kRight)));
  const std::vector<std::string> got = lines_of(text);
  ASSERT_FALSE(got.empty());
  std::istringstream head(got[0]);
  std::vector<std::string> words;
  for (std::string w; head >> w;) words.push_back(w);
  EXPECT_EQ(words.size(), 4U) << got[0];
}

TEST(ColumnOrder, RowsKeepTheOrderTheLinesAreRead) {
  TempDir dir;
  const std::string pcx = make_page(two_columns(60), dir);
  std::vector<std::string> rows;
  for (size_t k = 0; k < kLeft.size(); ++k) {
    rows.push_back(kLeft[k]);
    rows.push_back(kRight[k]);
  }
  expect_lines(read_page(pcx, dir, {"--order", "rows"}), rows);
  expect_lines(read_page(pcx, dir, {"--order", "columns"}), joined(kLeft, kRight));
}

}  // namespace

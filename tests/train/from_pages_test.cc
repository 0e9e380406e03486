// Training from scanned pages: pages rendered in a face the shipped trees read poorly,
// written as image files with their texts and handed to the trainer as a user's scans are,
// with no font given.
#include "from_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core_run.h"
#include "cp866.h"
#include "trainer.h"
#include "training_page.h"
#include "training_text.h"

namespace {

namespace fs = std::filesystem;

const char* kFace = "/usr/share/fonts/truetype/cmu/cmunrm.ttf";  // fonts-cmu
// Serves twice: as the guide tree for placing the transcription on the scans, and as the baseline
// the trained tree is measured against.
const std::string kShippedTree = std::string(KV_SOURCE_DIR) + "/data/eng.trr";

// Encodes code points up to U+FFFF in one to three bytes. For example U+2014 gives 0xE2 0x80 0x94:
// the top four bits go into the lead byte and six bits into each byte after it.
std::string utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A page of a few bands of text in the face, as one image, with its lines.
struct Scan {
  std::vector<train::TrainingPage> bands;
  std::vector<std::u32string> lines;
};

// The seed fixes the whole scan. One generator runs through all the bands, so they differ from one
// another while the same seed and band count draw the same scan again.
Scan render_scan(uint32_t seed, int bands) {
  const train::TextSource text(train::Language::kEnglish,
                               train::default_word_list(train::Language::kEnglish));
  Scan scan;
  std::mt19937 rng(seed);
  for (int b = 0; b < bands; ++b) {
    train::PageStyle style;
    style.font_path = kFace;
    style.points = 11;
    style.dpi = 300;
    train::TrainingPage page;
    EXPECT_TRUE(train::make_page(style, text, 1600, train::max_page_rows(), rng, page));
    // Lines are gathered in band order, top to bottom, so an index into them is also the line's
    // position in the written image. They are copied before the band is moved away below.
    scan.lines.insert(scan.lines.end(), page.lines.begin(), page.lines.end());
    scan.bands.push_back(std::move(page));
  }
  return scan;
}

// The bands one under another as a PBM file, and the text beside it (lines_kept: those
// of the text written; all when empty).
void write_scan(const Scan& scan, const std::string& image, const std::string& text_file,
                const std::vector<size_t>& skip_lines = {}) {
  // The first band's width is used for every row, so the bands must be equally wide; render_scan
  // asks for each with the same size.
  const int width = scan.bands[0].bitmap.width;
  const int bpl = (width + 7) / 8;
  std::vector<uint8_t> rows;
  for (const train::TrainingPage& band : scan.bands)
    for (int y = 0; y < band.bitmap.height; ++y) {
      // A bitmap row may be longer than a PBM row, which is padded only to a whole byte. At width
      // 20 a row padded to 16 bits has 4 bytes and PBM wants 3, so the step is bytes_per_line but
      // only bpl bytes are copied.
      const uint8_t* r = band.bitmap.bits.data() + size_t(y) * size_t(band.bitmap.bytes_per_line);
      rows.insert(rows.end(), r, r + bpl);
    }
  std::ofstream img(image, std::ios::binary);
  // The height follows from the bytes gathered. Binary PBM stores ink as 1 with the leftmost pixel
  // in the high bit, as the bitmap does, so no bits need converting.
  img << "P4\n" << width << " " << rows.size() / size_t(bpl) << "\n";
  img.write(reinterpret_cast<const char*>(rows.data()), std::streamsize(rows.size()));
  std::ofstream txt(text_file, std::ios::binary);
  // Skipped lines are indices from 0 and are missing from the text only; the image still shows
  // them.
  for (size_t i = 0; i < scan.lines.size(); ++i)
    if (std::find(skip_lines.begin(), skip_lines.end(), i) == skip_lines.end())
      txt << utf8(scan.lines[i]) << "\n";
}

// Edits of the tree's reading of the scan's bands against their text, and its length.
std::pair<size_t, size_t> read_errors(Scan& scan, const std::string& tree) {
  size_t edits = 0, chars = 0;
  for (train::TrainingPage& band : scan.bands) {
    // Lines are joined by spaces and both sides have their spacing collapsed, so a line break read
    // as a space costs no edit. Both are compared in CP866, where a character is one byte.
    std::u32string all;
    for (const std::u32string& l : band.lines) all += l + U" ";
    const std::string want = train::collapse_space(train::encode_cp866(all));
    const std::string got =
        train::collapse_space(train::recognise_page(band.bitmap, train::Language::kEnglish, tree));
    edits += train::edit_distance(want, got);
    chars += want.size();
  }
  return {edits, chars};
}

// Stroke changes on a small bitmap: rows as strings, '#' ink.
train::Bitmap bitmap_of(const std::vector<std::string>& rows) {
  train::Bitmap b;
  b.width = int(rows[0].size());
  b.height = int(rows.size());
  // Rows are rounded up to whole 16-bit words: width 10 gives 25 / 16 * 2 = 2 bytes.
  b.bytes_per_line = (b.width + 15) / 16 * 2;
  b.bits.assign(size_t(b.height) * size_t(b.bytes_per_line), 0);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (rows[size_t(y)][size_t(x)] == '#') b.row(y)[x / 8] |= uint8_t(0x80 >> (x % 8));
  return b;
}

std::vector<std::string> rows_of(const train::Bitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.height; ++y) {
    std::string r;
    for (int x = 0; x < b.width; ++x) r += b.ink(x, y) ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

TEST(ChangeStrokes, MakesEachStrokeOnePixelBolderOrThinner) {
  // Across a byte's edge (columns 7 and 8) and at the page's last column, whose padding
  // bits must stay paper.
  const train::Bitmap page = bitmap_of({
      "..........",
      ".......##.",
      ".......##.",
      "..#......#",
      "..........",
  });
  // Bolder spreads each ink pixel one to the right and one down, so the 2 x 2 block becomes 3 x 3.
  // Thinner keeps a pixel only if its left, upper and upper-left neighbours are ink too, which
  // leaves the block's lower right corner and removes the lone pixels.
  struct Case {
    int pixels;
    std::vector<std::string> want;
  } cases[] = {
      {0, rows_of(page)},
      {1, {"..........", ".......###", ".......###", "..##...###", "..##.....#"}},
      {-1, {"..........", "..........", "........#.", "..........", ".........."}},
  };
  for (const Case& c : cases) {
    const train::Bitmap got = train::change_strokes(page, c.pixels);
    // rows_of stops at the width and cannot show padding, so the loop below looks at the raw
    // bytes. At width 10, byte 1 holds columns 8 and 9 in its top two bits, and 0x3F selects the
    // six padding bits.
    EXPECT_EQ(rows_of(got), c.want) << "pixels " << c.pixels;
    // Nothing past the width: the row's padding bits stay clear.
    for (int y = 0; y < got.height; ++y)
      for (int b = 1; b < got.bytes_per_line; ++b)
        EXPECT_EQ(
            got.bits[size_t(y) * size_t(got.bytes_per_line) + size_t(b)] & (b == 1 ? 0x3F : 0xFF),
            0)
            << "row " << y << " byte " << b;
  }
}

class FromPages : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kFace)) GTEST_SKIP() << "fonts-cmu is not installed";
    if (!fs::exists(train::default_word_list(train::Language::kEnglish)))
      GTEST_SKIP() << "wamerican is not installed";
    // Test name and process id keep concurrent runs apart, which matters because a test may hand
    // the whole directory to scanned_pages.
    dir_ = fs::temp_directory_path() /
           ("kelvadra_from_pages_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // TearDown runs even when SetUp skips; dir_ is then still empty and there is nothing to
    // remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  train::TrainOptions options() const {
    train::TrainOptions opt;
    opt.lang = train::Language::kEnglish;
    opt.output = at("eng.trr");
    opt.guide_tree = kShippedTree;
    opt.pages = 40;  // rendered pages of the default faces, for the characters the scans lack
    opt.check_pages = 0;
    opt.grow.threads = 2;
    return opt;
  }
  fs::path dir_;
};

TEST_F(FromPages, TwoPagesTeachATreeThatReadsAThirdAsWellAsTheShippedOne) {
  // Three different seeds, so the third page's text is drawn separately from the two trained on.
  Scan a = render_scan(11, 4), b = render_scan(12, 4), third = render_scan(13, 3);
  write_scan(a, at("a.pbm"), at("a.gt.txt"));
  write_scan(b, at("b.pbm"), at("b.txt"));
  train::TrainOptions opt = options();
  std::string error;
  ASSERT_TRUE(train::scanned_pages({dir_.string()}, opt.scanned, error)) << error;
  ASSERT_EQ(opt.scanned.size(), 2u);
  train::TrainFigures fig;
  ASSERT_TRUE(train::run_training(opt, fig));
  train::print_figures(stdout, fig);
  EXPECT_EQ(fig.scanned_lines_left_out, 0);
  EXPECT_GE(double(fig.scanned_placed), 0.8 * double(fig.scanned_boxes));

  const auto [trained, chars] = read_errors(third, opt.output);
  const auto [shipped, same_chars] = read_errors(third, kShippedTree);
  std::printf("third page: %zu characters; %zu edits with the trained tree, %zu shipped\n", chars,
              trained, shipped);
  // Without enough text the comparison below could pass with zero edits on both sides.
  ASSERT_GT(chars, 300u);
  EXPECT_LE(trained, shipped);
}

TEST_F(FromPages, ALineTheTranscriptionLacksIsLeftOutAndCounted) {
  Scan a = render_scan(21, 3);
  // Six lines ensure that the dropped one, index 4, has a neighbour on each side, so the gap falls
  // inside the page.
  ASSERT_GE(a.lines.size(), 6u);
  write_scan(a, at("a.pbm"), at("a.txt"), {4});
  train::Bitmap page;
  std::vector<std::u32string> text;
  std::string error;
  ASSERT_TRUE(train::load_page(at("a.pbm"), page, error)) << error;
  ASSERT_TRUE(train::read_transcription(at("a.txt"), text, error)) << error;
  ASSERT_EQ(text.size(), a.lines.size() - 1);
  train::PageMatch m;
  train::match_scanned_page(page, text, train::Language::kEnglish, kShippedTree, m);
  // The image's line without text is counted as left out, while every line of the text must still
  // find its place.
  EXPECT_EQ(m.lines, int(a.lines.size()));
  EXPECT_EQ(m.lines_left_out, 1);
  EXPECT_EQ(m.text_lines_unmatched, 0);
  EXPECT_GT(m.placed, 0u);

  // And the page still trains.
  train::TrainOptions opt = options();
  opt.pages = 10;
  opt.align_passes = 1;
  opt.scanned = {{at("a.pbm"), at("a.txt")}};
  train::TrainFigures fig;
  ASSERT_TRUE(train::run_training(opt, fig));
  // The trainer must report the same count as the direct match above.
  EXPECT_EQ(fig.scanned_lines_left_out, 1);
  EXPECT_TRUE(fs::exists(opt.output));
}

}  // namespace

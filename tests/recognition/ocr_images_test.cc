// The page images people have, as other programs write them: JPEG, BMP, GIF, WebP and PAM
// beside the PNG of the same page, the pages of a multi-page TIFF, a page under a shadow, a
// 600 dpi legal page, list files. The pages are text rendered by ImageMagick in a Debian font
// and read with the trees in data/; the writers are ImageMagick and libtiff's tiffcp.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bilevel.h"
#include "image.h"
#include "pcx_fixture.h"

namespace {

const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char kText[] =
    "The quick brown fox jumps over the lazy dog.\n"
    "Pack my box with five dozen liquor jugs.\n"
    "How vexingly quick daft zebras jump.\n"
    "Jackdaws love my big sphinx of quartz.";

struct Ran {
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command in dir; its exit status. ImageMagick keeps to one thread: on a busy
// machine its threads wait on each other far longer than the work takes.
int sh(const std::string& dir, const std::string& command) {
  const int status =
      std::system(("cd '" + dir + "' && export MAGICK_THREAD_LIMIT=1 && " + command).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0;
}

class OcrImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!have("convert") || !have("tiffcp") ||
        std::system("test -r /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf") != 0)
      return;
    pages_ = std::make_unique<TempDir>();
    // The page: four lines of 40-point text on a 1300 x 500 grey page (about 200 dpi).
    render("page.png", kText, 1300, 500);
    render("one.png", "One page of three.", 900, 200);
    render("two.png", "The second page.", 900, 200);
    render("three.png", "A third page ends it.", 900, 200);
    ready_ = true;
  }
  static void TearDownTestSuite() { pages_.reset(); }
  static void render(const std::string& name, const std::string& text, int w, int h) {
    ASSERT_EQ(sh(pages_->path(), "convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                                     " xc:white -font " + kFont +
                                     " -pointsize 40 -fill black -annotate +60+100 '" + text +
                                     "' -colorspace Gray " + name),
              0);
  }
  void SetUp() override {
    if (!ready_) GTEST_SKIP() << "needs ImageMagick, libtiff-tools and fonts-dejavu-core";
  }
  // A page made from the pages' files by command, run in their directory.
  void make(const std::string& command) { ASSERT_EQ(sh(pages_->path(), command), 0) << command; }
  Ran ocr(const std::string& args, const std::string& env = "") {
    Ran r;
    const std::string out = work_.file("out"), err = work_.file("err");
    r.status = sh(pages_->path(), env + " " + KV_OCR_COMMAND + " --trees " + KV_SOURCE_DATA_DIR +
                                      " " + args + " >" + out + " 2>" + err);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }
  static std::unique_ptr<TempDir> pages_;
  static bool ready_;
  TempDir work_;
};

std::unique_ptr<TempDir> OcrImages::pages_;
bool OcrImages::ready_ = false;

TEST_F(OcrImages, EveryFormatReadsAsThePngOfThePage) {
  const Ran png = ocr("page.png");
  ASSERT_EQ(png.status, 0) << png.err;
  ASSERT_NE(png.out.find("lazy dog"), std::string::npos) << png.out;
  struct Case {
    const char* file;
    const char* writer;  // ImageMagick's options and the file
  } cases[] = {
      {"grey.jpg", "-quality 92 grey.jpg"},
      {"rgb.jpg", "-type TrueColor -quality 92 rgb.jpg"},
      {"cmyk.jpg", "-colorspace CMYK -quality 92 cmyk.jpg"},
      {"grey.bmp", "-compress None grey.bmp"},
      {"rgb.bmp", "-type TrueColor rgb.bmp"},
      {"rle8.bmp", "-compress RLE rle8.bmp"},
      {"page.gif", "page.gif"},
      {"page.webp", "-define webp:lossless=true page.webp"},
      {"lossy.webp", "-quality 90 lossy.webp"},
      {"page.pam", "page.pam"},
      {"rgba.pam", "-type TrueColorAlpha rgba.pam"},
  };
  for (const Case& c : cases) {
    make(std::string("convert page.png ") + c.writer);
    const Ran r = ocr(c.file);
    EXPECT_EQ(r.status, 0) << c.file << ": " << r.err;
    EXPECT_EQ(r.out, png.out) << c.file;
  }
}

TEST_F(OcrImages, AMissingLeptonicaIsNamedAndOtherFormatsStillRead) {
  make("convert page.png page.jpg");
  const std::string missing = "KELVADRA_LEPTONICA=/nonexistent/liblept.so.5";
  Ran r = ocr("page.jpg page.png", missing);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read page.jpg: reading JPEG needs libleptonica (Debian package "
                       "liblept5)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "\f" + ocr("page.png").out);
}

TEST(OcrBmp, RunLengthCodesOfFourBitsDecode) {
  // 4 x 2 pixels of 4 bits, bottom row first: a run of 4 alternating nibbles (0 1 0 1), the
  // row's end, then 4 pixels as they are (1 0 0 1) and the image's end. Palette 0 black,
  // 1 white.
  std::string bmp = "BM" + std::string(12, '\0');
  bmp += std::string("\x28\0\0\0\x04\0\0\0\x02\0\0\0\x01\0\x04\0\x02\0\0\0", 20);
  bmp += std::string(12, '\0');  // image size, resolution
  bmp += std::string(8, '\0');   // colours used: 0, all 16; important: 0
  bmp += std::string("\0\0\0\0\xFF\xFF\xFF\0", 8) + std::string(14 * 4, '\0');
  bmp[10] = static_cast<char>(bmp.size());
  bmp += std::string("\x04\x01\0\0\0\x04\x10\x01\0\x01", 10);
  ASSERT_TRUE(bmp_is_run_length(bmp));
  GreyImage image;
  std::string error;
  ASSERT_TRUE(read_bmp_rle(bmp, &image, &error)) << error;
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.end()),
            (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));
  // Cut short: said so.
  EXPECT_FALSE(read_bmp_rle(bmp.substr(0, bmp.size() - 6), &image, &error));
  EXPECT_EQ(error, "truncated data");
}

TEST_F(OcrImages, EveryImageOfATiffIsAPageAndSomeCanBeChosen) {
  make(
      "for p in one two three; do convert $p.png -compress Group4 -type bilevel $p.tif; done;"
      " tiffcp one.tif two.tif three.tif three-pages.tif; cp one.tif 'named[2]'");
  const std::string one = ocr("one.tif").out, two = ocr("two.tif").out,
                    three = ocr("three.tif").out;
  ASSERT_NE(one, two);
  struct Case {
    const char* args;
    std::string out;
    int status;
    const char* err;
  } cases[] = {
      {"three-pages.tif", one + "\f" + two + "\f" + three, 0, ""},
      {"< three-pages.tif -", one + "\f" + two + "\f" + three, 0, ""},
      {"-j 3 three-pages.tif", one + "\f" + two + "\f" + three, 0, ""},
      {"'named[2]'", one, 0, ""},
      {"'three-pages.tif[2]'", two, 0, ""},
      {"'three-pages.tif[2-3]' one.tif", two + "\f" + three + "\f" + one, 0, ""},
      {"--pages 3 three-pages.tif one.tif", three + "\f", 1,
       "one.tif: none of the pages --pages chooses (it has 1)"},
      {"--pages 2- three-pages.tif", two + "\f" + three, 0, ""},
      {"--pages 1,3 three-pages.tif", one + "\f" + three, 0, ""},
      {"'three-pages.tif[4]' one.tif", "\f" + one, 1, "three-pages.tif: no page 4 (it has 3)"},
      {"--pages 2 one.tif", "", 1, "one.tif: none of the pages --pages chooses (it has 1)"},
  };
  for (const Case& c : cases) {
    const Ran r = ocr(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
  }
  // Pages that are no pages are a usage error.
  const Ran bad = ocr("--pages 0 three-pages.tif");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--pages needs pages as N, N-M"), std::string::npos) << bad.err;
}

TEST_F(OcrImages, AListFileNamesPagesOneALine) {
  make(
      "printf 'one.png\\r\\n\\nmissing.png\\n%s/two.png\\n' \"$PWD\" >"
      " list.txt");
  const std::string one = ocr("one.png").out, two = ocr("two.png").out;
  for (const char* args : {"@list.txt three.png", "--list list.txt three.png"}) {
    const Ran r = ocr(args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.out, one + "\f\f\f" + two + "\f" + ocr("three.png").out) << args;
    EXPECT_NE(r.err.find("list.txt:2: a blank line where a page was expected"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("cannot open missing.png: No such file or directory"), std::string::npos)
        << r.err;
  }
  const Ran r = ocr("@absent.txt one.png");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\f" + one);
  EXPECT_NE(r.err.find("cannot open absent.txt: No such file or directory"), std::string::npos)
      << r.err;
}

TEST_F(OcrImages, AShadowedPageIsReadToItsEnd) {
  // The page under light that falls from white at its left to a fifth of it at its right:
  // the paper at the right is darker than one global threshold.
  make(
      "convert page.png \\( -size 500x1300 gradient:white-gray20 -rotate -90 \\) -compose "
      "multiply -composite -colorspace Gray shadow.png");
  const Ran even = ocr("page.png");
  const Ran otsu = ocr("--threshold otsu shadow.png");
  EXPECT_EQ(otsu.out.find("quartz"), std::string::npos) << otsu.out;
  for (const char* threshold : {"", "--threshold local", "--threshold auto"}) {
    const Ran r = ocr(std::string(threshold) + " shadow.png");
    EXPECT_EQ(r.status, 0) << threshold << ": " << r.err;
    EXPECT_EQ(r.out, even.out) << threshold;
  }
}

TEST_F(OcrImages, AnEvenlyLitGreyPageKeepsTheGlobalThreshold) {
  // Grey levels of antialiased type, and the same page a little darker all over.
  make("convert page.png -level 0,100%,0.8 -fill gray80 -colorize 10% dim.png");
  for (const char* file : {"page.png", "dim.png"}) {
    const std::string bytes = slurp(pages_->file(file));
    GreyImage image;
    std::string error;
    ASSERT_TRUE(read_png(bytes, &image, &error)) << error;
    const int otsu = otsu_threshold(image);
    EXPECT_FALSE(light_is_uneven(image, otsu)) << file;
    EXPECT_EQ(bilevel_pcx(image, Threshold::kAuto), bilevel_pcx(image, otsu)) << file;
  }
}

TEST_F(OcrImages, ALegalPageAt600DpiIsReadReduced) {
  // 5100 x 8400 pixels: more rows than the run's 8000.
  make(std::string("convert -size 5100x8400 xc:white -font ") + kFont +
       " -pointsize 80 -fill black -annotate +300+600 'The quick brown fox jumps over the "
       "lazy dog.' -colorspace Gray legal.png; convert legal.png -threshold 50% -compress "
       "Group4 legal.tif");
  for (const char* file : {"legal.png", "legal.tif"}) {
    const Ran r = ocr(file);
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    EXPECT_NE(r.out.find("brown fox jumps over"), std::string::npos) << file << ": " << r.out;
  }
}

}  // namespace

// kelvadra-ocr --mend: a page whose thin strokes break reads better mended, a page that reads
// well is left as it is. The pages are text set by ImageMagick in Debian fonts at 200 dpi and
// thresholded at half ink, the way a flatbed scanner's bilevel mode makes them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "pcx_fixture.h"

namespace {

// Computer Modern's hairlines are a pixel wide at 200 dpi: the bowl of its a parts from the
// stem, which reads as d.
const char kThin[] = "/usr/share/fonts/truetype/cmu/cmunrm.ttf";
const char kSturdy[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char kText[] =
    "This could mean that you verified the key fingerprint and checked the user ID on the key "
    "against a photo ID. Please ask your administrator for details about the configured "
    "passphrase constraints.";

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

int sh(const std::string& dir, const std::string& command) {
  const int status =
      std::system(("cd '" + dir + "' && export MAGICK_THREAD_LIMIT=1 && " + command).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class OcrMending : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::system("command -v convert >/dev/null") != 0 ||
        std::system((std::string("test -r ") + kThin + " && test -r " + kSturdy).c_str()) != 0)
      return;
    pages_ = std::make_unique<TempDir>();
    render("thin.png", kThin);
    render("sturdy.png", kSturdy);
    ready_ = true;
  }
  static void TearDownTestSuite() { pages_.reset(); }
  static void render(const std::string& name, const char* font) {
    ASSERT_EQ(sh(pages_->path(), std::string("convert -density 200 -font ") + font +
                                     " -pointsize 14 -background white -fill black -size 1000x"
                                     " caption:'" +
                                     kText +
                                     "' -colorspace gray -bordercolor white -border 60"
                                     " -threshold 50% -type bilevel " +
                                     name),
              0);
  }
  void SetUp() override {
    if (!ready_) GTEST_SKIP() << "needs ImageMagick, fonts-cmu and fonts-dejavu-core";
  }
  Ran ocr(const std::string& args) {
    Ran r;
    const std::string out = work_.file("out"), err = work_.file("err");
    r.status = sh(pages_->path(), std::string(KV_OCR_COMMAND) + " --trees " + KV_SOURCE_DATA_DIR +
                                      " " + args + " >" + out + " 2>" + err);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }
  static std::unique_ptr<TempDir> pages_;
  static bool ready_;
  TempDir work_;
};

std::unique_ptr<TempDir> OcrMending::pages_;
bool OcrMending::ready_ = false;

bool has(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

TEST_F(OcrMending, BrokenBowlsReadWholeWhenMended) {
  const Ran plain = ocr("thin.png");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const Ran off = ocr("--mend off thin.png");
  EXPECT_EQ(off.out, plain.out);
  // As read, the a's are d's.
  EXPECT_FALSE(has(plain.out, "Please")) << plain.out;
  EXPECT_FALSE(has(plain.out, "details")) << plain.out;
  for (const char* mend : {"auto", "bridge"}) {
    const Ran mended = ocr(std::string("--mend ") + mend + " thin.png");
    ASSERT_EQ(mended.status, 0) << mended.err;
    EXPECT_TRUE(has(mended.out, "Please")) << mend << ": " << mended.out;
    EXPECT_TRUE(has(mended.out, "details")) << mend << ": " << mended.out;
  }
}

// The words' places come from the reading kept, not from the first.
TEST_F(OcrMending, TheWordsPlacesAreThoseOfTheReadingKept) {
  const Ran first = ocr("-f tsv thin.png");
  const Ran mended = ocr("-f tsv --mend auto thin.png");
  ASSERT_EQ(mended.status, 0) << mended.err;
  EXPECT_FALSE(has(first.out, "\tPlease\n")) << first.out;
  EXPECT_TRUE(has(mended.out, "\tPlease\n")) << mended.out;
  EXPECT_TRUE(has(mended.out, "\tdetails\n")) << mended.out;
}

TEST_F(OcrMending, APageThatReadsWellIsLeftAsItIs) {
  const Ran plain = ocr("sturdy.png");
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_TRUE(has(plain.out, "Please ask your administrator")) << plain.out;
  for (const char* format : {"txt", "tsv"}) {
    const Ran off = ocr(std::string("-f ") + format + " sturdy.png");
    const Ran mended = ocr(std::string("-f ") + format + " --mend auto sturdy.png");
    EXPECT_EQ(mended.out, off.out) << format;
  }
}

TEST_F(OcrMending, AnUnknownMendingIsAUsageError) {
  const Ran r = ocr("--mend much thin.png");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.err, "unknown mending: much")) << r.err;
  EXPECT_TRUE(r.out.empty());
}

}  // namespace

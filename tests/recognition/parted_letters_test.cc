// Characters parted by their ink bodies, through the batch command with the shipped English
// tree: lines set by ImageMagick in real faces at a size and resolution where two letters
// share columns (and are parted by their bodies), or where one letter falls into bodies
// (and stays one letter). Each line is read with --no-words, so the word list mends nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pcx_fixture.h"
#include "run_command.h"

namespace {

using test_process::run;

std::vector<std::string> words_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

struct Case {
  const char* name;
  const char* font;
  int points, dpi;
  const char* line;
  // Words of the line that must read right.
  std::vector<std::string> right;
};

TEST(PartedLetters, LettersSharingColumnsArePartedAndBrokenLettersStayWhole) {
  const std::string fonts = "/usr/share/fonts/truetype/";
  const Case cases[] = {
      // The w's last upstroke breaks and its upper end hangs apart: read whole, not as wy.
      {"a broken w in a thin face",
       "cmu/cmunrm.ttf",
       10,
       200,
       "the wise who knew wool",
       {"wise", "who", "wool"}},
      // The t beside the w, the a over the v: parted by their bodies.
      {"sans letters sharing columns",
       "liberation/LiberationSans-Regular.ttf",
       12,
       300,
       "we have seen it twice or two times",
       {"have", "twice", "two"}},
      // The i's foot over the v's serif.
      {"serif letters sharing columns",
       "freefont/FreeSerif.ttf",
       12,
       300,
       "people striving for civilization",
       {"striving", "civilization"}},
      // The f's arm over the next f.
      {"an f over the next",
       "dejavu/DejaVuSerif.ttf",
       12,
       300,
       "the officials of Arrakis",
       {"officials", "Arrakis"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string font = fonts + c.font;
    if (!std::filesystem::exists(font)) {
      std::fprintf(stderr, "skipped: %s is not installed\n", font.c_str());
      continue;
    }
    TempDir dir;
    const std::string png = dir.file("line.png");
    ASSERT_EQ(run(test_process::set_line_command(font, c.line, c.points, c.dpi, png)), 0)
        << "ImageMagick's convert";
    const std::string out = dir.file("out");
    ASSERT_EQ(run({KV_OCR_COMMAND, "--trees", KV_TREES, "-l", "eng", "--no-words", png}, out), 0);
    std::vector<std::string> read = words_of(out);
    std::istringstream truth_in(c.line);
    std::vector<std::string> truth;
    for (std::string w; truth_in >> w;) truth.push_back(w);
    ASSERT_EQ(read.size(), truth.size());
    for (size_t k = 0; k < truth.size(); ++k) {
      for (const std::string& w : c.right) {
        if (truth[k] == w) {
          EXPECT_EQ(read[k], w) << "word " << k;
        }
      }
    }
  }
}

}  // namespace

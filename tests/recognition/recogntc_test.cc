// The recognition run driver: band hand-over through the ring, result codes, the page
// address array, the image pane, keys between bands, and the output file.
#include "recognition/recogntc.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/ega.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "run_fixture.h"

namespace {

// The non-empty text lines of an output file, in order.
std::vector<std::string> text_lines(const std::string& text) {
  // Cuts at each CR LF, strips leading spaces but not trailing ones, and drops lines that are
  // empty or all spaces. A text without a final CR LF still gives its last line, because end then
  // falls back to the text's size.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    size_t a = line.find_first_not_of(' ');
    if (a != std::string::npos) lines.push_back(line.substr(a));
    start = end + 2;
  }
  return lines;
}

// A page of `lines` text lines of `glyphs` bars each, 20 rows high, `pitch` rows apart.
Bitmap lined_page(int rows, int lines, int glyphs, int pitch, int first_top = 10) {
  // The page is 40 bytes, 320 pixels, wide and the bars start at column 16. Nothing clips the
  // drawing, so the last line must fit: 2 lines at pitch 40 end in row 10 + 40 + 19 = 69, the last
  // row of a 70-row page.
  Bitmap page(40, uint16_t(rows));
  for (int k = 0; k < lines; ++k) draw_glyphs(page, 16, first_top + k * pitch, glyphs, 8, 20, 4);
  return page;
}

TEST(RecognitionRun, FailuresGiveTheirResultCodes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> pcx;
    bool tree;
    std::string tree_bytes;  // replaces the tree when not empty
    std::string output;      // empty: the default output file
    int16_t code;
  };
  Bitmap page = lined_page(60, 1, 3, 30);
  std::vector<uint8_t> good = pcx_file(page);
  std::vector<uint8_t> two_planes = good;
  two_planes[65] = 2;
  // 4096 bytes are 32768 pixels, one more than a signed 16-bit coordinate can hold. The pair 0xFF
  // 0xFF below is a run of 63, so the file is not without image data.
  std::vector<uint8_t> too_wide = pcx_header(4096, 1);
  too_wide.insert(too_wide.end(), {0xFF, 0xFF});
  std::vector<uint8_t> header_only = pcx_header(40, 5);
  const Case cases[] = {
      {"no tree file", good, false, "", "", RUN_NO_TREE},
      {"empty tree file", good, true, "\x01", "", RUN_READ_ERROR},
      {"output in a missing directory", good, true, "", "/nonexistent-dir/out.txt", RUN_NO_OUTPUT},
      {"two planes", two_planes, true, "", "", RUN_NOT_ONE_PLANE},
      {"rows wider than 16-bit coordinates reach", too_wide, true, "", "", RUN_NOT_ONE_PLANE},
      {"no image data at all", header_only, true, "", "", RUN_READ_ERROR},
  };
  for (const Case& c : cases) {
    RunFixture run;
    if (!c.tree) std::remove(run.dir().file("eng.trr").c_str());
    if (!c.tree_bytes.empty())
      write_bytes(run.dir().file("eng.trr"),
                  std::vector<uint8_t>(c.tree_bytes.begin(), c.tree_bytes.end()));
    RunOptions options;
    options.output = c.output;
    EXPECT_EQ(run.run(c.pcx, options).code, c.code) << c.what;
  }
}

TEST(RecognitionRun, AMultiPlaneImageIsRefusedAfterTheOutputFileIsOpened) {
  RunFixture run;
  std::vector<uint8_t> pcx = pcx_file(lined_page(60, 1, 3, 30));
  pcx[65] = 2;
  RunOptions options;
  // The kept text makes the output file exist, so the fixture answers the run's prompt with Add.
  // The refused run must leave it as it was, without even the line break that an added text begins
  // with.
  options.keep_text = "old";
  RunResult r = run.run(pcx, options);
  EXPECT_EQ(r.code, RUN_NOT_ONE_PLANE);
  EXPECT_EQ(r.text, "old");
}

TEST(RecognitionRun, APageOfNoRowsEndsAtOnce) {
  RunFixture run;
  RunResult r = run.run(pcx_header(40, 0));
  EXPECT_EQ(r.code, RUN_DONE);
  EXPECT_EQ(r.text, "");
  // A page of n rows has n + 1 addresses, so with no rows the single entry is both start and end
  // of the data, just past the 128 header bytes.
  ASSERT_EQ(r.adresses.size(), 1u);
  EXPECT_EQ(r.adresses[0], 128u);
}

TEST(RecognitionRun, RecognisesEveryLineOfPagesOfAnyHeight) {
  struct Case {
    const char* what;
    int rows, lines, pitch;
  };
  const Case cases[] = {
      {"one band, ring never full", 100, 3, 30},
      {"exactly one full ring", 174, 5, 34},
      {"several bands", 1000, 24, 40},
      {"a line across every band border", 700, 20, 34},
      {"last line touching the page's last row", 70, 2, 40},
  };
  for (const Case& c : cases) {
    RunFixture run;
    Bitmap page = lined_page(c.rows, c.lines, 5, c.pitch);
    RunResult r = run.run(page);
    EXPECT_EQ(r.code, RUN_DONE) << c.what;
    std::vector<std::string> lines = text_lines(r.text);
    EXPECT_EQ(lines.size(), size_t(c.lines)) << c.what << "\n" << r.text;
    // The fixture's tree gives one letter for any shape, so five bars read as xxxxx; a bar lost or
    // split at a band border would change the letter count.
    for (const std::string& line : lines) EXPECT_EQ(line, "xxxxx") << c.what;
    // Every row's start is known afterwards; the last entry is the end of the data.
    std::vector<uint8_t> file = pcx_file(page);
    ASSERT_EQ(r.adresses.size(), size_t(c.rows) + 1) << c.what;
    EXPECT_EQ(r.adresses.front(), 128u) << c.what;
    EXPECT_EQ(r.adresses.back(), file.size()) << c.what;
    for (int y = 0; y < c.rows; ++y) ASSERT_LT(r.adresses[y], r.adresses[y + 1]) << c.what;
  }
}

TEST(RecognitionRun, ARuleThroughMoreThanABandIsSetAsideAndTheTextBesideItRead) {
  // A rule running through more than a band would leave no row of the ring to release; it is
  // no text, so the band finishes without it.
  const Bitmap plain = lined_page(600, 1, 5, 40);
  Bitmap ruled = plain;
  // The rule covers 341 rows, 60 to 400, against the ring's 174, and stands at columns 300 to 302,
  // clear of the text at columns 16 to 71 and rows 10 to 29.
  ruled.box(300, 60, 302, 400);
  RunFixture a, b;
  const RunResult without = a.run(plain);
  const RunResult with = b.run(ruled);
  EXPECT_EQ(with.code, RUN_DONE);
  EXPECT_EQ(text_lines(with.text).size(), text_lines(without.text).size());
}

TEST(RecognitionRun, ATruncatedFileIsAReadErrorAfterTheRowsBeforeTheCut) {
  Bitmap page = lined_page(600, 15, 5, 40);
  std::vector<uint8_t> file = pcx_file(page);
  RunFixture whole;
  const size_t full_lines = text_lines(whole.run(file).text).size();
  // The cuts take off the last byte, leave two thirds, and leave one byte after the header. The 15
  // lines end in row 589 of 600, so the first cut costs no text.
  for (size_t keep : {file.size() - 1, file.size() * 2 / 3, size_t(129)}) {
    RunFixture run;
    RunResult r = run.run(std::vector<uint8_t>(file.begin(), file.begin() + keep));
    EXPECT_EQ(r.code, RUN_READ_ERROR) << keep;
    std::vector<std::string> lines = text_lines(r.text);
    EXPECT_LE(lines.size(), full_lines) << keep;
    if (keep == file.size() - 1) {
      EXPECT_EQ(lines.size(), full_lines) << "the last row is blank";
    }
    if (keep == file.size() * 2 / 3) {
      EXPECT_GE(lines.size(), full_lines / 2) << keep;
    }
  }
}

TEST(RecognitionRun, EscBetweenBandsStopsAndOtherKeysAreSwallowed) {
  Bitmap page = lined_page(400, 9, 5, 40);
  {
    RunFixture run;
    RunOptions options;
    options.keys = {kKeyEsc};
    RunResult r = run.run(page, options);
    EXPECT_EQ(r.code, RUN_DONE);
    EXPECT_EQ(r.text, "") << "the rows of the first fill are not recognised";
  }
  {
    RunFixture run;
    RunOptions options;
    options.keys = {0x1E61};  // 'a'
    RunResult r = run.run(page, options);
    EXPECT_EQ(r.code, RUN_DONE);
    EXPECT_EQ(text_lines(r.text).size(), 9u);
    EXPECT_EQ(kbd_pending(), 0);
  }
}

TEST(RecognitionRun, EveryLayoutWritesTheSameText) {
  Bitmap page = lined_page(300, 6, 4, 45);
  std::string texts[3];
  for (int16_t layout : {0, 1, 2}) {
    RunFixture run;
    RunOptions options;
    options.layout = layout;
    RunResult r = run.run(page, options);
    EXPECT_EQ(r.code, RUN_DONE);
    texts[layout] = r.text;
  }
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_EQ(texts[2], texts[1]);
  // Without this count three empty texts would also pass as equal.
  EXPECT_EQ(text_lines(texts[1]).size(), 6u);
}

TEST(RecognitionRun, AShortPageIsDrawnFromTheTopOfTheImagePane) {
  // Graphics layout: image pane (32,48)-(607,321), the first row at pixel row 49.
  Bitmap page(40, 60);
  page.box(5, 3, 12, 7);
  RunFixture run;
  RunOptions options;
  options.layout = 0;
  run.run(page, options);
  // Page pixel (x, y) lands on screen pixel (32 + x, 49 + y). The checks take two opposite corners
  // of the box, then the paper one step right of it and one step below.
  EXPECT_EQ(ega_pixel(32 + 5, 49 + 3), 0) << "ink is black";
  EXPECT_EQ(ega_pixel(32 + 12, 49 + 7), 0);
  EXPECT_EQ(ega_pixel(32 + 13, 49 + 7), 15) << "paper is white";
  EXPECT_EQ(ega_pixel(32 + 5, 49 + 8), 15);
  EXPECT_EQ(ega_pixel(32 + 5, 49 + 100), 15) << "below the page the pane stays white";
}

TEST(RecognitionRun, ATallPageScrollsThroughThePane) {
  // The last rows of the page end at the bottom of the All layout's pane (148..321).
  Bitmap page(40, 500);
  page.box(0, 499, 7, 499);  // the last row: ink in the first byte
  page.box(8, 498, 15, 498);
  RunFixture run;
  RunOptions options;
  options.layout = 2;
  RunResult r = run.run(page, options);
  EXPECT_EQ(r.code, RUN_DONE);
  // The pane shows 174 rows, so at the end it holds page rows 326 to 499 on screen rows 148 to
  // 321: row 499 is at 321 and row 498 at 320.
  EXPECT_EQ(ega_pixel(32, 321), 0);
  EXPECT_EQ(ega_pixel(32 + 8, 320), 0);
  EXPECT_EQ(ega_pixel(32 + 8, 321), 15);
  EXPECT_EQ(r.view_top, 500 - 174) << "the view follows the scrolling down to the last pane";
}

TEST(RecognitionRun, TheAsciiLayoutDrawsNoImageRowsAndStillRecordsTheirAddresses) {
  // Every row inked across the page: in the ASCII layout the screen shows none of it.
  Bitmap page(40, 100);
  page.box(0, 0, 319, 99);
  RunFixture run;
  RunResult r = run.run(page);
  // Column 300 is inked in every page row, so a single drawn row would turn one of these pixels
  // black.
  for (int y = 48; y <= 321; ++y) ASSERT_EQ(ega_pixel(32 + 300, y), 15) << y;
  // Each solid row is coded in two bytes (a run of 40 and its value).
  ASSERT_EQ(r.adresses.size(), 101u);
  for (int y = 0; y <= 100; ++y) ASSERT_EQ(r.adresses[y], 128u + 2 * y) << y;
}

TEST(RecognitionRun, AddContinuesTheFileWithTheRunsFirstLineBreak) {
  RunFixture run;
  RunOptions options;
  options.keep_text = "last line of an earlier run";
  RunResult r = run.run(lined_page(80, 1, 3, 30), options);
  EXPECT_EQ(r.code, RUN_DONE);
  // rfind from position 0 can match only at the start, so this asks that the old text comes first
  // and is closed by a line break before the run's own text.
  EXPECT_EQ(r.text.rfind("last line of an earlier run\r\n", 0), 0u) << r.text;
}

TEST(RecognitionRun, AFullDiskIsReportedAndTheRunGoesOn) {
  RunFixture run;
  RunOptions options;
  // Each write to this device fails for want of space. It exists, so the fixture still queues
  // Enter for the prompt, and it is no regular file, so its content is not read back.
  options.output = "/dev/full";
  RunResult r = run.run(lined_page(300, 6, 4, 45), options);
  EXPECT_EQ(r.code, RUN_DONE);
  EXPECT_TRUE(r.write_failed);
}

TEST(RecognitionRun, TheTextWrittenBeforeTheDiskFilledStays) {
  Bitmap page = lined_page(600, 14, 6, 40);
  RunFixture whole;
  const std::string full = whole.run(page).text;
  ASSERT_GT(full.size(), 60u);
  const rlim_t limit = full.size() / 2;

  RunFixture run;
  // The page is written before the limit is set, because the limit holds for each file the process
  // writes.
  run.write_page(pcx_file(page));
  // The run goes into a child so that the size limit and the ignored signal end with it and do not
  // reach later tests.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // A file size limit stands for the full disk: writes past it fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{limit, limit};
    setrlimit(RLIMIT_FSIZE, &lim);
    RunResult r = run.run_page();
    // _exit runs no destructors, so the child does not remove the temporary directory that the
    // parent still reads.
    _exit(r.code == RUN_DONE && r.write_failed ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the run did not go on or did not report the failure";
  std::vector<uint8_t> kept = read_bytes(run.dir().file("out.txt"));
  EXPECT_EQ(kept.size(), limit);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), full.substr(0, limit));
}

TEST(MemAlloc, GivesTheRingOnlyWhenEveryRowBufferIsThere) {
  ASSERT_EQ(mem_alloc(RING_BUFFERS, 40), RING_ROWS);
  MemoryFree(RING_BUFFERS);
  // Three buffers give 2, not 3, and MemoryFree takes the number asked for, not the number
  // returned.
  EXPECT_EQ(mem_alloc(3, 1), 2);
  MemoryFree(3);
}

}  // namespace

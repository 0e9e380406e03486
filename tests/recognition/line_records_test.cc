// The records of where a run's lines stand: each glyph's box, what its bytes of the text are,
// how it was read; and a run without a sink that writes what it always wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcx_fixture.h"
#include "recognition/line_record.h"
#include "recognition/recogntc.h"
#include "recognition/run.h"
#include "support/trr_writer.h"

namespace {

class Collected : public LineSink {
 public:
  void line(LineRecord&& record) override { lines.push_back(std::move(record)); }
  std::vector<LineRecord> lines;
};

// A page in memory: bars of ink given as inclusive boxes.
class BarPage {
 public:
  static constexpr int kRows = 80, kBytes = 40;
  BarPage() : bits_(kRows, std::vector<uint8_t>(kBytes, 0)) {}
  void bar(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) bits_[y][x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  // A copy for each run: the run writes into its rows.
  RunRows rows() {
    copy_ = bits_;
    ptrs_.clear();
    for (auto& r : copy_) ptrs_.push_back(r.data());
    return RunRows{ptrs_.data(), kRows, kBytes};
  }

 private:
  std::vector<std::vector<uint8_t>> bits_, copy_;
  std::vector<uint8_t*> ptrs_;
};

class LineRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every glyph that can be examined is a final x; a box that cannot goes to the reject
    // node, which writes a final ?.
    ASSERT_TRUE(trr::Write(tree_, {trr::End(1, 'x', 0x05), trr::End(1099, '?', 0x04)}));
  }
  std::string run(BarPage& page, LineSink* sink) {
    const RunRows rows = page.rows();
    RunRequest request;
    request.rows = &rows;
    request.tree_file = tree_.c_str();
    request.output = out_.c_str();
    request.lines = sink;
    EXPECT_EQ(run_page(request).code, RUN_DONE);
    const std::vector<uint8_t> bytes = read_bytes(out_);
    return std::string(bytes.begin(), bytes.end());
  }
  TempDir dir_;
  const std::string tree_ = dir_.file("eng.trr"), out_ = dir_.file("out.txt");
};

// Two words of bars on one line, the second one's last bar one column wide (the reject node).
// The bars are narrow, so that the last one is not as much thinner than the line's strokes as
// a scanner's sliver is.
void two_words(BarPage& page) {
  page.bar(16, 20, 18, 43);
  page.bar(28, 20, 30, 43);
  page.bar(120, 20, 122, 43);
  page.bar(132, 20, 132, 43);
}

TEST_F(LineRecords, EachGlyphHasItsBoxItsBytesAndHowItWasRead) {
  BarPage page;
  two_words(page);
  Collected sink;
  run(page, &sink);
  ASSERT_EQ(sink.lines.size(), 1u);
  const LineRecord& line = sink.lines[0];
  // The gap between the words is written as spaces, as many as it is wide.
  const size_t spaces = line.text.size() - 4;
  EXPECT_EQ(line.text, "xx" + std::string(spaces, ' ') + "x?");
  ASSERT_EQ(line.glyphs.size(), 4u);
  const PageBox boxes[] = {
      {16, 20, 18, 43}, {28, 20, 30, 43}, {120, 20, 122, 43}, {132, 20, 132, 43}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(line.glyphs[k].box.x0, boxes[k].x0) << k;
    EXPECT_EQ(line.glyphs[k].box.y0, boxes[k].y0) << k;
    EXPECT_EQ(line.glyphs[k].box.x1, boxes[k].x1) << k;
    EXPECT_EQ(line.glyphs[k].box.y1, boxes[k].y1) << k;
  }
  std::vector<int16_t> bytes{0, 1};
  bytes.insert(bytes.end(), spaces, -1);
  bytes.insert(bytes.end(), {2, 3});
  EXPECT_EQ(line.byte_glyph, bytes);
  EXPECT_EQ(line.glyphs[0].read, GlyphRead::kFinal);
  EXPECT_EQ(line.glyphs[3].read, GlyphRead::kReject);
  EXPECT_EQ(line.box.x0, 16);
  EXPECT_EQ(line.box.x1, 132);
  // The bars stand on the line's bottom row.
  EXPECT_EQ(line.base_y0, 43);
  EXPECT_EQ(line.base_y1, 43);
  EXPECT_EQ(line.block, 0);
}

TEST_F(LineRecords, ARunWithASinkWritesWhatARunWithoutOneWrites) {
  BarPage page;
  two_words(page);
  page.bar(16, 60, 23, 75);
  const std::string alone = run(page, nullptr);
  Collected sink;
  EXPECT_EQ(run(page, &sink), alone);
  EXPECT_EQ(sink.lines.size(), 2u);
  // And after it, a run without one still does.
  EXPECT_EQ(run(page, nullptr), alone);
}

}  // namespace

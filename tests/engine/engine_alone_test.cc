// A page read by the engine alone, linked without the program: the run, watched by nothing,
// writes its text into the output file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pcx_fixture.h"
#include "recognition/recogntc.h"
#include "recognition/run.h"
#include "support/trr_writer.h"

namespace {

class EngineAlone : public ::testing::Test {
 protected:
  std::string read(const std::string& path) {
    const std::vector<uint8_t> bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
  }
  TempDir dir_;
};

TEST_F(EngineAlone, ReadsAPageInMemoryIntoItsOutputFile) {
  // Every glyph is x.
  const std::string tree = dir_.file("eng.trr");
  ASSERT_TRUE(trr::Write(tree, {trr::End(1, 'x', 0x05), trr::End(1099, '?', 0x04)}));
  // Three bars 8 columns wide and 24 rows tall on one line, 6 columns apart.
  constexpr int kRows = 60, kBytes = 16;
  std::vector<std::vector<uint8_t>> bits(kRows, std::vector<uint8_t>(kBytes, 0));
  for (int bar = 0; bar < 3; ++bar)
    for (int y = 20; y < 44; ++y) bits[y][2 + 2 * bar] = 0xFF;
  std::vector<uint8_t*> rows;
  for (auto& r : bits) rows.push_back(r.data());
  const RunRows page{rows.data(), kRows, kBytes};

  RunRequest request;
  request.rows = &page;
  request.language = TextLanguage::English;
  request.tree_file = tree.c_str();
  const std::string out = dir_.file("out.txt");
  request.output = out.c_str();
  const RunOutcome outcome = run_page(request);

  EXPECT_EQ(outcome.code, RUN_DONE);
  EXPECT_EQ(outcome.tree, 0);
  EXPECT_FALSE(outcome.write_failed);
  const std::string text = read(out);
  EXPECT_NE(text.find("xxx"), std::string::npos) << text;
}

TEST_F(EngineAlone, AMissingTreeEndsTheRunBeforeTheOutputIsOpened) {
  std::vector<uint8_t> row(4, 0);
  uint8_t* rows[] = {row.data()};
  const RunRows page{rows, 1, 4};
  RunRequest request;
  request.rows = &page;
  const std::string tree = dir_.file("none.trr"), out = dir_.file("out.txt");
  request.tree_file = tree.c_str();
  request.output = out.c_str();
  EXPECT_EQ(run_page(request).code, RUN_NO_TREE);
  EXPECT_NE(access(out.c_str(), F_OK), 0);
}

}  // namespace

// Appending characters, spaces and line breaks to the output buffer.
#include "classify/outbuf.h"

#include <gtest/gtest.h>

#include "classify/classify_state.h"

namespace {

// The output buffer is global, so it is reset around each test to keep entries from carrying over.
class OutBuffer : public ::testing::Test {
 protected:
  void SetUp() override { ResetLineOutput(); }
  void TearDown() override { ResetLineOutput(); }
};

TEST_F(OutBuffer, FirstEntryAlwaysCarriesItsBox) {
  // The box goes in as x0, y0, x1, y1. A space keeps it here because it lands at index 0.
  EXPECT_EQ(ProcEnd(CH_SPACE, 40, 0, 5, 40, 25), 1);
  ASSERT_EQ(curOffset, 1);
  EXPECT_EQ(OutBuf[0].ch, CH_SPACE);
  EXPECT_EQ(OutBuf[0].value, 40);
  EXPECT_EQ(OutBuf[0].x0, 0);
  EXPECT_EQ(OutBuf[0].x1, 40);
  EXPECT_EQ(OutBuf[0].y0, 5);
  EXPECT_EQ(OutBuf[0].y1, 25);
  EXPECT_EQ(lastChar, CH_SPACE);
}

TEST_F(OutBuffer, RepeatedGapsKeepTheFirstValue) {
  struct Step {
    uint8_t ch;
    int16_t value;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<Step> entries;
  };
  // Only a gap of the same kind directly after another is dropped: of the spaces 30 and 50, the 30
  // stays, while a space after a line break is still added.
  const Case cases[] = {
      {"two line breaks", {{0x0A, 7}, {0x0A, 3}}, {{0x0A, 7}}},
      {"line breaks after a character", {{'a', 4}, {0x0A, 7}, {0x0A, 3}}, {{'a', 4}, {0x0A, 7}}},
      {"two spaces",
       {{'a', 4}, {0x20, 30}, {0x20, 50}, {'b', 4}},
       {{'a', 4}, {0x20, 30}, {'b', 4}}},
      {"a space after a line break", {{0x0A, 0}, {0x20, 30}}, {{0x0A, 0}, {0x20, 30}}},
      {"a line break after a space", {{0x20, 30}, {0x0A, 2}}, {{0x20, 30}, {0x0A, 2}}},
      {"characters repeat", {{'a', 4}, {'a', 5}}, {{'a', 4}, {'a', 5}}},
  };
  for (const Case& c : cases) {
    ResetLineOutput();
    for (const Step& s : c.steps) ProcEnd(s.ch, s.value, 10, 20, 30, 40);
    // A wrong count ends the test before the loop compares entries that were not appended.
    ASSERT_EQ(curOffset, static_cast<int16_t>(c.entries.size())) << c.what;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(OutBuf[i].ch, c.entries[i].ch) << c.what << " " << i;
      EXPECT_EQ(OutBuf[i].value, c.entries[i].value) << c.what << " " << i;
    }
  }
}

TEST_F(OutBuffer, OnlyCharactersCarryABoxLater) {
  // Takes up index 0, whose box is kept even for a gap, so the space below is judged as a later
  // entry.
  ProcEnd(CH_LINE_BREAK, 2, 0, 0, 0, 0);
  ProcEnd('x', 0x05, 11, 12, 13, 14);
  ProcEnd(CH_SPACE, 30, 14, 12, 44, 14);
  ASSERT_EQ(curOffset, 3);
  EXPECT_EQ(OutBuf[1].x0, 11);
  EXPECT_EQ(OutBuf[1].y0, 12);
  EXPECT_EQ(OutBuf[1].x1, 13);
  EXPECT_EQ(OutBuf[1].y1, 14);
  // 14 and 44 were passed in, but a space after index 0 stores zeros.
  EXPECT_EQ(OutBuf[2].x0, 0);
  EXPECT_EQ(OutBuf[2].x1, 0);
}

TEST_F(OutBuffer, AFullBufferDropsTheRest) {
  for (int i = 0; i < OUTBUF_SIZE + 20; ++i) ProcEnd('a', 4, 0, 0, 1, 1);
  EXPECT_EQ(curOffset, OUTBUF_SIZE);
  ProcEnd(CH_SPACE, 30, 0, 0, 0, 0);
  EXPECT_EQ(curOffset, OUTBUF_SIZE);
  // The last character is updated even when its entry finds no room.
  EXPECT_EQ(lastChar, CH_SPACE);
  EXPECT_EQ(OutBuf[OUTBUF_SIZE - 1].ch, 'a');
}

}  // namespace

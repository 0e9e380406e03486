// Look-alikes mended by their shape and place: the lost stick of a ы.
#include "classify/lookalikes.h"

#include <gtest/gtest.h>

#include <string>

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "classify/text_forming.h"

namespace {

struct Box {
  int16_t x0, y0, x1, y1;
};

struct StickCase {
  const char* what;
  TextLanguage language;
  uint8_t before;  // the entry before the glyph: a soft sign (class or final) or another
  Box glyph;       // the glyph that read as nothing; h is 16, the soft sign at 10..19, 4..19
  bool appended;
};

// A soft sign as wide as two sticks, 16 rows high (h 16): the glyph after it that read as
// nothing is its stick when narrow, near and of the same rows.
TEST(LostStick, AStickReadAsNothingAfterASoftSignCompletesAYeru) {
  const StickCase cases[] = {
      {"the stick of a ы", TextLanguage::Russian, 0x9C, {21, 4, 23, 19}, true},
      {"after a small soft sign", TextLanguage::Russian, 0xEC, {22, 5, 24, 20}, true},
      {"a stick 8 columns away", TextLanguage::Russian, 0x9C, {28, 4, 30, 19}, true},
      {"9 columns away: a letter of its own", TextLanguage::Russian, 0x9C, {29, 4, 31, 19}, false},
      {"wider than four tenths of h", TextLanguage::Russian, 0x9C, {21, 4, 27, 19}, false},
      {"standing higher", TextLanguage::Russian, 0x9C, {21, 1, 23, 19}, false},
      {"reaching lower", TextLanguage::Russian, 0x9C, {21, 4, 23, 22}, false},
      {"after another letter", TextLanguage::Russian, 0x8D, {21, 4, 23, 19}, false},
      {"in an English line", TextLanguage::English, 0x9C, {21, 4, 23, 19}, false},
  };
  const TextLanguage saved = RunLanguage;
  for (const StickCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunLanguage = c.language;
    ResetLineOutput();
    ProcEnd(c.before, 0, 10, 4, 19, 19);
    const int16_t first = curOffset;
    EXPECT_EQ(MendLostStick(first, c.glyph.x0, c.glyph.y0, c.glyph.x1, c.glyph.y1, 16),
              c.appended ? 1 : 0);
    ASSERT_EQ(curOffset, first + (c.appended ? 1 : 0));
    if (c.appended) {
      EXPECT_EQ(OutBuf[first].ch, 0x21);
    }
  }
  // A glyph whose walk appended something is left as it read.
  RunLanguage = TextLanguage::Russian;
  ResetLineOutput();
  ProcEnd(0x9C, 0, 10, 4, 19, 19);
  ProcEnd(0x21, 0, 21, 4, 23, 19);
  EXPECT_EQ(MendLostStick(1, 21, 4, 23, 19, 16), 0);
  EXPECT_EQ(curOffset, 2);
  RunLanguage = saved;
  ResetLineOutput();
}

// The stick appended after a small soft sign is written with it as a ы.
TEST(LostStick, TheFormedLineReadsYeru) {
  const TextLanguage saved = RunLanguage;
  RunLanguage = TextLanguage::Russian;
  ResetLineOutput();
  lastCapRows = lastMidRows = lastDescRows = 0;
  ProcEnd(CH_LINE_BREAK, 0, 0, 0, 0, 0);
  ProcEnd(0xAD, ATTR_FINAL | ATTR_HEIGHT | 0x10, 0, 4, 9, 19);  // н, small-letter height
  ProcEnd(0xEC, ATTR_FINAL, 10, 4, 19, 19);
  MendLostStick(curOffset, 21, 4, 23, 19, 16);
  FormStr_KIRILL(0, 30);
  EXPECT_EQ(std::string(OutString, static_cast<size_t>(feChar)), "\r\n\xAD\xEB");
  RunLanguage = saved;
  ResetLineOutput();
}

}  // namespace

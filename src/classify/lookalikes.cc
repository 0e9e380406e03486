// Look-alike letters the tree confuses and their shape tells apart.
//
// The tree reads many an open c as an e: both are a round small letter, and the bar of the
// e is one stroke among several in the profiles. Where the bar meets the bowl on the right,
// halfway up, an e always has ink; a c is open there.
#include "classify/lookalikes.h"

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "model/band.h"

namespace {

constexpr uint8_t LATIN_E = 0x65, LATIN_C = 0x63;
constexpr uint8_t CYRILLIC_IE = 0xA5, CYRILLIC_ES = 0xE1;

// The part of the box looked at, in percent of its height and width: the middle rows and
// the right columns.
// The lowest small letter judged: below this the bar of an e is one or two rows, which a
// rough scan easily breaks, and the e looks open.
constexpr int32_t LEAST_ROWS = 16;
constexpr int MIDDLE_FROM = 45, MIDDLE_TO = 62, RIGHT_FROM = 60;

bool ink(int32_t x, int32_t y) {
  return ((RowPtrs[y][x >> 3] >> (7 - (x & 7))) & 1) != 0;
}

bool open_on_the_right(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  const int32_t rows = FirstEmptyStr < RING_ROWS ? FirstEmptyStr : RING_ROWS;
  if (x0 < 0 || y0 < 0 || x1 >= 8 * int32_t{LenStrGood} || y1 >= rows || x1 - x0 < 4 ||
      y1 - y0 + 1 < LEAST_ROWS)
    return false;
  const int32_t h = y1 - y0 + 1, w = x1 - x0 + 1;
  const int32_t top = y0 + h * MIDDLE_FROM / 100, bottom = y0 + h * MIDDLE_TO / 100;
  const int32_t left = x0 + w * RIGHT_FROM / 100;
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = left; x <= x1; ++x)
      if (ink(x, y)) return false;
  // Nor a bar: no row from a fifth to three quarters of the height with a run of ink over
  // two fifths of the width.
  for (int32_t y = y0 + h / 5; y <= y0 + 3 * h / 4; ++y) {
    int32_t run = 0;
    for (int32_t x = x0; x <= x1; ++x) {
      run = ink(x, y) ? run + 1 : 0;
      if (5 * run > 2 * w) return false;
    }
  }
  return true;
}

}  // namespace

int16_t MendLookalike(int16_t first, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (curOffset - first != 1) return 0;
  OutEntry& e = OutBuf[first];
  if (e.ch != LATIN_E && e.ch != CYRILLIC_IE) return 0;
  if (!open_on_the_right(x0, y0, x1, y1)) return 0;
  e.ch = e.ch == LATIN_E ? LATIN_C : CYRILLIC_ES;
  return 1;
}

int16_t MendLostStick(int16_t first, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t h) {
  constexpr uint8_t SOFT_SIGN_CLASS = 0x9C, SMALL_SOFT_SIGN = 0xEC, STICK_CLASS = 0x21;
  if (RunLanguage != TextLanguage::Russian || curOffset != first || first < 1 || h <= 0) return 0;
  const OutEntry& sign = OutBuf[first - 1];
  if (sign.ch != SOFT_SIGN_CLASS && sign.ch != SMALL_SOFT_SIGN) return 0;
  const int32_t w = x1 - x0 + 1, gap = x0 - sign.x1 - 1;
  const int32_t slack = h / 8 > 2 ? h / 8 : 2;
  if (10 * w > 4 * int32_t{h} || gap < -1 || 2 * gap > h) return 0;
  if (y0 - sign.y0 > slack || sign.y0 - y0 > slack || y1 - sign.y1 > slack || sign.y1 - y1 > slack)
    return 0;
  ProcEnd(STICK_CLASS, 0, x0, y0, x1, y1);
  return 1;
}

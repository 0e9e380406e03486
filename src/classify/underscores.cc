// Underscores: a flat mark below the baseline.
//
// The tree knows one flat mark, the hyphen class, and the rules place it by its height: a
// dash at the middle of the small letters, a full stop low on the line. An underscore is as
// flat and lies under the baseline, where no dash or stop is set. A run of underscores is
// one rule of ink wider than a letter, which line formation cuts by the character pitch, so
// its pieces are counted by the width of the whole run instead: half an em each.
#include "classify/classify_state.h"
#include "classify/text_forming_shared.h"

namespace forming {

namespace {

constexpr uint8_t UNDERSCORE = 0x5F;

// Whether the entry is a flat mark of the hyphen class wholly below the baseline h3 (how
// far below differs from face to face, some set it under the descender line).
bool BelowTheBaseline(const OutEntry& e) {
  if (e.ch != 0x2D && e.ch != UNDERSCORE) return false;
  if (e.x1 - e.x0 + 1 < 2 * (e.y1 - e.y0 + 1)) return false;
  return e.y0 > h3;
}

}  // namespace

int16_t UnderscoreRun(int16_t i) {
  if (h3 <= h1 || !BelowTheBaseline(OutBuf[i])) return -1;
  // The pieces of one cut rule stand side by side; a gap of half the small letters'
  // height parts two rules.
  const int gap = (h3 - h2) / 2;
  int16_t last = i;
  while (last + 1 < curOffset && BelowTheBaseline(OutBuf[last + 1]) &&
         OutBuf[last + 1].x0 - OutBuf[last].x1 - 1 <= gap)
    ++last;
  return last;
}

int16_t UnderscoreCount(int16_t first, int16_t last) {
  // Half an em: about four fifths of the capitals' height as the guide lines measure it.
  const int unit = 4 * (h3 - h1) / 5;
  const int width = OutBuf[last].x1 - OutBuf[first].x0 + 1;
  if (unit <= 0) return 1;
  const int n = (width + unit / 2) / unit;
  return static_cast<int16_t>(n < 1 ? 1 : n);
}

void PutUnderscores(int16_t n) {
  while (n-- > 0 && Put(UNDERSCORE)) {
  }
}

}  // namespace forming

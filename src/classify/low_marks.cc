// A letter too small for one: a comma or a full stop that the tree read as a letter.
//
// At 200 dpi a comma of some faces has a stroke enough for the profiles of a п or an и; no
// letter is less than half as high as the small letters and stands wholly in the lower half
// of their zone, on or under the baseline.
#include "classify/classify_state.h"
#include "classify/text_forming_shared.h"

namespace forming {

uint8_t LowMark(const OutEntry& e) {
  if (!IsLetterOrDigit(e.ch) || h3 <= h2 || h4 <= h3) return 0;
  const Glyph g = Measure(e);
  if (2 * (e.y1 - e.y0 + 1) > h3 - h2 || g.top < g.mid || e.y1 < h3) return 0;
  // A comma reaches down into the descender zone, a full stop ends on the baseline.
  return 3 * (e.y1 - h3) > h4 - h3 ? 0x2C : 0x2E;
}

}  // namespace forming

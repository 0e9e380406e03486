// A segment's row profile, worked out with its columns clipped once, against hor_color of
// each row on random bands and segments, including segments that reach past the band's rows
// and columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "model/rect.h"
#include "model/segment.h"
#include "support/band.h"

namespace {

TEST(SegmentRowProfile, MatchesInkOfEachRow) {
  std::mt19937 rng(17);
  for (int bytes : {1, 3, 9, 40}) {
    for (double density : {0.02, 0.3}) {
      const int rows = 60;
      Band band(rows, bytes, 5);
      std::bernoulli_distribution ink(density);
      for (int y = band.base(); y < band.base() + rows; ++y) {
        for (int x = 0; x < band.width(); ++x) band.set(x, y, ink(rng));
      }

      std::uniform_int_distribution<int> x_at(-20, bytes * 8 + 20);
      std::uniform_int_distribution<int> y_at(-10, rows + 15);
      std::uniform_int_distribution<int> size(1, 70);
      for (int trial = 0; trial < 400; ++trial) {
        const Segment s(static_cast<int16_t>(x_at(rng)), static_cast<int16_t>(y_at(rng)),
                        static_cast<int16_t>(size(rng)), static_cast<int16_t>(size(rng)),
                        SegAttr(0, 0, 0, 0, 0, 0, 0, 0, SEG_BLANK));
        std::vector<PixelColor> profile(s.ly);
        s.line_s(profile.data());
        for (int i = 0; i < s.ly; ++i) {
          ASSERT_EQ(profile[i], Segment::hor_color(static_cast<int16_t>(s.y0 + i), s.x0,
                                                   static_cast<int16_t>(s.x0 + s.lx - 1)))
              << "segment " << s.x0 << "," << s.y0 << " " << s.lx << "x" << s.ly << " row " << i;
        }
      }
    }
  }
}

}  // namespace

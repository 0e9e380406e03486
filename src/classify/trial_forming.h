// Forming a line's text on trial: the text a line would get with its glyphs grouped another
// way, formed as the line's own text is, with everything the forming touches left as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classify/classify_state.h"

// One box of a line as a trial groups it: its rectangle (inclusive, y as rows of the band)
// and what the tree's walk of it emitted (which must outlive the forming of it).
struct TrialBox {
  int16_t x0, y0, x1, y1;
  const WalkEmissions* emitted;
};

// Forms trial texts of one line. Construct it where the line's own walk would begin: the
// state the forming reads and writes is taken then and put back after each form.
class TrialForming {
 public:
  // t: the line's word-space threshold (SpaceThreshold); mend: whether look-alikes are
  // mended, as RasposString mends them on lines of whole print; top, bottom: the line's
  // rows relative to Base.
  TrialForming(int16_t t, bool mend, int16_t top, int16_t bottom);

  // The text of the line grouped as `boxes` (left to right), as RasposString and ObrabStr
  // would make it: a space before each box whose gap exceeds t, each box's emissions, the
  // look-alikes mended, the language's forming. box_of[k] is the box byte k was written for
  // (-1 for a space or a line break). Afterwards OutBuf's use, the line text, the line's
  // measures and guide lines and the run's last-line state are as they were.
  std::string form(const std::vector<TrialBox>& boxes, std::vector<int16_t>& box_of);

 private:
  // The state the forming reads and writes.
  struct State {
    int16_t offset, fe;
    uint8_t last;
    int16_t vys, def, shir, nd, avr, sp, vp, g1, g2, g3, g4, cap, mid, desc;
    bool ended;
    State();
    void restore() const;
  };

  int16_t t_;
  bool mend_;
  int16_t top_, bottom_;
  State saved_;
};

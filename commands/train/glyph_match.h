// Matches the glyph boxes the recogniser found with the rendered characters whose ink they
// hold, and so decides what each box should emit: nothing (noise, a stray part of a
// letter), one character, the parts of a letter that falls apart, or a touching pair.
#pragma once

#include <vector>

#include "core_run.h"
#include "degrade.h"
#include "labels.h"

namespace train {

// What one glyph box should emit, in order; `usable` false when the box holds something
// the tree cannot be taught (more than two characters, a character without a label).
struct Target {
  std::vector<Emit> emits;
  bool usable = true;
  bool noise = false;  // the box holds no ink of any character
};

// Share of a character's ink that a box must hold to count as a part of it.
inline constexpr double PART_SHARE = 0.15;
// Share a box must hold to emit a character that is not split into labelled parts.
inline constexpr double WHOLE_SHARE = 0.4;
// Share from which one box holds most of a character.
inline constexpr double MOST_SHARE = 0.6;
// Most characters one box may emit.
inline constexpr size_t MAX_EMITS = 2;

std::vector<Target> match_glyphs(const Bitmap& page, const std::vector<PlacedChar>& chars,
                                 const std::vector<GlyphBox>& boxes, Language lang);

}  // namespace train

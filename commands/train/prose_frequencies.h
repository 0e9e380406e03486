// How often each character occurs in running prose, and the weights that make the trainer
// count a glyph as often as a reader meets its character rather than as often as the training
// text sets it.
#pragma once

#include <cstdint>
#include <vector>

#include "labels.h"

namespace train {

// One character of a prose count: how many of every 100000 printed characters (blanks not
// counted) it makes.
struct ProseCount {
  char32_t cp;
  int per_100k;
};

// The language's prose counts (prose_counts.py counted them over Debian's own texts).
const std::vector<ProseCount>& prose_counts(Language lang);

// The share of prose each emitted sequence stands for: the shares of the characters whose
// whole box emits it, plus those of characters whose separate parts emit it. Indexed like
// classes; 0 for a class no prose character emits (nothing, a touching pair).
std::vector<double> prose_shares(Language lang, const std::vector<std::vector<Emit>>& classes);

// Weight of each class: (prose share / training share) to the power `power`, within
// [1 / limit, limit]; a class without a prose share weighs 1. The weights are then scaled so
// that their mean over the training glyphs is 1. train_count[c] is the number of training
// glyphs of class c. Empty when power is 0 (every glyph weighs the same).
std::vector<double> prose_weights(const std::vector<double>& prose_share,
                                  const std::vector<size_t>& train_count, double power,
                                  double limit);

}  // namespace train

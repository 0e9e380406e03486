#include "classify/raspstr.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "classify/broken.h"
#include "classify/classify_state.h"
#include "classify/lookalikes.h"
#include "classify/outbuf.h"
#include "classify/slivers.h"
#include "classify/stops.h"
#include "classify/text_forming.h"
#include "classify/walk.h"
#include "classify/word_regroup.h"
#include "formstr/join.h"
#include "model/band.h"
#include "model/model.h"

namespace {

// The letter gaps and the word gaps of a line, when its gaps fall into two groups that are
// clearly apart: the split that best separates the sorted gaps (largest between-group
// variance), accepted only when the smallest word gap is well beyond the ordinary letter
// gap and a plausible share of the line's height. Returns the threshold between the groups,
// or -1 when the line shows no such split (one word, even spacing).
int16_t SplitThreshold(const StrModel* line, std::vector<int16_t> gaps) {
  if (gaps.size() < 2) return -1;
  std::sort(gaps.begin(), gaps.end());
  int64_t total = 0;
  for (int16_t g : gaps) total += g;
  const auto n = static_cast<int64_t>(gaps.size());
  int64_t below = 0;
  double best = 0;
  size_t split = 0;  // gaps[0 .. split) are letter gaps
  for (size_t k = 1; k < gaps.size(); ++k) {
    below += gaps[k - 1];
    if (gaps[k] == gaps[k - 1]) continue;
    const auto n1 = static_cast<double>(k), n2 = static_cast<double>(n - static_cast<int64_t>(k));
    const double m1 = static_cast<double>(below) / n1;
    const double m2 = static_cast<double>(total - below) / n2;
    const double between = n1 * n2 * (m2 - m1) * (m2 - m1);
    if (between > best) best = between, split = k;
  }
  if (split == 0) return -1;
  int64_t letters = 0;
  for (size_t k = 0; k < split; ++k) letters += gaps[k];
  const int64_t letter_avr = letters / static_cast<int64_t>(split);
  const int64_t word_avr = (total - letters) / (n - static_cast<int64_t>(split));
  const int16_t widest_letter = gaps[split - 1], narrowest_word = gaps[split];
  // The word gaps are judged by their average: one wide letter gap (beside a stop, between
  // round letters) falls in with them and would otherwise cost the line all its spaces. It
  // still has to stand clear of the letter gaps and be a plausible share of the line height.
  if (word_avr < 2 * letter_avr + 2 || narrowest_word < letter_avr + 2 ||
      6 * narrowest_word < line->ly)
    return -1;
  return static_cast<int16_t>((widest_letter + narrowest_word) / 2);
}

}  // namespace

int16_t SpaceThreshold(StrModel* line) {
  Statist hist(0, 100);
  std::vector<int16_t> gaps;
  bool leading = true;
  int16_t edge = line->x0;
  for (Model* glyph = line->children.first(); glyph != nullptr; glyph = line->children.next()) {
    const auto gap = static_cast<int16_t>(glyph->x0 - edge);
    hist.add(gap < 0 ? 0 : gap);
    // The first glyph's gap, from the line's own edge, is no letter gap.
    if (!leading) gaps.push_back(gap < 0 ? 0 : gap);
    leading = false;
    edge = static_cast<int16_t>(glyph->x0 + glyph->lx);
  }
  // Three times the ordinary letter spacing. A single refinement of the average leaves it
  // raised by the word gaps themselves, and the cap of 20 columns is below the word gaps
  // of pages scanned at 300 dpi and more, so where the line's gaps split clearly into
  // letter gaps and word gaps the threshold lies between the two groups instead.
  int16_t split = SplitThreshold(line, gaps);
  // A split wider than twice the line's height parts the line's words from a white that is no
  // word space (between a running head's name and its page number, the column gap of a line
  // read across columns): where ten gaps or more lie below it, the word spaces are split from
  // the letter gaps among those. Whites that wide are spaces whatever the threshold.
  if (split > 2 * line->ly) {
    std::erase_if(gaps, [&](int16_t g) { return g > split; });
    if (gaps.size() >= 10) {
      const int16_t below = SplitThreshold(line, std::move(gaps));
      if (below >= 0) split = below;
    }
  }
  if (split >= 0) return split < 3 ? 3 : split;
  hist.set_2(static_cast<int16_t>(3 * hist.avr_2()));
  int16_t t = static_cast<int16_t>(3 * hist.avr_2());
  if (t < 3) t = 3;
  if (t > 20) t = 20;
  return t;
}

void (*glyph_read_hook)(const Model& glyph, int16_t first_entry) = nullptr;
void (*line_writer)(const char* text) = nullptr;
void (*line_read_hook)(StrModel& line) = nullptr;

int16_t RasposString(StrModel* line) {
  // Each glyph is read once ahead: what it reads as decides the joins and the partings.
  std::vector<TrialReading> readings = ReadGlyphs(*line);
  int16_t h = line_letter_height(*line);
  const int16_t unread = UnreadShare(*line, h, readings);
  if (SplitMergedStops(*line, h, unread) > 0) {
    readings = ReadGlyphs(*line);
    h = line_letter_height(*line);
  }
  JoinUnread(*line, h, readings);
  DropSlivers(*line);
  // Where more than a twentieth of the line's letters are unread its print is broken, and
  // a lost bar makes an e look open.
  const bool broken = unread > 5;
  const int16_t t = SpaceThreshold(line);
  RegroupWords(*line, h, t, !broken, readings);
  int16_t edge = 0;  // the first gap is measured from the image's left edge
  LineWalk walk(readings);
  for (Model* glyph = line->children.first(); glyph != nullptr; glyph = line->children.next()) {
    const auto top = static_cast<int16_t>(glyph->y0 - Base);
    const auto bottom = static_cast<int16_t>(glyph->y0 + glyph->ly - 1 - Base);
    const auto gap = static_cast<int16_t>(glyph->x0 - edge);
    if (gap > t) ProcEnd(CH_SPACE, gap, edge, top, glyph->x0, bottom);
    const int16_t first = curOffset;
    const auto right = static_cast<int16_t>(glyph->x0 + glyph->lx - 1);
    walk.Read(glyph->x0, top, right, bottom);
    if (!broken) MendLookalike(first, glyph->x0, top, right, bottom);
    MendLostStick(first, glyph->x0, top, right, bottom, h);
    if (glyph_read_hook != nullptr) glyph_read_hook(*glyph, first);
    edge = static_cast<int16_t>(glyph->x0 + glyph->lx);
  }
  return 0;
}

int16_t ObrabStr(StrModel* line) {
  RasposString(line);
  const auto top = static_cast<int16_t>(line->y0 - Base);
  const auto bottom = static_cast<int16_t>(line->y0 + line->ly - 1 - Base);
  // Text formed up to a class code without a rule stands; the result is not needed.
  if (RunLanguage == TextLanguage::English) {
    FormStr_LATIN(top, bottom);
  } else {
    FormStr_KIRILL(top, bottom);
  }
  OutString[feChar] = 0;
  if (line_writer != nullptr) line_writer(OutString);
  if (line_read_hook != nullptr) line_read_hook(*line);
  ResetLineOutput();
  return 0;
}

int16_t StrModel::recogn() {
  return ObrabStr(this);
}

// Forming a line's text on trial.
#include "classify/trial_forming.h"

#include <algorithm>

#include "classify/lookalikes.h"
#include "classify/outbuf.h"
#include "classify/text_forming.h"

// Forms a line's text through the same globals the real forming uses, then rewinds them. A State
// copies those globals when the TrialForming is built; form() appends entries and bytes after the
// current ones, copies the new text out and restores the State, so repeated calls start alike.
TrialForming::State::State()
    : offset(curOffset),
      fe(feChar),
      last(lastChar),
      vys(flagVys),
      def(defVys),
      shir(flagShir),
      nd(ndShir),
      avr(AvrShir),
      sp(ShirProbel),
      vp(VysProbel),
      g1(h1),
      g2(h2),
      g3(h3),
      g4(h4),
      cap(lastCapRows),
      mid(lastMidRows),
      desc(lastDescRows),
      ended(lastLineEndedSentence) {}

// Counters and measures go back; the entries and bytes a trial wrote are not erased, they just lie
// past curOffset and feChar.
void TrialForming::State::restore() const {
  curOffset = offset;
  feChar = fe;
  lastChar = last;
  flagVys = vys;
  defVys = def;
  flagShir = shir;
  ndShir = nd;
  AvrShir = avr;
  ShirProbel = sp;
  VysProbel = vp;
  h1 = g1;
  h2 = g2;
  h3 = g3;
  h4 = g4;
  lastCapRows = cap;
  lastMidRows = mid;
  lastDescRows = desc;
  lastLineEndedSentence = ended;
}

// saved_ is not listed, but its default constructor takes the snapshot here.
TrialForming::TrialForming(int16_t t, bool mend, int16_t top, int16_t bottom)
    : t_(t), mend_(mend), top_(top), bottom_(bottom) {}

std::string TrialForming::form(const std::vector<TrialBox>& boxes, std::vector<int16_t>& box_of) {
  int16_t entry_box[OUTBUF_SIZE];
  std::fill(entry_box, entry_box + OUTBUF_SIZE, int16_t{-1});
  int16_t edge = 0;
  for (size_t k = 0; k < boxes.size(); ++k) {
    const TrialBox& b = boxes[k];
    // Blank columns between boxes: x1 = 10 makes edge 11, so x0 = 15 gives 4.
    const auto gap = static_cast<int16_t>(b.x0 - edge);
    if (gap > t_) ProcEnd(CH_SPACE, gap, edge, b.y0, b.x0, b.y1);
    // Taken after the space, so the space's entry keeps -1.
    const int16_t first = curOffset;
    const WalkEmissions& e = *b.emitted;
    for (int j = 0; j < e.n; ++j) ProcEnd(e.ch[j], e.value[j], b.x0, b.y0, b.x1, b.y1);
    if (mend_) MendLookalike(first, b.x0, b.y0, b.x1, b.y1);
    for (int16_t j = first; j < curOffset; ++j) entry_box[j] = static_cast<int16_t>(k);
    edge = static_cast<int16_t>(b.x1 + 1);
  }
  const int16_t from = feChar;
  if (RunLanguage == TextLanguage::English) {
    FormStr_LATIN(top_, bottom_);
  } else {
    FormStr_KIRILL(top_, bottom_);
  }
  std::string text(OutString + from, OutString + feChar);
  box_of.assign(text.size(), -1);
  for (int16_t b = from; b < feChar; ++b) {
    const int16_t entry = byteEntry[b];
    if (entry >= 0 && entry < OUTBUF_SIZE) box_of[static_cast<size_t>(b - from)] = entry_box[entry];
  }
  // Comes last because the copy and loop above need the trial's feChar.
  saved_.restore();
  return text;
}

#include "classify/raspstr.h"

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "classify/text_forming.h"
#include "classify/walk.h"
#include "model/model.h"
#include "recognition/recogntc.h"
#include "shell/viewexe.h"

int16_t SpaceThreshold(StrModel* line) {
  Statist gaps(0, 100);
  int16_t edge = line->x0;
  for (Model* glyph = line->children.first(); glyph != nullptr; glyph = line->children.next()) {
    const auto gap = static_cast<int16_t>(glyph->x0 - edge);
    gaps.add(gap < 0 ? 0 : gap);
    edge = static_cast<int16_t>(glyph->x0 + glyph->lx);
  }
  // The average gap, then the average of the gaps up to three times it: ordinary letter
  // spacing, which a word space exceeds threefold.
  gaps.set_2(static_cast<int16_t>(3 * gaps.avr_2()));
  int16_t t = static_cast<int16_t>(3 * gaps.avr_2());
  if (t < 3) t = 3;
  if (t > 20) t = 20;
  return t;
}

int16_t RasposString(StrModel* line) {
  const int16_t t = SpaceThreshold(line);
  int16_t edge = 0;  // the first gap is measured from the image's left edge
  for (Model* glyph = line->children.first(); glyph != nullptr; glyph = line->children.next()) {
    const auto top = static_cast<int16_t>(glyph->y0 - Base);
    const auto bottom = static_cast<int16_t>(glyph->y0 + glyph->ly - 1 - Base);
    const auto gap = static_cast<int16_t>(glyph->x0 - edge);
    if (gap > t) ProcEnd(CH_SPACE, gap, edge, top, glyph->x0, bottom);
    RasposSymbol(glyph->x0, top, static_cast<int16_t>(glyph->x0 + glyph->lx - 1), bottom);
    edge = static_cast<int16_t>(glyph->x0 + glyph->lx);
  }
  return 0;
}

int16_t ObrabStr(StrModel* line) {
  RasposString(line);
  const auto top = static_cast<int16_t>(line->y0 - Base);
  const auto bottom = static_cast<int16_t>(line->y0 + line->ly - 1 - Base);
  // Text formed up to a class code without a rule stands; the result is not needed.
  if (Language == 1) {
    FormStr_LATIN(top, bottom);
  } else {
    FormStr_KIRILL(top, bottom);
  }
  OutString[feChar] = 0;
  WriteRecString(OutString);
  ResetLineOutput();
  return 0;
}

int16_t StrModel::recogn() {
  return ObrabStr(this);
}

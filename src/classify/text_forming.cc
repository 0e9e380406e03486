// Forming a line's text: the writer of OutString, the letters of code page 866, and the
// pass over the line's entries that writes each one, by its rule where it is a class code.
#include "classify/text_forming.h"

#include "classify/classify_state.h"
#include "classify/text_forming_shared.h"

namespace forming {

// ---- Writing the line's text ----------------------------------------------------------

namespace {

void ReplacePrev(uint8_t c) {
  OutString[feChar - 1] = static_cast<char>(c);
}

}  // namespace

uint8_t Prev() {
  return feChar > 0 ? static_cast<uint8_t>(OutString[feChar - 1]) : 0;
}

bool Put(uint8_t c) {
  if (feChar >= OUTSTRING_SIZE - 1) return false;
  OutString[feChar++] = static_cast<char>(c);
  return true;
}

bool PutLineBreak() {
  if (feChar >= OUTSTRING_SIZE - 2) return false;
  OutString[feChar++] = 0x0D;
  OutString[feChar++] = 0x0A;
  return true;
}

void Apostrophe() {
  if (Prev() == 0x27) {
    ReplacePrev(0x22);
  } else {
    Put(0x27);
  }
}

void SoftSignStick(uint8_t own) {
  if (Prev() == 0xEC) {
    ReplacePrev(0xEB);
  } else if (Prev() == 0x9C) {
    ReplacePrev(0x9B);
  } else {
    Put(own);
  }
}

bool DigitContext() {
  const uint8_t p = Prev();
  return p == 0x2C || p == 0x2E || IsDigit(p) || p == 0x6C;
}

// ---- Letters of code page 866 -----------------------------------------------------------

bool IsDigit(uint8_t c) {
  return c >= 0x30 && c <= 0x39;
}

bool IsCapitalLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0x80 && c <= 0x9F);
}

bool IsSmallLetter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xA0 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF) ||
         c == 0xF1;
}
uint8_t CapitalOf(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
  if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);
  return c;
}

bool IsLetterOrDigit(uint8_t c) {
  return IsCapitalLetter(c) || IsSmallLetter(c) || IsDigit(c) || c == 0xF0;
}

uint8_t SmallOf(uint8_t capital) {
  return static_cast<uint8_t>(capital < 0x90 ? capital + 0x20 : capital + 0x50);
}

bool SizedLetter(uint8_t code, uint8_t written) {
  if (!IsCapitalLetter(code) || code == 0x80) return false;  // 0x80: A or de
  return written == code || (IsSmallLetter(written) && CapitalOf(written) == code);
}

namespace {

int16_t FormLine(int16_t top, int16_t bottom, Rule rule) {
  DefStrHar(top, bottom);
  static LineGuides guides;
  const bool measured = flagVys != 0 && guides.Measure();
  if (measured) {
    lastCapRows = guides.cap_rows();
    lastMidRows = guides.mid_rows();
    lastDescRows = guides.desc_rows();
  }
  const bool guided = flagVys != 0 || BorrowGuideLines();
  // A space one column wide or a line one row high is the least the divisions can take.
  const int16_t space = ShirProbel > 0 ? ShirProbel : 1;
  const int16_t line = VysProbel > 0 ? VysProbel : 1;
  // The last run of spaces written: where it starts, where it ends, the gap it stands for.
  int16_t spaces_from = -1, spaces_to = -1, spaces_gap = 0;
  for (int16_t i = 0; i < curOffset; ++i) {
    const OutEntry& e = OutBuf[i];
    const int16_t start = feChar;
    int16_t own_top = e.y0, own_bottom = e.y1;
    // The guide lines where the glyph stands.
    if (measured && e.ch != CH_LINE_BREAK && e.ch != CH_SPACE) guides.At(i);
    if (e.ch == CH_LINE_BREAK) {
      int pairs = e.value / line + 1;
      if (pairs < 1) pairs = 1;
      while (pairs-- > 0 && PutLineBreak()) {
      }
    } else if (e.ch == CH_SPACE && Prev() == '!' && i + 1 < curOffset && OutBuf[i + 1].ch == '!' &&
               e.value < space) {
      // The marks of "!!!" stand as far apart as words in some faces (a narrow mark with
      // wide sides); a gap narrower than one space between two of them is none.
    } else if (e.ch == CH_SPACE) {
      int spaces = e.value / space;
      if (spaces < 1) spaces = 1;
      while (spaces-- > 0 && Put(CH_SPACE)) {
      }
      spaces_from = start;
      spaces_to = feChar;
      spaces_gap = e.value;
    } else if (!guided) {
      Put(e.ch);
    } else if (measured && LowLigature(i)) {
      // One letter for the glyph, g where it descends; its second character is passed over.
      Put(e.y1 > Measure(e).low_mid ? 'g' : 'a');
      ++i;
    } else if (measured && rule == EnglishRule && SmallSix(e)) {
      Put('s');
    } else if (const uint8_t mark = measured ? LowMark(e) : 0; mark != 0) {
      Put(mark);
    } else if (const int16_t last = UnderscoreRun(i); last >= 0) {
      PutUnderscores(UnderscoreCount(i, last));
      i = last;
    } else if ((e.value & ATTR_FINAL) != 0) {
      Put(e.ch);
      // Without the line's own measures, later class codes are measured against the
      // nearest height-defining glyph.
      if (!measured && (e.value & ATTR_HEIGHT) != 0) SetGuideLines(e.y0, e.y1, e.value);
    } else {
      OutEntry own = e;
      // Only a box that reaches up into the capitals' zone can hold a neighbour's arm.
      if (IsCapitalLetter(e.ch) && e.ch != 0x80 && e.ch != 0x89) {
        if (e.y0 < h2 && TouchesNeighbour(i)) own.y0 = OwnTop(e);
        if (OnBaselineBothCases(e.ch) && own.y1 > BaselineReach()) own.y1 = BaselineReach();
      }
      own_top = own.y0;
      own_bottom = own.y1;
      if (!rule(e.ch, Measure(own))) return FORM_NO_RULE;
    }
    for (int16_t k = start; k < feChar; ++k) byteEntry[k] = i;
    if (e.ch == CH_SPACE || e.ch == CH_LINE_BREAK) continue;
    if (measured && HighMark(e, start)) {
      feChar = start;
      Apostrophe();
    }
    const bool final = !guided || (e.value & ATTR_FINAL) != 0;
    for (int16_t k = start; k < feChar; ++k) byteKind[k] = final ? BYTE_FINAL : BYTE_OTHER;
    const auto written = static_cast<uint8_t>(OutString[start]);
    if (!final && feChar == start + 1 && SizedLetter(e.ch, written)) {
      // A capital from within a quarter of the top zone of the capital top down to the
      // baseline region; a small letter with its top within a quarter of it from the
      // small-letter top or lower.
      const int zone = h2 - h1;
      const bool sure =
          IsCapitalLetter(written)
              ? 4 * (own_top - h1) <= zone && 2 * (own_bottom - own_top) >= 2 * (h3 - h1) - zone
              : 4 * (h2 - own_top) <= zone;
      byteKind[start] = sure ? BYTE_SURE : BYTE_SIZED;
    }
    // The stops of a "..." stand wider apart than letters, often as far as words: a gap
    // narrower than a space between two full stops is none.
    if (spaces_to == start && feChar > start && spaces_from > 0 &&
        OutString[spaces_from - 1] == '.' && OutString[start] == '.' && spaces_gap < space) {
      const int16_t cut = static_cast<int16_t>(spaces_to - spaces_from);
      for (int16_t k = spaces_from; k + cut < feChar; ++k) {
        OutString[k] = OutString[k + cut];
        byteKind[k] = byteKind[k + cut];
        byteEntry[k] = byteEntry[k + cut];
      }
      feChar = static_cast<int16_t>(feChar - cut);
    }
  }
  return 0;
}

}  // namespace

}  // namespace forming

using namespace forming;

int16_t FormStr_KIRILL(int16_t top, int16_t bottom) {
  const int16_t from = feChar;
  const int16_t result = FormLine(top, bottom, RussianRule);
  WordCase(from);
  ClosingQuotes(from);
  return result;
}

int16_t FormStr_LATIN(int16_t top, int16_t bottom) {
  const int16_t from = feChar;
  const int16_t result = FormLine(top, bottom, EnglishRule);
  WordCase(from);
  EnglishSticks(from);
  ClosingQuotes(from);
  return result;
}

// The rules that resolve the class codes of the Russian and the English trees: a code that
// stands for a capital and its small letter, or for look-alikes (a letter and a digit, a
// mark at different heights), becomes one character by the glyph's size and place against
// the guide lines and by what was written before it.
#include "classify/classify_state.h"
#include "classify/text_forming_shared.h"

namespace forming {

namespace {

// Rules shared by both languages: marks told apart by their height on the line.
void CommaClass(const Glyph& g) {
  if (g.top > h2) {
    Put(g.top >= g.mid ? 0x2C : 0x2D);
  } else {
    Apostrophe();
  }
}

void FullStopClass(const Glyph& g) {
  if (g.top > h2) {
    Put(g.top >= g.mid ? 0x2E : 0x2D);
  } else {
    Apostrophe();
  }
}

// One of two codes by a condition.
void Either(bool condition, uint8_t yes, uint8_t no) {
  Put(condition ? yes : no);
}

}  // namespace

// ---- Russian ----------------------------------------------------------------------------

bool RussianRule(uint8_t code, const Glyph& g) {
  switch (code) {
    case 0x21:
      SoftSignStick(0x21);
      break;
    case 0x28:
      if (g.bottom > h3) {
        Put(0x28);
      } else {
        Apostrophe();
      }
      break;
    case 0x2C:
      CommaClass(g);
      break;
    case 0x2D:  // low on the line a full stop, unless it is flat: a dash set low
      Either(g.top >= g.mid && !g.flat, 0x2E, 0x2D);
      break;
    case 0x2E:
      FullStopClass(g);
      break;
    case 0x31:
      if (g.top >= g.mid) {
        Put(0x2C);
      } else if (g.bottom > g.mid) {
        SoftSignStick(0x31);
      } else {
        Apostrophe();
      }
      break;
    case 0x33:  // small ze
      Either(g.small, 0xA7, 0x33);
      break;
    case 0x36:  // small be
      Either(Prev() == 0x20 || DigitContext(), 0x36, 0xA1);
      break;
    case 0x38:  // small a
      Either(g.small, 0xA0, 0x38);
      break;
    case 0x3C:  // small e, digit nine
      Either(g.small, 0xED, 0x39);
      break;
    case 0x3E:  // che above the descender zone, tse reaching into it
      if (g.bottom < g.low_mid) {
        Either(g.small, 0xE7, 0x97);
      } else {
        Either(g.low_top, 0xE6, 0x96);
      }
      break;
    case 0x7B:  // small ve, digit eight
      Either(g.small, 0xA2, 0x38);
      break;
    case 0x80:  // capital A, or de with or without its descenders
      if (g.bottom < g.low_mid) {
        Either(g.small, 0xA4, 0x80);
      } else {
        Either(g.low_top, 0xA4, 0x84);
      }
      break;
    case 0x84:  // De: its small letter descends
      // A small glyph of de's shape that stands on the baseline is no de: in faces the tree
      // has not seen it is most often a two-storey small a.
      if (g.low_top && g.bottom < BaselineReach()) {
        Put(0xA0);
      } else {
        Either(g.low_top, 0xA4, 0x84);
      }
      break;
    case 0x90:  // Er, U, Tse, Shcha: small letters told by the top only
    case 0x93:
    case 0x96:
    case 0x99:
      Either(g.low_top, SmallOf(code), code);
      break;
    case 0x87:  // capital Ze
      if (g.small) {
        Put(0xA7);
      } else {
        Either(DigitContext(), 0x33, 0x87);
      }
      break;
    case 0x89:  // short i
      Either(g.top > 2 * h1 - h2, 0xA9, 0x89);
      break;
    case 0x8E:  // capital O
      if (g.small) {
        Put(0xAE);
      } else {
        Either(DigitContext(), 0x30, 0x8E);
      }
      break;
    case 0x94:  // ef
      Either(g.bottom > g.low_mid, 0xE4, 0x94);
      break;
    case 0x82:
    case 0x83:
    case 0x86:
    case 0x88:
    case 0x8A:
    case 0x8B:
    case 0x8C:
    case 0x8D:
    case 0x8F:
      Either(g.small, SmallOf(code), code);
      break;
    case 0x91:
    case 0x92:
    case 0x95:
    case 0x97:
    case 0x98:
    case 0x9A:
    case 0x9B:
    case 0x9C:
    case 0x9D:
    case 0x9E:
    case 0x9F:
      Either(g.small, SmallOf(code), code);
      break;
    default:
      return false;
  }
  return true;
}

// ---- English ----------------------------------------------------------------------------

bool EnglishRule(uint8_t code, const Glyph& g) {
  switch (code) {
    case 0x21:
      Put(0x6C);
      break;
    case 0x23:  // q, Q
      Either(g.low_top, 0x71, 0x51);
      break;
    case 0x2C:
      CommaClass(g);
      break;
    case 0x2D:  // low on the line a full stop, unless it is flat: a dash set low
      Either(g.top > g.mid && !g.flat, 0x2E, 0x2D);
      break;
    case 0x2E:
      FullStopClass(g);
      break;
    case 0x2F:  // s, 6
      Either(g.small, 0x73, 0x36);
      break;
    case 0x31:
    case 0x6C:  // digit one or small l; the letter l does not make a digit context here
      if (g.top >= g.mid) {
        Put(0x2C);
      } else if (g.bottom > g.mid) {
        const uint8_t p = Prev();
        Either(p == 0x2C || p == 0x2E || IsDigit(p), 0x31, 0x6C);
      } else {
        Apostrophe();
      }
      break;
    case 0x36:  // e, 6
      Either(g.small, 0x65, 0x36);
      break;
    case 0x38:  // a, 8
      Either(g.small, 0x61, 0x38);
      break;
    case 0x39:  // g, 9
      Either(g.low_top, 0x67, 0x39);
      break;
    case 0x3C:  // a, B
      Either(g.small, 0x61, 0x42);
      break;
    case 0x3E:  // s, 8
      Either(g.small, 0x73, 0x38);
      break;
    case 0x40:
      if (g.bottom >= g.low_mid) {
        Put(0x67);
      } else {
        Either(g.low_top, 0x65, 0x38);
      }
      break;
    case 0x42:  // s, B
      Either(g.small, 0x73, 0x42);
      break;
    case 0x4A:  // J, j
      Either(g.bottom - g.top < g.low_mid - h1, 0x4A, 0x6A);
      break;
    case 0x4F:  // capital O
      if (g.small) {
        Put(0x6F);
      } else {
        Either(DigitContext(), 0x30, 0x4F);
      }
      break;
    case 0x50:
      Either(g.top + g.bottom > (h1 + h2 + h3 + h4) / 2, 0x70, 0x50);
      break;
    case 0x59:  // y, Y
      Either(g.low_top, 0x79, 0x59);
      break;
    case 0x5E:  // s, 5
      Either(g.small, 0x73, 0x35);
      break;
    case 0x6A:  // i, j
      Either(g.bottom <= g.low_mid, 0x69, 0x6A);
      break;
    case 0x81:  // v
      Either(g.low_top, 0x76, 0x81);
      break;
    case 0x43:
    case 0x53:
    case 0x55:
    case 0x56:
    case 0x57:
    case 0x58:
    case 0x5A:
      Either(g.small, static_cast<uint8_t>(code + 0x20), code);
      break;
    default:
      return false;
  }
  return true;
}

// ---- Look-alikes told by their place on the line --------------------------------------------

// A glyph written as letters, digits or a stick that stands wholly above the middle of the
// small letters' zone is a quote or an apostrophe: no letter or digit ends so high. The
// ticks of quotes in faces the tree has not seen come out as j, f, i or ! ("if" for a
// double quote). OutString[start .. feChar) is what the glyph was written as.
bool HighMark(const OutEntry& e, int16_t start) {
  if (feChar == start) return false;
  for (int16_t k = start; k < feChar; ++k) {
    const auto c = static_cast<uint8_t>(OutString[k]);
    if (!IsLetterOrDigit(c) && c != '!') return false;
  }
  return e.y1 < Measure(e).mid;
}

// A glyph read as f and a second letter (the fi, fl and ff ligatures, an f touching its
// neighbour) whose top stands below the middle of the top zone: an f reaches the ascenders,
// so the glyph is one letter of the small letters' height that the tree took for the pair
// ("g" read as "fi", "a" as "fl").
bool LowLigature(int16_t i) {
  const OutEntry& e = OutBuf[i];
  if (e.ch != 'f' || i + 1 >= curOffset) return false;
  const OutEntry& n = OutBuf[i + 1];
  if (n.ch == CH_SPACE || n.ch == CH_LINE_BREAK) return false;
  if (n.x0 != e.x0 || n.x1 != e.x1 || n.y0 != e.y0 || n.y1 != e.y1) return false;
  return Measure(e).low_top;
}

// A six that the tree gave as final but no taller than the small letters: every figure six,
// lining or old-style, reaches above them. In faces the tree has not seen such a glyph is
// mostly an s (of the class of s and 6, told apart by the same size).
bool SmallSix(const OutEntry& e) {
  return e.ch == '6' && (e.value & ATTR_FINAL) != 0 && Measure(e).small;
}

}  // namespace forming

// The passes over the words of a formed line: the case of letters settled by size made one
// with the word, the space before a closing quote, and the English stick letters.
#include <string>

#include "classify/classify_state.h"
#include "classify/text_forming_shared.h"

namespace forming {

namespace {

bool IsUpper(uint8_t c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLower(uint8_t c) {
  return c >= 'a' && c <= 'z';
}
bool IsLetter(uint8_t c) {
  return IsUpper(c) || IsLower(c);
}

}  // namespace

uint8_t byteKind[OUTSTRING_SIZE];

// The case of the letters that size settled, made one with the word around them, from
// OutString[from .. feChar): letters read by their shape tell the word's case better than
// one letter's height against the line (a stray row turns "happy" into "haPPy", a capital
// measured against an ascender turns "SOME" into "soME").
//  - Where the letters after a word's first that the tree gave as they are (final) are all
//    small, the sized letters after the first are small; where they are all capitals, the
//    word is in capitals and so are its sized letters, the first too.
//  - In a word with no such letters, sized letters after the first that are outnumbered
//    three to one by the others after the first take their case.
// Only letters that stood near the line between the two sizes change: a capital that stands
// clearly as one begins a word run into this one by a lost space ("ofVermont").
void WordCase(int16_t from) {
  int16_t k = from;
  while (k < feChar) {
    const auto c = static_cast<uint8_t>(OutString[k]);
    if (!IsCapitalLetter(c) && !IsSmallLetter(c)) {
      ++k;
      continue;
    }
    int16_t end = k;
    int finals_small = 0, finals_capital = 0, sized_small = 0, sized_capital = 0;
    while (end < feChar) {
      const auto d = static_cast<uint8_t>(OutString[end]);
      const bool capital = IsCapitalLetter(d);
      if (!capital && !IsSmallLetter(d)) break;
      if (end > k) {
        // A stick read as a capital I tells nothing: it is as often a small l.
        if (byteKind[end] == BYTE_FINAL && d != 'I') (capital ? finals_capital : finals_small)++;
        if (byteKind[end] >= BYTE_SIZED) (capital ? sized_capital : sized_small)++;
      }
      ++end;
    }
    int word_case = 0;  // 1 small, 2 capitals
    if (finals_small + finals_capital > 0) {
      if (finals_capital == 0) word_case = 1;
      if (finals_small == 0) word_case = 2;
    } else if (sized_small + sized_capital >= 3) {
      if (sized_small >= 3 * sized_capital) word_case = 1;
      if (sized_capital >= 3 * sized_small) word_case = 2;
    }
    for (int16_t j = k; j < end && word_case != 0; ++j) {
      if (byteKind[j] != BYTE_SIZED) continue;
      const auto d = static_cast<uint8_t>(OutString[j]);
      if (word_case == 2) {
        OutString[j] = static_cast<char>(CapitalOf(d));
      } else if (j > k && IsCapitalLetter(d)) {
        OutString[j] = static_cast<char>(SmallOf(d));
      }
    }
    k = end;
  }
}

// A closing quote stands against the mark before it, however wide the gap its bar leaves
// ("me!" read as "me! "): a single space between a stop, comma or other mark and a quote
// that ends a word (a space, a mark or the end of the line after it) goes.
void ClosingQuotes(int16_t from) {
  auto mark = [](uint8_t c) {
    return c == '.' || c == ',' || c == '!' || c == '?' || c == ';' || c == ':';
  };
  for (int16_t k = static_cast<int16_t>(from + 1); k + 1 < feChar; ++k) {
    const auto quote = static_cast<uint8_t>(OutString[k + 1]);
    if (OutString[k] != CH_SPACE || !mark(static_cast<uint8_t>(OutString[k - 1])) ||
        (quote != '"' && quote != '\''))
      continue;
    const uint8_t after = k + 2 < feChar ? static_cast<uint8_t>(OutString[k + 2]) : CH_SPACE;
    if (after != CH_SPACE && after != 0x0D && !mark(after)) continue;
    for (int16_t j = k; j + 1 < feChar; ++j) {
      OutString[j] = OutString[j + 1];
      byteKind[j] = byteKind[j + 1];
      byteEntry[j] = byteEntry[j + 1];
    }
    --feChar;
  }
}

// The stick letters of English read by their neighbours in the word, where size and position
// cannot tell them: a capital I and a small l differ by a row or two at most, and a digit one
// and a small l of a serif face by a flag the tree may not see. Applied to the bytes
// OutString[from .. feChar) of one line, each decided on the line as it was formed.
//  - A run of digit ones that follows a letter and is followed by no digit is a run of
//    small l (va1id, a11).
//  - A small l standing alone as a word is the pronoun I (l am, l'm); one followed by a
//    capital is a capital I of a word in capitals (lD, lNCLUDlNG, FlLE); one that opens a
//    word after the end of a sentence, on this line or at the end of the line before, opens
//    it with a capital (lt, lf, ln).
void EnglishSticks(int16_t from) {
  const int16_t end = feChar;
  if (end - from < 1) return;
  const std::string was(OutString + from, OutString + end);
  const auto n = static_cast<int>(was.size());
  auto at = [&](int k) {
    return k >= 0 && k < n ? static_cast<uint8_t>(was[static_cast<size_t>(k)]) : uint8_t{0};
  };
  for (int k = 0; k < n; ++k) {
    const uint8_t c = at(k);
    if (c == '1') {
      int last = k;
      while (at(last + 1) == '1') ++last;
      if (IsLetter(at(k - 1)) && !IsDigit(at(last + 1))) {
        for (int j = k; j <= last; ++j) OutString[from + j] = 'l';
      }
      k = last;
    } else if (c == 'l') {
      const uint8_t before = at(k - 1), after = at(k + 1);
      bool capital = false;
      if (!IsLetter(before) && !IsDigit(before) && !IsLetter(after) && !IsDigit(after)) {
        capital = true;
      } else if (IsUpper(after)) {
        capital = true;
      } else if ((before == CH_SPACE || before == 0x0A || before == 0) && IsLower(after)) {
        int j = k - 1;
        while (j >= 0 && at(j) == CH_SPACE) --j;
        const uint8_t stop = at(j);
        // The first word of the line opens a sentence when the line before ended one.
        const bool opens_line = stop == 0 || stop == 0x0A;
        capital =
            stop == '.' || stop == '!' || stop == '?' || (opens_line && lastLineEndedSentence);
      }
      if (capital) OutString[from + k] = 'I';
    }
  }
  // Whether this line ends a sentence, for the line after it.
  int k = n - 1;
  while (k >= 0 && (at(k) == CH_SPACE || at(k) == '"' || at(k) == '\'')) --k;
  if (k >= 0 && at(k) != 0x0A && at(k) != 0x0D) {
    const uint8_t last = at(k);
    lastLineEndedSentence = last == '.' || last == '!' || last == '?';
  }
}

}  // namespace forming

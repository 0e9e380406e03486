// Line measures, line breaks and spaces, and the Russian and English rules that resolve
// class codes by size and position on the line.
#include "classify/text_forming.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "recognition/recogntc.h"

namespace {

struct Entry {
  uint8_t ch;
  int16_t value;  // flags, or the gap of a space or line break
  int16_t top = 0;
  int16_t bottom = 0;
  int16_t x0 = 0;
  int16_t x1 = 0;
};

// Each test's line stands alone: no earlier line lends it guide lines (NextLine keeps them).
void NextLine(const std::vector<Entry>& entries) {
  ResetLineOutput();
  for (const Entry& e : entries)
    OutBuf[curOffset++] = OutEntry{e.ch, e.value, e.x0, e.x1, e.top, e.bottom};
}

void Fill(const std::vector<Entry>& entries) {
  lastLineEndedSentence = false;
  lastCapRows = 0;
  lastMidRows = 0;
  lastDescRows = 0;
  ResetLineOutput();
  for (const Entry& e : entries)
    OutBuf[curOffset++] = OutEntry{e.ch, e.value, e.x0, e.x1, e.top, e.bottom};
}

std::string Text() {
  return std::string(OutString, static_cast<size_t>(feChar));
}

enum Lang { kRussian, kEnglish };

int16_t Form(Lang lang, int16_t top = 0, int16_t bottom = 40) {
  return lang == kRussian ? FormStr_KIRILL(top, bottom) : FormStr_LATIN(top, bottom);
}

constexpr int16_t kFinal = ATTR_FINAL;
constexpr int16_t kFinalHeight = ATTR_FINAL | ATTR_HEIGHT;

// A line whose first glyph, final and height-defining from the top line to the baseline
// (rows 10..30), gives the guide lines h1 10, h2 15, h3 30, h4 35. Then: small means a
// height below 18, low top a top below row 12, mid is 22 and low mid 32.
struct Pos {
  int16_t top, bottom;
};
constexpr Pos kCap{10, 30};
constexpr Pos kSmall{15, 30};
constexpr Pos kSmallDesc{15, 35};
constexpr Pos kCapDesc{10, 35};
constexpr Pos kComma{27, 34};
constexpr Pos kHyphen{20, 21};
constexpr Pos kAtMid{22, 23};
constexpr Pos kBelowMid{23, 24};
constexpr Pos kHigh{10, 14};
constexpr Pos kLowStick{25, 34};

struct RuleCase {
  uint8_t code;
  Pos pos;
  const char* prev;  // written before the class code: final characters, ' ' a space entry
  const char* text;  // what the line holds after the guide glyph
};

// Forms [line break, guide glyph, prev..., class code] and returns the text after the guide.
std::string FormRule(Lang lang, const RuleCase& c, uint8_t guide) {
  std::vector<Entry> entries = {{CH_LINE_BREAK, 0}, {guide, kFinalHeight, 10, 30, 0, 9}};
  for (const char* p = c.prev; *p != 0; ++p) {
    if (*p == ' ') {
      entries.push_back({CH_SPACE, 1});
    } else {
      entries.push_back({static_cast<uint8_t>(*p), kFinal, 10, 30});
    }
  }
  entries.push_back({c.code, 0, c.pos.top, c.pos.bottom});
  Fill(entries);
  EXPECT_EQ(Form(lang), 0);
  const std::string text = Text();
  const std::string head = std::string("\r\n") + static_cast<char>(guide);
  EXPECT_EQ(text.substr(0, 3), head);
  return text.substr(3);
}

std::string Hex(const std::string& s) {
  std::string out;
  char buf[8];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

TEST(DefStrHar, AverageWidthGivesSpaceAndLineHeight) {
  Fill({{CH_LINE_BREAK, 0},
        {'a', 0x05, 0, 9, 0, 9},
        {CH_SPACE, 30},
        {'b', 0x05, 0, 9, 20, 30},
        {'c', 0x04, 0, 9, 40, 80},
        {'d', 0x05, 0, 9, 90, 101}});
  DefStrHar(0, 9);
  EXPECT_EQ(flagShir, 1);
  EXPECT_EQ(ndShir, 3);
  EXPECT_EQ(AvrShir, 11);
  EXPECT_EQ(ShirProbel, 12);
  EXPECT_EQ(VysProbel, 16);
  EXPECT_EQ(flagVys, 0);
}

TEST(DefStrHar, WithoutMeasuresTheLineHeightServes) {
  struct Case {
    int16_t top, bottom, space, line;
  };
  for (const Case& c : {Case{0, 23, 30, 40}, Case{100, 135, 36, 48}, Case{0, 0, 30, 40}}) {
    Fill({{CH_LINE_BREAK, 0}, {'a', 0x04, 0, 9}});
    DefStrHar(c.top, c.bottom);
    EXPECT_EQ(ShirProbel, c.space) << c.bottom - c.top + 1;
    EXPECT_EQ(VysProbel, c.line) << c.bottom - c.top + 1;
  }
}

TEST(DefStrHar, GuideLinesFromTheFirstHeightGlyphBySpan) {
  struct Case {
    int16_t span, h1, h2, h3, h4;
  };
  const Case cases[] = {
      {SPAN_TOP_BASE, 100, 107, 130, 137},
      {SPAN_MID_BASE, 90, 100, 130, 140},
      {SPAN_MID_DESC, 92, 100, 122, 130},
      {SPAN_TOP_DESC, 100, 106, 124, 130},
  };
  for (const Case& c : cases) {
    Fill({{CH_LINE_BREAK, 0},
          {'a', 0x04, 50, 60},
          {'x', static_cast<int16_t>(0x06 | c.span), 100, 130},
          {'y', 0x06, 0, 1}});
    DefStrHar(0, 200);
    EXPECT_EQ(flagVys, 1);
    EXPECT_EQ(defVys, 2);
    EXPECT_EQ(h1, c.h1) << c.span;
    EXPECT_EQ(h2, c.h2) << c.span;
    EXPECT_EQ(h3, c.h3) << c.span;
    EXPECT_EQ(h4, c.h4) << c.span;
    EXPECT_EQ(ShirProbel, c.h4 - c.h1) << "no width-reliable glyph";
  }
}

TEST(Forming, LineBreaksAndSpaces) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::string text;
  };
  // Width-reliable glyphs 14 wide: a space is 15 columns, a line 20 rows.
  const Entry wide{'w', 0x05, 0, 9, 0, 13};
  const Case cases[] = {
      {"a line break of 0", {{CH_LINE_BREAK, 0}, wide}, "\r\nw"},
      {"a line break of 45 rows", {{CH_LINE_BREAK, 45}, wide}, "\r\n\r\n\r\nw"},
      {"a line break of 19 rows", {{CH_LINE_BREAK, 19}, wide}, "\r\nw"},
      {"a space narrower than one", {{CH_LINE_BREAK, 0}, wide, {CH_SPACE, 4}, wide}, "\r\nw w"},
      {"a space of 31 columns", {{CH_LINE_BREAK, 0}, wide, {CH_SPACE, 31}, wide}, "\r\nw  w"},
      {"leading spaces", {{CH_LINE_BREAK, 0}, {CH_SPACE, 45}, wide}, "\r\n   w"},
  };
  for (const Case& c : cases) {
    Fill(c.entries);
    EXPECT_EQ(Form(kEnglish), 0) << c.what;
    EXPECT_EQ(Text(), c.text) << c.what;
  }
  // widths 10, 11, 12: space 12; 25 columns give two spaces
  Fill({{CH_LINE_BREAK, 0},
        {'a', 0x05, 0, 9, 0, 9},
        {CH_SPACE, 25},
        {'b', 0x05, 0, 9, 20, 30},
        {'c', 0x05, 0, 9, 40, 51}});
  Form(kRussian);
  EXPECT_EQ(Text(), "\r\na  bc");
}

TEST(Forming, ZeroSpaceWidthDoesNotFail) {
  // The only measure is a height glyph one row high: space width and line height are 0.
  Fill({{CH_LINE_BREAK, 5}, {'a', 0x06, 5, 5}, {CH_SPACE, 3}, {'b', 0x04, 5, 5}});
  EXPECT_EQ(Form(kEnglish), 0);
  EXPECT_EQ(ShirProbel, 0);
  EXPECT_EQ(Text(), "\r\n\r\n\r\n\r\n\r\n\r\na   b");
}

TEST(Forming, TextStopsBeforeTheTerminator) {
  ResetLineOutput();
  for (int i = 0; i < OUTBUF_SIZE; ++i) OutBuf[curOffset++] = OutEntry{'a', 0x05, 0, 9, 0, 9};
  EXPECT_EQ(Form(kEnglish), 0);
  EXPECT_EQ(feChar, OUTSTRING_SIZE - 1);

  // Line breaks are written whole: 255 pairs fit, and one byte more.
  Fill({{CH_LINE_BREAK, 2000}, {'a', 0x06, 5, 5}, {'b', 0x04, 5, 5}});
  Form(kEnglish);
  EXPECT_EQ(feChar, OUTSTRING_SIZE - 1);
  EXPECT_EQ(OutString[508], '\r');
  EXPECT_EQ(OutString[509], '\n');
  EXPECT_EQ(OutString[510], 'a');
}

TEST(Forming, WithoutHeightGlyphEveryCodeIsWritten) {
  Fill({{CH_LINE_BREAK, 0}, {0x81, 0, 10, 30}, {0x2C, 0, 10, 14}, {0x43, 0x01, 15, 30}});
  EXPECT_EQ(Form(kRussian), 0);
  EXPECT_EQ(Text(), "\r\n\x81,C");
  Fill({{CH_LINE_BREAK, 0}, {0x41, 0, 10, 30}, {0x21, 0, 10, 30}});
  EXPECT_EQ(Form(kEnglish), 0);
  EXPECT_EQ(Text(), "\r\nA!");
}

// A line of small letters only (no glyph fixes its guide lines) after a line that had them:
// its class codes are measured against the earlier line's guide lines set on its own
// baseline, when its print is of that size; otherwise they are written as they are.
TEST(Forming, ALineWithoutHeightGlyphBorrowsTheLastGuideLines) {
  struct Case {
    const char* what;
    std::vector<Entry> line;
    const char* text;
  };
  // The earlier line: capital top 10, small top 15, baseline 30, descender 35. The line
  // below stands 100 rows lower.
  const Case cases[] = {
      {"small ve, pe, o",
       {{CH_LINE_BREAK, 0}, {0x82, 0, 115, 130}, {0x8F, 0, 115, 130}, {0x8E, 0, 115, 130}},
       "\r\n\xA2\xAF\xAE"},
      {"a capital among small letters",
       {{CH_LINE_BREAK, 0}, {0x82, 0, 110, 130}, {0x8F, 0, 115, 130}, {0x8E, 0, 115, 130}},
       "\r\n\x82\xAF\xAE"},
      {"a descender does not move the baseline",
       {{CH_LINE_BREAK, 0}, {0x93, 0, 115, 135}, {0x8B, 0, 115, 130}, {0x8E, 0, 115, 130}},
       "\r\n\xE3\xAB\xAE"},
      {"print three times the size",
       {{CH_LINE_BREAK, 0}, {0x82, 0, 40, 100}, {0x8F, 0, 40, 100}, {0x8E, 0, 40, 100}},
       "\r\n\x82\x8F\x8E"},
      {"too few glyphs",
       {{CH_LINE_BREAK, 0}, {0x82, 0, 115, 130}, {0x8E, 0, 115, 130}},
       "\r\n\x82\x8E"},
  };
  for (const Case& c : cases) {
    Fill({{CH_LINE_BREAK, 0}, {0x80, kFinalHeight, 10, 30}});  // capital A
    ASSERT_EQ(Form(kRussian), 0);
    NextLine(c.line);
    EXPECT_EQ(Form(kRussian, 100, 140), 0) << c.what;
    EXPECT_EQ(Hex(Text()), Hex(c.text)) << c.what;
  }
  // Before any line with guide lines, class codes are written as they are.
  Fill({{CH_LINE_BREAK, 0}, {0x82, 0, 115, 130}, {0x8F, 0, 115, 130}, {0x8E, 0, 115, 130}});
  EXPECT_EQ(Form(kRussian), 0);
  EXPECT_EQ(Text(), "\r\n\x82\x8F\x8E");
}

TEST(Forming, ClassWithoutRuleEndsTheLine) {
  struct Case {
    Lang lang;
    uint8_t code;
  };
  const Case cases[] = {{kRussian, 0x81}, {kRussian, 0x85}, {kRussian, 0xA0}, {kRussian, 0x41},
                        {kRussian, 0xE0}, {kRussian, 0x10}, {kEnglish, 0x41}, {kEnglish, 0x61},
                        {kEnglish, 0x80}, {kEnglish, 0x30}};
  for (const Case& c : cases) {
    Fill({{CH_LINE_BREAK, 0},
          {'H', kFinalHeight, 10, 30},
          {'a', kFinal, 15, 30},
          {c.code, 0, 10, 30},
          {'z', kFinal, 15, 30}});
    EXPECT_EQ(Form(c.lang), FORM_NO_RULE) << int(c.code);
    EXPECT_EQ(Text(), "\r\nHa") << int(c.code);
  }
}

TEST(Forming, TheBaselineFollowsTheNearestGlyphs) {
  // A comma-class mark at row 60: a comma against the glyphs standing on row 30, a hyphen
  // against those on row 70 (h2 55, mid 62), whichever are nearer in the line.
  Fill({{CH_LINE_BREAK, 0},
        {'H', kFinalHeight, 10, 30},
        {'H', kFinalHeight, 10, 30},
        {'H', kFinalHeight, 10, 30},
        {0x2C, 0, 60, 62},
        {'H', kFinalHeight, 50, 70},
        {'H', kFinalHeight, 50, 70},
        {'H', kFinalHeight, 50, 70},
        {0x2C, 0, 60, 62}});
  EXPECT_EQ(Form(kEnglish), 0);
  EXPECT_EQ(Text(), "\r\nHHH,HHH-");
}

constexpr int16_t kSmallHeight = ATTR_FINAL | ATTR_HEIGHT | SPAN_MID_BASE;

// A line of glyphs after a line break, and the text it must form.
struct LineCase {
  const char* what;
  Lang lang;
  std::vector<Entry> line;
  const char* text;
};

void ExpectForms(const LineCase& c) {
  std::vector<Entry> line = {{CH_LINE_BREAK, 0}};
  line.insert(line.end(), c.line.begin(), c.line.end());
  Fill(line);
  EXPECT_EQ(Form(c.lang), 0) << c.what;
  EXPECT_EQ(Hex(Text()), Hex(std::string("\r\n") + c.text)) << c.what;
}

// The guide lines a class code is measured by come from all the line's height-defining
// glyphs, each kind (small letters, capitals, ascenders) measured apart, and not from the
// one glyph nearest to its left.
TEST(Forming, GuideLinesFromTheWholeLine) {
  const LineCase cases[] = {
      {"a stray mark read as a small letter does not move the lines",
       kEnglish,
       {{'a', kSmallHeight, 15, 30},
        {'a', kSmallHeight, 15, 30},
        {'r', kSmallHeight, 2, 10},
        {'O', 0, 15, 30},
        {'a', kSmallHeight, 15, 30}},
       "aa'oa"},  // the mark, wholly above the small letters, is written as an apostrophe
      {"ascenders taller than the capitals do not make a capital small",
       kEnglish,
       {{'a', kSmallHeight, 15, 30}, {'d', kFinalHeight, 5, 30}, {'Z', 0, 9, 30}},
       "adZ"},
      {"a small letter read as a capital does not make the small letters capitals",
       kRussian,
       {{0xA0, kSmallHeight, 15, 30}, {0x80, kFinalHeight, 15, 30}, {0x8E, 0, 15, 30}},
       "\xA0\x80\xAE"},
      {"in a line of capitals a capital read as a small letter measures nothing",
       kEnglish,
       {{'H', kFinalHeight, 10, 30},
        {'E', kFinalHeight, 10, 30},
        {'a', kSmallHeight, 10, 30},
        {'O', 0, 10, 30}},
       "HEaO"},
      {"capitals and small letters both measured",
       kEnglish,
       {{'H', kFinalHeight, 8, 30},
        {'a', kSmallHeight, 18, 30},
        {CH_SPACE, 10},
        {'C', 0, 16, 30},
        {CH_SPACE, 10},
        {'C', 0, 12, 30}},
       "Ha c C"},
  };
  for (const LineCase& c : cases) ExpectForms(c);
}

// Letters whose case their size settled take the case of the word they stand in. The line
// has small letters 15..30 and capitals 10..30: a size-class letter is small below a height
// of 18 rows; the words are written with the letters the tree may give, spaces between them.
TEST(Forming, CaseOfTheWord) {
  struct Glyph {
    uint8_t ch;
    int16_t value, top, bottom;
  };
  // f: final small letter, F: final capital, s: sized, its rows given.
  auto f = [](uint8_t ch) { return Glyph{ch, kSmallHeight, 15, 30}; };
  auto F = [](uint8_t ch) { return Glyph{ch, kFinalHeight, 10, 30}; };
  auto s = [](uint8_t ch, int16_t top) { return Glyph{ch, 0, top, 30}; };
  const Glyph space{CH_SPACE, 10, 0, 0};
  struct Case {
    const char* what;
    Lang lang;
    std::vector<Glyph> glyphs;
    const char* text;
  };
  const Case cases[] = {
      {"a capital near the line among small letters",
       kEnglish,
       {F('H'), f('a'), {'P', 0, 12, 31}, {'P', 0, 12, 31}, f('e')},
       "Happe"},
      {"small letters near the line in a word of capitals",
       kEnglish,
       {f('a'), space, s('S', 13), s('O', 13), F('M'), F('E')},
       "a SOME"},
      {"a word's first letter stays", kEnglish, {f('a'), space, s('W', 12), f('e')}, "a We"},
      {"a clear capital after small letters stays (a lost space)",
       kEnglish,
       {f('o'), f('n'), s('V', 10), f('e'), f('r')},
       "onVer"},
      {"a stick read as I makes no word of capitals",
       kEnglish,
       {f('a'), space, s('S', 10), F('I'), s('O', 13), s('W', 13)},
       "a SIow"},
      {"sized letters outnumbered three to one",
       kRussian,
       {f(0xA0), space, s(0x91, 15), s(0x8C, 15), s(0x8E, 15), s(0x92, 12), s(0x90, 15)},
       "\xA0 \xE1\xAC\xAE\xE2\xE0"},
      {"capitals outnumbered are left",
       kRussian,
       {f(0xA0), space, s(0x91, 15), s(0x92, 12), s(0x8E, 15)},
       "\xA0 \xE1\x92\xAE"},
  };
  for (const Case& c : cases) {
    std::vector<Entry> line = {{CH_LINE_BREAK, 0},
                               {'H', kFinalHeight, 10, 30},
                               {'a', kSmallHeight, 15, 30},
                               {CH_SPACE, 10}};
    for (const Glyph& g : c.glyphs) line.push_back({g.ch, g.value, g.top, g.bottom});
    Fill(line);
    EXPECT_EQ(Form(c.lang), 0) << c.what;
    const std::string text = Text();
    ASSERT_GE(text.size(), 5u) << c.what;
    EXPECT_EQ(Hex(text.substr(5)), Hex(c.text)) << c.what;
  }
}

// A size-class letter under its neighbour's arm ("To"): the box holds the part of the arm
// above the letter, a band along its top that reaches to the box's edge with paper below it;
// the letter is measured from its own top. The image: 40 rows of 64 columns; the class
// code's box is columns 20..29, rows 10..30.
TEST(Forming, ALetterUnderItsNeighboursArm) {
  struct Case {
    const char* what;
    int16_t band_x0, band_x1;  // the band of rows 10..11 over the box
    int16_t ink_from;          // the rest of the box has ink from this row to 30
    int16_t left_x1;           // the right edge of the box on its left
    const char* text;
  };
  const Case cases[] = {
      {"an arm reaching in from the left", 20, 24, 15, 19, "a To"},
      {"an arm reaching in from the right", 26, 29, 15, 19, "a To"},
      {"a capital's own top", 20, 29, 12, 19, "a TO"},
      {"a mark inside the box, apart from its edges", 23, 25, 15, 19, "a TO"},
      {"no neighbour's box touches it", 20, 24, 15, 17, "a TO"},
  };
  uint8_t image[40][8] = {};
  for (int16_t r = 0; r < 40; ++r) RowPtrs[r] = image[r];
  LenStrGood = 8;
  FirstEmptyStr = 40;
  FirstFullStr = 0;
  auto ink = [&](int16_t r, int16_t x) {
    image[r][x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  };
  for (const Case& c : cases) {
    std::memset(image, 0, sizeof image);
    for (int16_t r = 10; r <= 11; ++r)
      for (int16_t x = c.band_x0; x <= c.band_x1; ++x) ink(r, x);
    for (int16_t r = c.ink_from; r <= 30; ++r) {
      ink(r, 21);
      ink(r, 28);
    }
    Fill({{CH_LINE_BREAK, 0},
          {'a', kSmallHeight, 15, 30, 0, 8},
          {CH_SPACE, 10},
          {'T', kFinalHeight, 10, 30, 10, c.left_x1},
          {'O', 0, 10, 30, 20, 29}});
    EXPECT_EQ(Form(kEnglish), 0) << c.what;
    EXPECT_EQ(Text(), std::string("\r\n") + c.text) << c.what;
  }
  FirstEmptyStr = 0;
  for (int16_t r = 0; r < 40; ++r) RowPtrs[r] = nullptr;
}

// A letter that stands on the baseline in both its cases is measured down to the baseline
// only: below it its box holds no more than a neighbour's descender ("гд", "гу"). Letters
// with descenders of their own keep their bottom.
TEST(Forming, ALetterBesideItsNeighboursDescender) {
  struct Case {
    Lang lang;
    uint8_t code;
    Pos pos;
    const char* text;
  };
  const Case cases[] = {
      {kRussian, 0x83, {15, 36}, "\xA3"},  // small ghe beside a de
      {kRussian, 0x83, {10, 36}, "\x83"},  // a capital stays one
      {kRussian, 0x8E, {15, 35}, "\xAE"}, {kEnglish, 'C', {15, 36}, "c"},
      {kEnglish, 'P', {15, 36}, "p"},      // a descender of its own
      {kRussian, 0x93, {15, 36}, "\xE3"},  // u, by its top
  };
  for (const Case& c : cases) {
    Fill({{CH_LINE_BREAK, 0},
          {'H', kFinalHeight, 10, 30},
          {'a', kSmallHeight, 15, 30},
          {CH_SPACE, 10},
          {c.code, 0, c.pos.top, c.pos.bottom}});
    EXPECT_EQ(Form(c.lang), 0) << int(c.code);
    const std::string text = Text();
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(Hex(text.substr(5)), Hex(c.text)) << int(c.code) << " " << c.pos.top;
  }
}

// Spaces that the gaps of marks suggest and the text has not: between the stops of "...",
// and before a closing quote.
TEST(Forming, SpacesAroundMarks) {
  struct Case {
    const char* what;
    std::vector<Entry> line;
    const char* text;
  };
  // With no width-reliable glyph a space is h4 - h1 = 25 columns wide.
  const Entry a{'a', kSmallHeight, 15, 30}, stop{'.', 0, 27, 30}, bang{'!', kFinal, 10, 30},
      quote{'"', kFinal, 10, 15}, H{'H', kFinalHeight, 10, 30};
  const Case cases[] = {
      {"the stops of an ellipsis", {a, stop, {CH_SPACE, 8}, stop, {CH_SPACE, 8}, stop}, "a..."},
      {"stops a space apart", {a, stop, {CH_SPACE, 30}, stop}, "a. ."},
      {"a closing quote at the line's end", {a, bang, {CH_SPACE, 8}, quote}, "a!\""},
      {"a closing quote before a word",
       {a, bang, {CH_SPACE, 8}, quote, {CH_SPACE, 30}, H},
       "a!\" H"},
      {"an opening quote", {a, stop, {CH_SPACE, 30}, quote, H}, "a. \"H"},
  };
  for (const Case& c : cases) {
    std::vector<Entry> line = {{CH_LINE_BREAK, 0}};
    line.insert(line.end(), c.line.begin(), c.line.end());
    // Every byte left of the text still names the entry it was written for, when spaces
    // were taken out before it: a mark's entry, in the order of the line.
    auto entries_kept = [&] {
      int16_t last = 0;
      for (int16_t k = 2; k < feChar; ++k) {
        if (OutString[k] == CH_SPACE) continue;
        const OutEntry& e = OutBuf[byteEntry[k]];
        EXPECT_TRUE(e.ch != CH_SPACE && e.ch != CH_LINE_BREAK) << c.what << " byte " << k;
        EXPECT_GE(byteEntry[k], last) << c.what << " byte " << k;
        last = byteEntry[k];
      }
    };
    Fill(line);
    EXPECT_EQ(Form(kEnglish), 0) << c.what;
    EXPECT_EQ(Text(), std::string("\r\n") + c.text) << c.what;
    entries_kept();
    Fill(line);
    EXPECT_EQ(Form(kRussian), 0) << c.what;
    EXPECT_EQ(Text(), std::string("\r\n") + c.text) << c.what;
    entries_kept();
  }
}

// Ticks that stand wholly above the middle of the small letters (row 22 here) are quotes and
// apostrophes, whatever letters the tree read them as; marks and letters that reach lower
// keep their reading.
TEST(Forming, HighTicksAreQuotes) {
  const Entry a{'a', kSmallHeight, 15, 30}, space{CH_SPACE, 30};
  const LineCase cases[] = {
      {"a double quote read as j and f",
       kEnglish,
       {a, space, {'j', kFinal, 10, 17}, {'f', kFinal, 10, 17}, a},
       "a \"a"},
      {"an apostrophe read as a stick", kEnglish, {a, {'!', kFinal, 10, 16}, a}, "a'a"},
      {"an apostrophe read as a digit", kRussian, {a, {'1', kFinal, 10, 21}, a}, "a'a"},
      {"an apostrophe read as a Russian letter", kRussian, {a, {0xA3, kFinal, 10, 16}, a}, "a'a"},
      {"a letter down to the middle keeps its reading",
       kEnglish,
       {a, {'r', kFinal, 15, 22}, a},
       "ara"},
      {"a high mark that is no letter keeps its reading",
       kEnglish,
       {a, {'*', kFinal, 10, 16}, a},
       "a*a"},
  };
  for (const LineCase& c : cases) ExpectForms(c);
}

// One glyph read as f and a second letter (a ligature) stands as tall as an f only when its
// top reaches the ascenders; one of the small letters' height is one letter, g where it
// descends.
TEST(Forming, LowLigaturesAreOneLetter) {
  const Entry a{'a', kSmallHeight, 15, 30}, H{'H', kFinalHeight, 10, 30};
  const LineCase cases[] = {
      {"a small glyph read as fl",
       kEnglish,
       {H, a, {'f', kFinal, 15, 30, 40, 50}, {0x6C, 0, 15, 30, 40, 50}, a},
       "Haaa"},
      {"a descending glyph read as fi",
       kEnglish,
       {H, a, {'f', kFinal, 15, 35, 40, 50}, {0x6A, 0, 15, 35, 40, 50}, a},
       "Haga"},
      {"a ligature as tall as an f",
       kEnglish,
       {H, a, {'f', kFinal, 10, 30, 40, 50}, {0x6A, 0, 10, 30, 40, 50}, a},
       "Hafia"},
      {"a small f beside a letter of its own",
       kEnglish,
       {H, a, {'f', kFinal, 15, 30, 40, 50}, {0x6A, 0, 15, 30, 51, 55}, a},
       "Hafia"},
  };
  for (const LineCase& c : cases) ExpectForms(c);
}

// Every figure six reaches above the small letters; one that does not is an s.
TEST(EnglishRules, ASixNoTallerThanTheSmallLettersIsAnS) {
  const Entry a{'a', kSmallHeight, 15, 30}, H{'H', kFinalHeight, 10, 30};
  const LineCase cases[] = {
      {"a small six", kEnglish, {H, a, {'6', kFinal, 15, 30}, a}, "Hasa"},
      {"a six as tall as the capitals", kEnglish, {H, a, {'6', kFinal, 10, 30}, a}, "Ha6a"},
      {"a small six in a Russian line", kRussian, {H, a, {'6', kFinal, 15, 30}, a}, "Ha6a"},
  };
  for (const LineCase& c : cases) ExpectForms(c);
}

TEST(Forming, RussianSequences) {
  // A small soft sign followed by a stick makes a small yeru.
  Fill({{CH_LINE_BREAK, 0}, {0x8D, kFinalHeight, 10, 30}, {0x9C, 0, 15, 30}, {0x21, 0, 10, 30}});
  EXPECT_EQ(Form(kRussian), 0);
  EXPECT_EQ(Hex(Text()), Hex("\r\n\x8D\xEB"));
  // Two high commas make one double quote.
  Fill({{CH_LINE_BREAK, 0}, {0x8D, kFinalHeight, 10, 30}, {0x2C, 0, 10, 14}, {0x2C, 0, 10, 14}});
  EXPECT_EQ(Form(kRussian), 0);
  EXPECT_EQ(Text(), "\r\n\x8D\"");
  // Without a line break first there is no previous byte to change.
  Fill({{0x8D, kFinalHeight, 10, 30}});
  OutBuf[0].value = ATTR_HEIGHT;  // a class code measured against itself
  OutBuf[0].ch = 0x2C;
  OutBuf[0].y1 = 14;
  Form(kRussian);
  EXPECT_EQ(Text(), "'");
}

TEST(RussianRules, ClassCodes) {
  const RuleCase cases[] = {
      {0x21, kCap, "\xEC", "\xEB"},
      {0x21, kCap, "\x9C", "\x9B"},
      {0x21, kCap, "", "!"},
      {0x28, kCapDesc, "", "("},
      {0x28, kHigh, "", "'"},
      {0x28, kHigh, "'", "\""},
      {0x2C, kComma, "", ","},
      {0x2C, kHyphen, "", "-"},
      {0x2C, kHigh, "", "'"},
      {0x2D, kAtMid, "", "."},  // at the middle line already a full stop
      {0x2D, kHyphen, "", "-"},
      {0x2E, kComma, "", "."},
      {0x2E, kHyphen, "", "-"},
      {0x2E, kHigh, "", "'"},
      {0x31, kLowStick, "", ","},
      {0x31, kCap, "\xEC", "\xEB"},
      {0x31, kCap, "\x9C", "\x9B"},
      {0x31, kCap, "", "1"},
      {0x31, kHigh, "", "'"},
      {0x33, kSmall, "", "\xA7"},
      {0x33, kCap, "", "3"},
      {0x36, kCap, " ", " 6"},
      {0x36, kCap, "5", "56"},
      {0x36, kCap, ",", ",6"},
      {0x36, kCap, "l", "l6"},
      {0x36, kCap, "", "\xA1"},
      {0x38, kSmall, "", "\xA0"},
      {0x38, kCap, "", "8"},
      {0x3C, kSmall, "", "\xED"},
      {0x3C, kCap, "", "9"},
      {0x3E, kSmall, "", "\xE7"},
      {0x3E, kCap, "", "\x97"},
      {0x3E, kSmallDesc, "", "\xE6"},
      {0x3E, kCapDesc, "", "\x96"},
      {0x7B, kSmall, "", "\xA2"},
      {0x7B, kCap, "", "8"},
      {0x80, kSmall, "", "\xA4"},
      {0x80, kCap, "", "\x80"},
      {0x80, kSmallDesc, "", "\xA4"},
      {0x80, kCapDesc, "", "\x84"},
      {0x84, kSmallDesc, "", "\xA4"},
      {0x84, kSmall, "", "\xA0"},  // a small de descends: standing on the baseline, it is an a
      {0x84, kCap, "", "\x84"},
      {0x84, kCapDesc, "", "\x84"},
      {0x90, kSmallDesc, "", "\xE0"},
      {0x93, kSmallDesc, "", "\xE3"},
      {0x96, kSmall, "", "\xE6"},
      {0x99, kSmall, "", "\xE9"},
      {0x99, kCap, "", "\x99"},
      {0x87, kSmall, "", "\xA7"},
      {0x87, kCap, "2", "23"},
      {0x87, kCap, "", "\x87"},
      {0x89, Pos{6, 30}, "", "\xA9"},  // top below 2 h1 - h2 = 5
      {0x89, Pos{5, 30}, "", "\x89"},
      {0x8E, kSmall, "", "\xAE"},
      {0x8E, kCap, ".", ".0"},
      {0x8E, kCap, "", "\x8E"},
      {0x94, kCapDesc, "", "\xE4"},
      {0x94, Pos{10, 32}, "", "\x94"},
      {0x82, kSmall, "", "\xA2"},
      {0x8F, kSmall, "", "\xAF"},
      {0x88, kCap, "", "\x88"},
      {0x91, kSmall, "", "\xE1"},
      {0x9C, kSmall, "", "\xEC"},
      {0x9C, kCap, "", "\x9C"},
      {0x9F, kSmall, "", "\xEF"},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(Hex(FormRule(kRussian, c, 0x8D)), Hex(c.text))
        << "class 0x" << std::hex << int(c.code) << " at " << std::dec << c.pos.top << ".."
        << c.pos.bottom << " after '" << c.prev << "'";
  }
}

// The hyphen class low on the line is a full stop, but a mark twice as wide as it is high
// is a dash set low, in either language.
TEST(Forming, AFlatMarkLowOnTheLineIsADashNotAFullStop) {
  struct Case {
    Lang lang;
    int16_t x1;  // the mark spans columns 40 .. x1, rows 23 .. 24
    const char* text;
  };
  for (const Case& c : {Case{kRussian, 41, "."}, Case{kRussian, 43, "-"}, Case{kEnglish, 41, "."},
                        Case{kEnglish, 49, "-"}}) {
    Fill({{CH_LINE_BREAK, 0}, {'H', kFinalHeight, 10, 30, 0, 9}, {0x2D, 0, 23, 24, 40, c.x1}});
    EXPECT_EQ(Form(c.lang), 0);
    EXPECT_EQ(Text(), std::string("\r\nH") + c.text) << "columns 40.." << c.x1;
  }
}

// A flat mark of the hyphen class under the baseline is an underscore; the pieces that line
// formation cut from one rule are counted by the rule's width, half an em each (four fifths
// of the capitals' 20 rows: 16 columns). The guide glyph gives h3 30 and h2 15, so pieces
// more than 7 columns apart are two rules.
TEST(Forming, AFlatMarkUnderTheBaselineIsAnUnderscoreCountedByItsWidth) {
  struct Piece {
    int16_t x0, x1, top, bottom;
  };
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
    const char* text;
  };
  const Case cases[] = {
      {"one piece", {{40, 55, 32, 33}}, "_"},
      {"one rule cut in three", {{40, 53, 32, 33}, {54, 67, 32, 33}, {68, 87, 32, 33}}, "___"},
      {"a rule set deeper than the descender line", {{40, 71, 36, 37}}, "__"},
      {"two rules apart", {{40, 71, 32, 33}, {90, 105, 32, 33}}, "___"},
      {"flat marks at the middle: dashes", {{40, 55, 20, 21}, {56, 71, 20, 21}}, "--"},
      {"on the baseline: not under it", {{40, 55, 29, 30}}, "-"},
      {"a small mark under the baseline: not flat", {{40, 44, 31, 34}}, "."},
  };
  for (Lang lang : {kRussian, kEnglish}) {
    for (const Case& c : cases) {
      std::vector<Entry> line{{CH_LINE_BREAK, 0}, {'H', kFinalHeight, 10, 30, 0, 9}};
      for (const Piece& p : c.pieces) line.push_back({0x2D, 0, p.top, p.bottom, p.x0, p.x1});
      Fill(line);
      EXPECT_EQ(Form(lang), 0);
      EXPECT_EQ(Text(), std::string("\r\nH") + c.text) << c.what;
    }
  }
}

// A glyph read as a letter but less than half as high as the small letters (15 rows here)
// and low in their zone, down to the baseline (row 30) or below, is a comma where it reaches
// a third into the descender zone (rows 31..35), else a full stop.
TEST(Forming, ALetterTooSmallAndLowForOneIsACommaOrAStop) {
  struct Case {
    const char* what;
    Lang lang;
    uint8_t code;
    int16_t value;
    Pos pos;
    const char* text;
  };
  const Case cases[] = {
      {"a pe class reaching under the baseline", kRussian, 0x8F, 0, {26, 32}, ","},
      {"a final pe on the baseline", kRussian, 0xAF, kFinal, {24, 30}, "."},
      {"a final n under the baseline", kEnglish, 'n', kFinal, {26, 32}, ","},
      {"a pe of the small letters' height", kRussian, 0x8F, 0, {15, 30}, "\xAF"},
      {"small but high in the zone", kRussian, 0xAF, kFinal, {16, 22}, "\xAF"},
      {"low but above the baseline", kRussian, 0xAF, kFinal, {22, 28}, "\xAF"},
  };
  for (const Case& c : cases) {
    Fill({{CH_LINE_BREAK, 0},
          {'H', kFinalHeight, 10, 30, 0, 9},
          {'o', kFinal | ATTR_HEIGHT | 0x10, 15, 30, 12, 21},
          {c.code, c.value, c.pos.top, c.pos.bottom, 24, 28}});
    EXPECT_EQ(Form(c.lang), 0);
    EXPECT_EQ(Hex(Text()), Hex(std::string("\r\nHo") + c.text)) << c.what;
  }
}

// Between two exclamation marks a gap narrower than one space (25 columns: the guide glyph's
// h4 - h1) is none; a wider one, or a gap before a mark after a letter, stays a space.
TEST(Forming, ExclamationMarksTogetherKeepNoSpaceBetweenThem) {
  struct Case {
    const char* what;
    uint8_t before;
    int16_t gap;
    const char* text;
  };
  const Case cases[] = {
      {"two marks 12 columns apart", '!', 12, "H!!"},
      {"two marks a space apart", '!', 30, "H! !"},
      {"a mark after a letter", 'o', 12, "Ho !"},
  };
  for (Lang lang : {kRussian, kEnglish}) {
    for (const Case& c : cases) {
      Fill({{CH_LINE_BREAK, 0},
            {'H', kFinalHeight, 10, 30, 0, 9},
            {c.before, kFinal, c.before == '!' ? int16_t{10} : int16_t{15}, 30, 12, 14},
            {CH_SPACE, c.gap},
            {'!', kFinal, 10, 30, 27, 29}});
      EXPECT_EQ(Form(lang), 0);
      EXPECT_EQ(Text(), std::string("\r\n") + c.text) << c.what;
    }
  }
}

TEST(EnglishRules, ClassCodes) {
  const RuleCase cases[] = {
      {0x21, kCap, "", "l"},
      {0x23, kSmallDesc, "", "q"},
      {0x23, kCap, "", "Q"},
      {0x2C, kComma, "", ","},
      {0x2C, kHyphen, "", "-"},
      {0x2C, kHigh, "", "'"},
      {0x2C, kHigh, "'", "\""},
      {0x2D, kAtMid, "", "-"},  // a full stop only below the middle line
      {0x2D, kBelowMid, "", "."},
      {0x2E, kComma, "", "."},
      {0x2E, kHigh, "'", "\""},
      {0x2F, kSmall, "", "s"},
      {0x2F, kCap, "", "6"},
      {0x31, kLowStick, "", ","},
      {0x31, kCap, "7", "71"},
      {0x31, kCap, ",", ",1"},
      {0x31, kCap, "l", "ll"},  // the letter l does not make a digit here
      {0x31, kCap, "", "l"},
      {0x31, kHigh, "", "'"},
      {0x6C, kCap, ".", ".1"},
      {0x6C, kCap, "", "l"},
      {0x6C, kHigh, "", "'"},
      {0x36, kSmall, "", "e"},
      {0x36, kCap, "", "6"},
      {0x38, kSmall, "", "a"},
      {0x38, kCap, "", "8"},
      {0x39, kSmallDesc, "", "g"},
      {0x39, kCap, "", "9"},
      {0x3C, kSmall, "", "a"},
      {0x3C, kCap, "", "B"},
      {0x3E, kSmall, "", "s"},
      {0x3E, kCap, "", "8"},
      {0x40, kSmallDesc, "", "g"},
      {0x40, kSmall, "", "e"},
      {0x40, kCap, "", "8"},
      {0x42, kSmall, "", "s"},
      {0x42, kCap, "", "B"},
      {0x4A, kCap, "", "J"},
      {0x4A, kCapDesc, "", "j"},
      {0x4F, kSmall, "", "o"},
      {0x4F, kCap, "l", "l0"},
      {0x4F, kCap, "3", "30"},
      {0x4F, kCap, "", "O"},
      {0x50, kSmallDesc, "", "p"},
      {0x50, kCap, "", "P"},
      {0x59, kSmallDesc, "", "y"},
      {0x59, kCap, "", "Y"},
      {0x5E, kSmall, "", "s"},
      {0x5E, kCap, "", "5"},
      {0x6A, kSmall, "", "i"},
      {0x6A, kSmallDesc, "", "j"},
      {0x81, kSmall, "", "v"},
      {0x81, kCap, "", "\x81"},
      {0x43, kSmall, "", "c"},
      {0x43, kCap, "", "C"},
      {0x53, kSmall, "", "s"},
      {0x55, kSmall, "", "u"},
      {0x56, kSmall, "", "v"},
      {0x57, kCap, "", "W"},
      {0x58, kSmall, "", "x"},
      {0x5A, kSmall, "", "z"},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(Hex(FormRule(kEnglish, c, 'H')), Hex(c.text))
        << "class 0x" << std::hex << int(c.code) << " at " << std::dec << c.pos.top << ".."
        << c.pos.bottom << " after '" << c.prev << "'";
  }
}

// English sticks decided by their neighbours in the word: the line is written with final
// codes as the tree may give them (a digit one inside a word, a small l for a capital I),
// with spaces between the words.
TEST(EnglishRules, SticksByTheirNeighbours) {
  struct Case {
    const char* words;  // as the tree reads them, words separated by blanks
    const char* text;   // what the line holds
  };
  const Case cases[] = {
      {"va1id unti1 a11", "valid until all"},
      {"10 x12 1st", "10 x12 1st"},  // a digit one before a digit or after none stays
      {"B12 a1b", "B12 alb"},
      {"that l am", "that I am"},
      {"l'm", "I'm"},
      {"lNCLUDlNG the lD", "INCLUDING the ID"},
      {"end. lt is", "end. It is"},
      {"so? lf", "so? If"},
      {"like long", "like long"},  // small l opening a word inside a sentence stays
      {"all lll", "all lll"},
      {"Hl l0", "Hl l0"},
  };
  for (const Case& c : cases) {
    std::vector<Entry> entries = {{CH_LINE_BREAK, 0}};
    for (const char* p = c.words; *p != 0; ++p) {
      if (*p == ' ') {
        entries.push_back({CH_SPACE, 10});
      } else {
        entries.push_back({static_cast<uint8_t>(*p), kFinalHeight, 10, 30, 0, 9});
      }
    }
    Fill(entries);
    EXPECT_EQ(Form(kEnglish), 0);
    EXPECT_EQ(Text(), std::string("\r\n") + c.text) << c.words;
  }
}

// A small l that opens a line opens a sentence when the line before ended one.
TEST(EnglishRules, AStickOpeningALineAfterASentenceEndIsACapital) {
  struct Case {
    const char* before;  // the line before, as the tree reads it
    const char* text;    // what the line "lt is" holds after it
  };
  for (const Case& c :
       {Case{"the end.", "It is"}, Case{"so?\"", "It is"}, Case{"the end", "lt is"}}) {
    auto line = [](const char* words) {
      std::vector<Entry> entries = {{CH_LINE_BREAK, 0}};
      for (const char* p = words; *p != 0; ++p) {
        if (*p == ' ') {
          entries.push_back({CH_SPACE, 10});
        } else {
          entries.push_back({static_cast<uint8_t>(*p), kFinalHeight, 10, 30, 0, 9});
        }
      }
      return entries;
    };
    Fill(line(c.before));
    EXPECT_EQ(Form(kEnglish), 0);
    NextLine(line("lt is"));
    EXPECT_EQ(Form(kEnglish), 0);
    EXPECT_EQ(Text(), std::string("\r\n") + c.text) << "after " << c.before;
  }
}

}  // namespace

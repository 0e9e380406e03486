// What each glyph box is taught to emit, on a small hand-made page.
#include "glyph_match.h"

#include <gtest/gtest.h>

namespace {

using train::Emit;
using train::GlyphBox;
using train::Language;

// A page 60 x 10 whose ink is drawn as columns of given owners.
struct Fixture {
  train::Bitmap page;
  std::vector<train::PlacedChar> chars;
  Fixture() {
    page.width = 60;
    page.height = 10;
    page.bytes_per_line = 8;
    page.bits.assign(80, 0);
    page.owner.assign(600, -1);
  }
  int add(char32_t cp) {
    chars.push_back({cp, 0, 0, -1, -1});
    return int(chars.size()) - 1;
  }
  // Ink in columns x0..x1, rows 2..8, owned by c (-1: noise).
  void ink(int x0, int x1, int c) {
    for (int y = 2; y <= 8; ++y)
      for (int x = x0; x <= x1; ++x) {
        page.bits[size_t(y) * 8 + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        page.owner[size_t(y) * 60 + size_t(x)] = c;
      }
  }
};

GlyphBox box(int x0, int x1) {
  return {int16_t(x0), 2, int16_t(x1), 8, 0};
}

TEST(GlyphMatch, BoxesEmitWholeLettersPartsPairsOrNothing) {
  Fixture f;
  const int quote = f.add(U'"');
  const int r = f.add(U'r');
  const int n = f.add(U'n');
  const int m = f.add(U'm');
  const int a = f.add(U'a');
  f.ink(0, 1, quote);  // a double quote falls apart into two bars
  f.ink(4, 5, quote);
  f.ink(8, 11, r);  // r and n touch: one box
  f.ink(12, 16, n);
  f.ink(20, 29, m);  // m cut into two even halves: the left one emits it
  f.ink(30, 39, m);
  f.ink(42, 43, -1);  // a speck
  f.ink(46, 52, a);
  f.ink(53, 53, a);  // a stray sliver of the a
  const std::vector<GlyphBox> boxes = {box(0, 1),   box(4, 5),   box(8, 16),  box(20, 29),
                                       box(30, 39), box(42, 43), box(46, 52), box(53, 53)};
  const auto t = train::match_glyphs(f.page, f.chars, boxes, Language::kEnglish);
  ASSERT_EQ(t.size(), boxes.size());
  const Emit stick{'l', 0};
  EXPECT_EQ(t[0].emits, (std::vector<Emit>{stick}));
  EXPECT_EQ(t[1].emits, (std::vector<Emit>{stick}));
  // A pair emits its letters as final characters.
  EXPECT_EQ(t[2].emits, (std::vector<Emit>{{'r', 0x04}, {'n', 0x04}}));
  EXPECT_EQ(t[3].emits, (std::vector<Emit>{{'m', 0x16}}));
  EXPECT_TRUE(t[4].emits.empty());
  EXPECT_TRUE(t[5].emits.empty());
  EXPECT_TRUE(t[5].noise);
  EXPECT_EQ(t[6].emits, (std::vector<Emit>{{'a', 0x17}}));
  EXPECT_TRUE(t[7].emits.empty());
  EXPECT_FALSE(t[7].noise);
  for (const auto& x : t) EXPECT_TRUE(x.usable);
}

TEST(GlyphMatch, ShchaCutInHalvesIsEmittedByItsRightHalf) {
  Fixture f;
  const int shcha = f.add(U'щ');
  f.ink(0, 9, shcha);
  f.ink(10, 19, shcha);
  const auto t = train::match_glyphs(f.page, f.chars, {box(0, 9), box(10, 19)}, Language::kRussian);
  EXPECT_TRUE(t[0].emits.empty());
  EXPECT_EQ(t[1].emits, (std::vector<Emit>{{0x99, 0}}));
}

TEST(GlyphMatch, YeruApartIsSoftSignAndStick) {
  Fixture f;
  const int yeru = f.add(U'ы');
  f.ink(0, 7, yeru);
  f.ink(10, 11, yeru);
  const auto t = train::match_glyphs(f.page, f.chars, {box(0, 7), box(10, 11)}, Language::kRussian);
  EXPECT_EQ(t[0].emits, (std::vector<Emit>{{0x9C, 0}}));
  EXPECT_EQ(t[1].emits, (std::vector<Emit>{{0x21, 0}}));
  // Whole, it is the yeru class.
  const auto whole = train::match_glyphs(f.page, f.chars, {box(0, 11)}, Language::kRussian);
  EXPECT_EQ(whole[0].emits, (std::vector<Emit>{{0x9B, 0}}));
}

TEST(GlyphMatch, ALigatureEmitsBothLetters) {
  Fixture f;
  f.ink(0, 9, f.add(U'\uFB01'));
  const auto t = train::match_glyphs(f.page, f.chars, {box(0, 9)}, Language::kEnglish);
  EXPECT_EQ(t[0].emits, (std::vector<Emit>{{'f', 0x04}, {'i', 0x04}}));
}

TEST(GlyphMatch, MoreThanTwoCharactersCannotBeTaught) {
  Fixture f;
  for (int k = 0; k < 3; ++k) f.ink(k * 5, k * 5 + 4, f.add(U'e'));
  const auto t = train::match_glyphs(f.page, f.chars, {box(0, 14)}, Language::kEnglish);
  EXPECT_FALSE(t[0].usable);
}

}  // namespace

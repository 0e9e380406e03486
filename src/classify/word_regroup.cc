// Regrouping a word's glyphs by the word list.
//
// On rough and low-resolution pages the pieces of a broken letter read as letters of their
// own (an n in two stems as "ii"), and two letters that touch read as one wrong letter: the
// tree has no way to tell from one box. The word they stand in tells: where a word is not in
// the language's list, the other groupings of its boxes are read by the tree, and the one
// whose word the list knows is kept. A word the list knows, or one that no grouping makes
// into a listed word (a name), stays exactly as it was read.
#include "classify/word_regroup.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "classify/broken.h"
#include "classify/classify_state.h"
#include "classify/known_words.h"
#include "classify/trial_forming.h"
#include "classify/walk.h"
#include "model/alloc.h"
#include "model/band.h"
#include "model/model.h"

namespace {

int16_t w16(int32_t v) {
  return static_cast<int16_t>(v);
}

// The measures, in twentieths of the line's letter height h (the height of its small
// letters; an n is about 1.2 h wide in a book face, an m 1.8 h).
constexpr int GAP = 10;         // widest white between two pieces of one letter: 0.5 h
constexpr int PAIR = 28;        // widest letter of two pieces: 1.4 h
constexpr int PAIR_WIDE = 36;   // widest wide letter (m, w, ш ...) of two pieces: 1.8 h
constexpr int TRIPLE = 42;      // widest letter of three pieces (m, ш, ж): 2.1 h
constexpr int NARROW = 12;      // a piece this narrow or narrower may be part of a letter: 0.6 h
constexpr int WIDE = 24;        // a box this wide or wider may hold two letters: 1.2 h
constexpr int STROKE_TOP = 23;  // a stroke no higher than this is no l or I: 1.15 h
constexpr int PART = 6;         // the narrowest part of a cut box: 0.3 h
// The fewest letters of a word found by regrouping: most short strings are some word.
constexpr size_t MIN_LETTERS = 3;
// The most pairs of changes tried for one word, when no one change finds it.
constexpr int PAIRS = 64;

// One box of the line as it is grouped: its rectangle (y as rows of the band), the tree's
// reading of it, and where it came from: `count` glyphs of the line from `glyph` on, or one
// part (`part` 1 left, 2 right) of glyph `glyph` cut in two.
struct Unit {
  int16_t x0, y0, x1, y1;
  TrialReading reading;
  int16_t glyph;
  int16_t count;
  uint8_t part;
};

// One change of a word's grouping: units [from, from + n) replaced by `with`.
struct Change {
  size_t from, n;
  std::vector<Unit> with;
};

// Codes a stroke or a piece of one reads as.
bool is_stroke_code(uint8_t c) {
  return c != 0 && std::strchr("!'1Il|()[]", c) != nullptr;
}

// Codes that are a letter a new box may read as: no punctuation, space or stroke.
bool is_letter_code(uint8_t c) {
  return c >= 0x30 && c != 0x3A && c != 0x3B && c != 0x3F && !is_stroke_code(c);
}

// Letters as wide as three stems: m, w and their capitals, ш щ ж ю ы and their capitals.
bool is_wide_letter(uint8_t c) {
  return c != 0 && std::strchr("mwMW\x98\x99\x86\x9E\x9B\xE8\xE9\xA6\xEE\xEB", c) != nullptr;
}

bool reads_as_letter(const TrialReading& t) {
  return t.chars == 1 && !t.rejected && is_letter_code(t.first);
}

// A box the tree is not sure of: read as nothing, through the reject node or as several
// characters, or as the class of a stroke no higher than the small letters (a taller one is
// an l, a 1, a capital I).
bool unsure(const Unit& u, int16_t h) {
  const TrialReading& t = u.reading;
  if (t.chars != 1 || t.rejected) return true;
  return is_stroke_code(t.first) && (t.flags & ATTR_FINAL) == 0 &&
         20 * (u.y1 - u.y0 + 1) <= STROKE_TOP * int32_t{h};
}

// Letters whose box may be narrow: i, l, j, t, f, r, the strokes, and г.
bool is_narrow_letter(uint8_t c) {
  return c != 0 && std::strchr("iljtfrI1!|()[]'.,:;\xA3", c) != nullptr;
}

// A box too narrow for the letter the tree reads it as: most likely a piece of one.
bool too_narrow(const Unit& u, int16_t h) {
  const TrialReading& t = u.reading;
  return t.chars == 1 && !is_narrow_letter(t.first) && 20 * (u.x1 - u.x0 + 1) <= NARROW * h;
}

bool is_capital(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0x80 && c <= 0x9F) || c == 0xF0;
}

// Stops and quotes that may stand before or after a word.
bool is_opening(unsigned char c) {
  return std::strchr("\"'([<", c) != nullptr && c != 0;
}
bool is_closing(unsigned char c) {
  return std::strchr(".,;:!?\"')]>", c) != nullptr && c != 0;
}

// A word's text cut into the marks before it, its core and the marks after it.
struct WordText {
  std::string before, core, after;
};

WordText split_word(const std::string& s) {
  WordText w;
  size_t a = 0, b = s.size();
  while (a < b && is_opening(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && is_closing(static_cast<unsigned char>(s[b - 1]))) --b;
  w.before = s.substr(0, a);
  w.core = s.substr(a, b - a);
  w.after = s.substr(b);
  return w;
}

// Whether the core is letters in lower case, capitalised, or in capitals.
bool plain_case(const std::string& core) {
  if (core.empty()) return false;
  size_t capitals = 0;
  for (size_t k = 0; k < core.size(); ++k) {
    const auto c = static_cast<unsigned char>(core[k]);
    if (!IsWordLetter(c)) return false;
    if (is_capital(c)) ++capitals;
    if (is_capital(c) && k > 0 && capitals != k + 1) return false;
  }
  return capitals <= 1 || capitals == core.size();
}

KnownWords::Match look_up(const std::string& core) {
  // A short word is taken only whole: too many short strings begin some listed word.
  return RunWords->find(core, RunLanguage != TextLanguage::English);
}

// The line grouped as `units`, formed on trial; unit_of[k] is the unit byte k was written for.
std::string form_units(TrialForming& forming, const std::vector<Unit>& units,
                       std::vector<int16_t>& unit_of) {
  std::vector<TrialBox> boxes;
  boxes.reserve(units.size());
  for (const Unit& u : units) boxes.push_back(TrialBox{u.x0, u.y0, u.x1, u.y1, &u.reading.emitted});
  return forming.form(boxes, unit_of);
}

// The text written for units [from, to) of a formed line.
std::string word_of(const std::string& text, const std::vector<int16_t>& unit_of, size_t from,
                    size_t to) {
  std::string w;
  for (size_t b = 0; b < text.size(); ++b)
    if (unit_of[b] >= 0 && static_cast<size_t>(unit_of[b]) >= from &&
        static_cast<size_t>(unit_of[b]) < to)
      w += text[b];
  return w;
}

bool has_ink(int16_t x, int16_t y) {
  return (RowPtrs[y][x >> 3] & (0x80 >> (x & 7))) != 0;
}

// The rows of ink of columns x0..x1 within rows y0..y1; false when there is none.
bool ink_rows(int16_t x0, int16_t x1, int16_t y0, int16_t y1, int16_t& top, int16_t& bottom) {
  top = -1;
  for (int16_t y = y0; y <= y1; ++y)
    for (int16_t x = x0; x <= x1; ++x)
      if (has_ink(x, y)) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  return top >= 0;
}

// Reads the grouping of words and walks the new boxes, within the word's budget of walks.
class WordSearch {
 public:
  explicit WordSearch(int16_t h) : h_(h) {}

  bool can_walk() const { return walks_ < WORD_WALKS; }

  TrialReading walk(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    ++walks_;
    return TrialRead(x0, y0, x1, y1);
  }

  // The union of units [from, from + n) as one unit, when its pieces are near enough and
  // each may be part of a letter (unsure, or narrow), and it reads as a letter as wide as it
  // is.
  bool join(const std::vector<Unit>& u, size_t from, size_t n, Unit& out) {
    int16_t x0 = u[from].x0, y0 = u[from].y0, x1 = u[from].x1, y1 = u[from].y1;
    bool any_unsure = false;
    for (size_t k = from; k < from + n; ++k) {
      any_unsure = any_unsure || unsure(u[k], h_) || too_narrow(u[k], h_);
      if (u[k].part != 0) return false;
      if (k > from) {
        const int32_t gap = u[k].x0 - u[k - 1].x1 - 1;
        if (20 * gap > GAP * int32_t{h_}) return false;
        if (std::min(u[k].y1, u[k - 1].y1) < std::max(u[k].y0, u[k - 1].y0)) return false;
      }
      if (!unsure(u[k], h_) && 20 * (u[k].x1 - u[k].x0 + 1) > NARROW * h_) return false;
      x0 = std::min(x0, u[k].x0);
      y0 = std::min(y0, u[k].y0);
      x1 = std::max(x1, u[k].x1);
      y1 = std::max(y1, u[k].y1);
    }
    if (!any_unsure) return false;
    const int32_t w = 20 * (x1 - x0 + 1);
    if (w > (n == 2 ? PAIR_WIDE : TRIPLE) * int32_t{h_} || !can_walk()) return false;
    out = Unit{x0, y0, x1, y1, walk(x0, y0, x1, y1), u[from].glyph, 0, 0};
    for (size_t k = from; k < from + n; ++k) out.count = w16(out.count + u[k].count);
    if (!reads_as_letter(out.reading)) return false;
    // Three pieces, or two as wide as a wide letter, make only a wide letter.
    return (n == 2 && w <= PAIR * int32_t{h_}) || is_wide_letter(out.reading.first);
  }

  // The unit cut at its column of least ink in its left or right half (half 0 or 1) into two
  // units that each read as a letter.
  bool cut(const Unit& u, bool childless, int half, Unit& left, Unit& right) {
    const int32_t w = u.x1 - u.x0 + 1;
    if (!BoxUsable(u.x0, u.y0, u.x1, u.y1) || !childless || u.count != 1 || u.part != 0 ||
        20 * w < WIDE * h_)
      return false;
    const int16_t part = w16(std::max<int32_t>(2, PART * int32_t{h_} / 20));
    const auto from = w16(std::max<int32_t>(u.x0 + part, u.x0 + w / 4));
    const auto to = w16(std::min<int32_t>(u.x1 - part, u.x1 - w / 4));
    if (from > to) return false;
    int16_t best = -1;
    int32_t least = INT32_MAX, middle = (u.x0 + u.x1) / 2;
    const int16_t lo = half == 0 ? from : w16(middle + 1), hi = half == 0 ? w16(middle) : to;
    for (int16_t x = lo; x <= hi; ++x) {
      int32_t ink = 0;
      for (int16_t y = u.y0; y <= u.y1; ++y) ink += has_ink(x, y) ? 1 : 0;
      if (ink < least || (ink == least && std::abs(x - middle) < std::abs(best - middle)))
        least = ink, best = x;
    }
    if (best < 0 || walks_ + 2 > WORD_WALKS) return false;
    int16_t t0 = 0, b0 = 0, t1 = 0, b1 = 0;
    if (!ink_rows(u.x0, best, u.y0, u.y1, t0, b0) ||
        !ink_rows(w16(best + 1), u.x1, u.y0, u.y1, t1, b1))
      return false;
    left = Unit{u.x0, t0, best, b0, walk(u.x0, t0, best, b0), u.glyph, 1, 1};
    if (!reads_as_letter(left.reading)) return false;
    right = Unit{w16(best + 1), t1, u.x1, b1, walk(w16(best + 1), t1, u.x1, b1), u.glyph, 1, 2};
    return reads_as_letter(right.reading);
  }

 private:
  int16_t h_;
  int walks_ = 0;
};

std::vector<Unit> with_changes(const std::vector<Unit>& units,
                               const std::vector<const Change*>& changes) {
  // Changes are in the order of their units and do not overlap.
  std::vector<Unit> out;
  size_t k = 0;
  for (const Change* c : changes) {
    while (k < c->from) out.push_back(units[k++]);
    out.insert(out.end(), c->with.begin(), c->with.end());
    k = c->from + c->n;
  }
  while (k < units.size()) out.push_back(units[k++]);
  return out;
}

// Finds a grouping of units [from, to) that reads as a listed word and puts it in place;
// true when the word changed.
// Whether units [from, to) hold one the tree is unsure of, or one too wide for a letter
// that it does not read as a wide letter.
bool odd_word(const std::vector<Unit>& units, size_t from, size_t to, int16_t h) {
  for (size_t k = from; k < to; ++k) {
    const int32_t w = units[k].x1 - units[k].x0 + 1;
    if (unsure(units[k], h) || too_narrow(units[k], h) ||
        (20 * w >= WIDE * h && !is_wide_letter(units[k].reading.first)))
      return true;
  }
  return false;
}

// `text` is the line formed as `units` stand, `formed` the unit of each of its bytes.
bool regroup_word(std::vector<Unit>& units, size_t from, size_t to, int16_t h,
                  const std::vector<char>& childless, TrialForming& forming,
                  const std::string& text, const std::vector<int16_t>& formed) {
  std::vector<int16_t> unit_of;
  const WordText read = split_word(word_of(text, formed, from, to));
  if (read.core.empty()) return false;
  // Only letters and the strokes a broken letter reads as: numbers, compounds and words
  // with other marks stay as read.
  for (char ch : read.core) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsWordLetter(c) && (!is_stroke_code(c) || c == '\'')) return false;
  }
  if (look_up(read.core) != KnownWords::Match::None) return false;

  WordSearch search(h);
  std::vector<Change> changes;
  for (size_t k = from; k < to && search.can_walk(); ++k) {
    Unit u;
    if (k + 1 < to && search.join(units, k, 2, u)) changes.push_back({k, 2, {u}});
    if (k + 2 < to && search.join(units, k, 3, u)) changes.push_back({k, 3, {u}});
    Unit l, r;
    for (int half = 0; half < 2; ++half)
      if (search.cut(units[k], childless[static_cast<size_t>(units[k].glyph)] != 0, half, l, r))
        changes.push_back({k, 1, {l, r}});
  }
  // The words each grouping reads as: one change, then two.
  const Change* best[2] = {nullptr, nullptr};
  KnownWords::Match best_match = KnownWords::Match::None;
  auto try_changes = [&](const std::vector<const Change*>& set) {
    const std::vector<Unit> trial = with_changes(units, set);
    ptrdiff_t grown = 0;
    for (const Change* c : set)
      grown += static_cast<ptrdiff_t>(c->with.size()) - static_cast<ptrdiff_t>(c->n);
    const std::string t = form_units(forming, trial, unit_of);
    const WordText w = split_word(
        word_of(t, unit_of, from, static_cast<size_t>(static_cast<ptrdiff_t>(to) + grown)));
    if (w.before != read.before || w.after != read.after || w.core.size() < MIN_LETTERS ||
        !plain_case(w.core))
      return;
    KnownWords::Match m = look_up(w.core);
    // A cut adds a letter, and a letter more makes many a string the start of some word: a
    // word with a cut is taken only whole.
    for (const Change* c : set)
      if (c->with.size() > c->n && m == KnownWords::Match::Inflected) m = KnownWords::Match::None;
    if (m > best_match) {
      best_match = m;
      best[0] = set[0];
      best[1] = set.size() > 1 ? set[1] : nullptr;
    }
  };
  for (const Change& c : changes) {
    try_changes({&c});
    if (best_match == KnownWords::Match::Exact) break;
  }
  if (best_match == KnownWords::Match::None) {
    int pairs = 0;
    for (size_t i = 0; i < changes.size() && pairs < PAIRS; ++i)
      for (size_t j = i + 1; j < changes.size() && pairs < PAIRS; ++j) {
        if (changes[i].from + changes[i].n > changes[j].from) continue;
        ++pairs;
        try_changes({&changes[i], &changes[j]});
        if (best_match == KnownWords::Match::Exact) break;
      }
  }
  if (best_match == KnownWords::Match::None) return false;
  std::vector<const Change*> kept{best[0]};
  if (best[1] != nullptr) kept.push_back(best[1]);
  units = with_changes(units, kept);
  return true;
}

// Puts the grouping of `units` on the line: glyphs of a union merged into the first, a cut
// glyph replaced by its two parts.
void regroup_line(StrModel& line, const std::vector<Unit>& units) {
  std::vector<Segment*> glyphs;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next())
    glyphs.push_back(static_cast<Segment*>(m));
  std::vector<uint8_t> take(glyphs.size(), 1);
  std::vector<Segment*> cut;
  for (size_t k = 0; k < units.size(); ++k) {
    const Unit& u = units[k];
    const auto g = static_cast<size_t>(u.glyph);
    if (u.part == 1 && k + 1 < units.size()) {
      const Unit& r = units[k + 1];
      const SegAttr a(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT);
      Segment* left =
          model_new<Segment>(u.x0, w16(u.y0 + Base), w16(u.x1 - u.x0 + 1), w16(u.y1 - u.y0 + 1), a);
      Segment* right =
          model_new<Segment>(r.x0, w16(r.y0 + Base), w16(r.x1 - r.x0 + 1), w16(r.y1 - r.y0 + 1), a);
      if (left == nullptr || right == nullptr) {
        delete left;
        delete right;
        continue;
      }
      if (glyphs[g]->children.add_tail(left) == 0) {  // left is destroyed with the failed item
        delete right;
        continue;
      }
      if (glyphs[g]->children.add_tail(right) == 0) {
        while (glyphs[g]->children.first() != nullptr) glyphs[g]->children.del_cur();
        continue;
      }
      cut.push_back(glyphs[g]);
    } else if (u.part == 0 && u.count > 1) {
      take[g] = static_cast<uint8_t>(u.count);
      for (size_t j = g + 1; j < g + static_cast<size_t>(u.count); ++j) take[j] = 0;
    }
  }
  JoinTaken(line, take);
  if (cut.empty()) return;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next())
    if (std::find(cut.begin(), cut.end(), m) != cut.end()) line.children.subst_cur();
}

}  // namespace

int16_t RegroupWords(StrModel& line, int16_t h, int16_t t, bool mend_lookalikes,
                     const std::vector<TrialReading>& readings) {
  if (RunWords == nullptr || RunWords->empty() || Derevo == nullptr || h <= 0) return 0;
  std::vector<Unit> units;
  std::vector<char> childless;
  size_t next = 0;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next()) {
    const auto x1 = w16(m->x0 + m->lx - 1);
    const auto y0 = w16(m->y0 - Base), y1 = w16(m->y0 + m->ly - 1 - Base);
    const TrialReading* r = nullptr;
    for (size_t k = next; k < readings.size() && r == nullptr; ++k) {
      const TrialReading& c = readings[k];
      if (c.x0 == m->x0 && c.y0 == y0 && c.x1 == x1 && c.y1 == y1) r = &c, next = k + 1;
    }
    const TrialReading reading = r != nullptr ? *r : TrialRead(m->x0, y0, x1, y1);
    // A walk whose emissions were not all kept cannot be formed again: the line stays.
    if (reading.emitted.overflow) return 0;
    units.push_back(Unit{m->x0, y0, x1, y1, reading, static_cast<int16_t>(units.size()), 1, 0});
    childless.push_back(m->children.is_empty() ? 1 : 0);
  }
  if (units.empty()) return 0;
  TrialForming forming(t, mend_lookalikes, w16(line.y0 - Base), w16(line.y0 + line.ly - 1 - Base));
  // The words, right to left, so that a word regrouped leaves the units of those before it
  // where they were.
  std::vector<size_t> starts{0};
  for (size_t k = 1; k < units.size(); ++k) {
    const int32_t gap = units[k].x0 - units[k - 1].x1 - 1;
    if (gap > t) starts.push_back(k);
  }
  // Only words with an odd glyph are looked up: a line without one is not even formed.
  std::vector<char> odd(starts.size(), 0);
  bool any = false;
  for (size_t w = 0; w < starts.size(); ++w) {
    const size_t to = w + 1 < starts.size() ? starts[w + 1] : units.size();
    odd[w] = odd_word(units, starts[w], to, h) ? 1 : 0;
    any = any || odd[w] != 0;
  }
  if (!any) return 0;
  int16_t regrouped = 0;
  std::vector<int16_t> formed;
  std::string text = form_units(forming, units, formed);
  for (size_t w = starts.size(); w-- > 0;) {
    const size_t to = w + 1 < starts.size() ? starts[w + 1] : units.size();
    if (odd[w] == 0 || !regroup_word(units, starts[w], to, h, childless, forming, text, formed))
      continue;
    ++regrouped;
    text = form_units(forming, units, formed);
  }
  if (regrouped > 0) regroup_line(line, units);
  return regrouped;
}

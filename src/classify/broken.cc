// Reading broken letters whole.
//
// A rough scan or a low resolution loses the hairlines of a thin-stroked face: an н falls
// into two stems, a ш into three, an n into two sticks; each piece alone is read as nothing,
// through the reject node, or as a stick. Whether the pieces of a line are one letter is
// asked of the tree itself: the union of such a piece with its neighbours is walked as one
// glyph, and kept when it reads as one letter. The joining of narrow pieces in line
// formation comes first; this finds what its shapes do not tell.
#include "classify/broken.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "classify/walk.h"
#include "model/band.h"
#include "model/model.h"

namespace {

int16_t w16(int32_t v) {
  return static_cast<int16_t>(v);
}

int16_t BandRows() {
  return FirstEmptyStr < RING_ROWS ? FirstEmptyStr : RING_ROWS;
}

// The bytes of one band row over a run of columns, kept so that a trial walk's fringe
// filling can be taken back.
class SavedRow {
 public:
  SavedRow(int16_t y, int16_t x0, int16_t x1) : y_(y) {
    if (y < 0 || y >= BandRows() || x0 < 0 || x0 > x1) {
      y_ = -1;
      return;
    }
    first_ = x0 >> 3;
    const int16_t last = std::min<int16_t>(w16(x1 >> 3), w16(LenStrGood - 1));
    if (last < first_) {
      y_ = -1;
      return;
    }
    size_ = static_cast<size_t>(last - first_ + 1);
    // A glyph's row fits the bytes kept here; a wider box keeps its row on the heap.
    if (size_ > sizeof small_) wide_.resize(size_);
    std::memcpy(data(), RowPtrs[y] + first_, size_);
  }
  ~SavedRow() {
    if (y_ >= 0) std::memcpy(RowPtrs[y_] + first_, data(), size_);
  }
  SavedRow(const SavedRow&) = delete;
  SavedRow& operator=(const SavedRow&) = delete;

 private:
  uint8_t* data() { return size_ > sizeof small_ ? wide_.data() : small_; }

  int16_t y_;
  int16_t first_ = 0;
  size_t size_ = 0;
  uint8_t small_[PROFILE_MAX / 8 + 2];
  std::vector<uint8_t> wide_;
};

// Codes a stroke or a piece of one reads as: a stick, an exclamation mark, an apostrophe,
// a parenthesis. On its own such a reading may be the stem of a broken letter.
bool is_stroke_code(uint8_t c) {
  return c != 0 && std::strchr("!'1Il|()[]", c) != nullptr;
}

// Codes that are no letter a union of letter pieces may be: punctuation, spaces, strokes.
bool is_letter_code(uint8_t c) {
  if (c < 0x30 || c == 0x3A || c == 0x3B || c == 0x3F || is_stroke_code(c)) return false;
  return true;
}

// The measures, in twentieths of the line's letter height h.
constexpr int GAP = 10;        // widest white between two pieces of one letter: 0.5 h
constexpr int PAIR = 28;       // widest letter of two pieces: 1.4 h
constexpr int TRIPLE = 28;     // widest letter of three pieces (ш, ж, м): 1.4 h
constexpr int STROKE_TOP = 3;  // a stroke may rise this far over the small letters: 0.15 h
constexpr int PIECE = 13;      // the lowest piece taken for a part of a letter: 0.65 h
constexpr int MARK_GAP = 4;    // widest white beside a letter its mark may have: 0.2 h

int16_t bottom(const Rect& r) {
  return w16(r.y0 + r.ly - 1);
}
int16_t right(const Rect& r) {
  return w16(r.x0 + r.lx - 1);
}

TrialReading read_rect(const Rect& r) {
  return TrialRead(r.x0, w16(r.y0 - Base), right(r), w16(bottom(r) - Base));
}

// Whether a Russian stroke after this reading is the stick of a yeru (ы is read as a soft
// sign and a stick).
bool takes_yeru_stick(uint8_t prev) {
  return RunLanguage != TextLanguage::English && (prev == 0x9C || prev == 0xEC);
}

// A glyph that did not read as a character: nothing, the reject node, or the class of a
// stroke no higher than a small letter (a taller one is an l, a 1, a capital I) that does not end a
// yeru. Only pieces of about the letter height or more are taken: quotes, commas and dots
// are whole marks of their own.
bool unread(const TrialReading& t, const Rect& g, int16_t h, const TrialReading* prev) {
  if (20 * int32_t{g.ly} < PIECE * int32_t{h}) return false;
  if (t.chars == 0 || t.rejected) return true;
  if (prev != nullptr && prev->chars > 0 && takes_yeru_stick(prev->first)) return false;
  return t.chars == 1 && is_stroke_code(t.first) && (t.flags & ATTR_FINAL) == 0 &&
         20 * int32_t{g.ly} <= (20 + STROKE_TOP) * int32_t{h};
}

// Whether b, right of a, is near enough to be a part of the same letter: a gap of at most
// GAP, and sharing rows with it.
bool near_right(const Rect& a, const Rect& b, int16_t h) {
  const int32_t gap = b.x0 - right(a) - 1;
  if (gap > GAP * int32_t{h} / 20) return false;
  return std::min(bottom(a), bottom(b)) >= std::max(a.y0, b.y0);
}

Rect union_of(const std::vector<Segment*>& v, size_t from, size_t n) {
  int16_t x0 = v[from]->x0, y0 = v[from]->y0, x1 = right(*v[from]), y1 = bottom(*v[from]);
  for (size_t k = from + 1; k < from + n; ++k) {
    x0 = std::min(x0, v[k]->x0);
    y0 = std::min(y0, v[k]->y0);
    x1 = std::max(x1, right(*v[k]));
    y1 = std::max(y1, bottom(*v[k]));
  }
  return Rect(x0, y0, w16(x1 - x0 + 1), w16(y1 - y0 + 1));
}

// A mark that may belong over a letter: lower than half the letter height, no wider than a
// letter, and read as nothing or through the reject node.
bool is_mark(const TrialReading& t, const Rect& g, int16_t h) {
  return 2 * int32_t{g.ly} < h && g.lx <= h && (t.chars == 0 || t.rejected);
}

// Whether `marked` is the letter `plain` with a mark over it: и and й. (ё reads as е, and an
// i whose dot stands apart reads as a stick, which the text forming places.)
bool gains_mark(uint8_t plain, uint8_t marked) {
  return (plain == 0x88 && marked == 0x89) || (plain == 0xA8 && marked == 0xA9) ||
         (plain == 0x88 && marked == 0xA9) || (plain == 0xA8 && marked == 0x89);
}

// Whether mark m stands over letter g: its foot no lower than a quarter of the letter height
// under the letter's top, and at most MARK_GAP beside it.
bool over_letter(const Rect& m, const Rect& g, int16_t h) {
  if (4 * int32_t{bottom(m)} > 4 * int32_t{g.y0} + h) return false;
  const int32_t gap = std::max(m.x0 - right(g) - 1, g.x0 - right(m) - 1);
  return 20 * gap <= MARK_GAP * int32_t{h};
}

// Whether the tree reads the union as one letter.
bool reads_as_letter(const Rect& u) {
  const TrialReading t = read_rect(u);
  return t.chars == 1 && !t.rejected && is_letter_code(t.first);
}

}  // namespace

TrialReading TrialRead(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  TrialReading t;
  // A box left of the image is filled from column 0, which its saved rows do not hold.
  if (x0 < 0) ++TrialLeaks;
  t.kept = BoxUsable(x0, y0, x1, y1);
  t.x0 = x0;
  t.y0 = y0;
  t.x1 = x1;
  t.y1 = y1;
  t.leaks = TrialLeaks;
  const SavedRow top(y0, x0, x1), foot(y1, x0, x1);
  const int16_t offset = curOffset;
  const uint8_t last = lastChar;
  WalkLog = &t.emitted;
  RasposSymbol(x0, y0, x1, y1);
  WalkLog = nullptr;
  t.kept = t.kept && !t.emitted.overflow;
  for (int16_t k = offset; k < curOffset; ++k) {
    if (OutBuf[k].ch == CH_SPACE || OutBuf[k].ch == CH_LINE_BREAK) continue;
    if (t.chars == 0) {
      t.first = OutBuf[k].ch;
      t.flags = OutBuf[k].value;
    }
    ++t.chars;
  }
  t.rejected = WalkRejected;
  curOffset = offset;
  lastChar = last;
  return t;
}

std::vector<TrialReading> ReadGlyphs(StrModel& line) {
  std::vector<TrialReading> out;
  if (Derevo == nullptr) return out;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next())
    out.push_back(read_rect(*m));
  return out;
}

int16_t UnreadShare(StrModel& line, int16_t h, const std::vector<TrialReading>& readings) {
  if (h <= 0) return 0;
  int32_t letters = 0, unread = 0;
  size_t k = 0;
  for (Model* m = line.children.first(); m != nullptr && k < readings.size();
       m = line.children.next(), ++k) {
    if (20 * int32_t{m->ly} < PIECE * int32_t{h}) continue;
    ++letters;
    if (readings[k].chars == 0 || readings[k].rejected) ++unread;
  }
  return letters == 0 ? int16_t{0} : static_cast<int16_t>(100 * unread / letters);
}

int16_t JoinUnread(StrModel& line, int16_t h, const std::vector<TrialReading>& readings) {
  if (Derevo == nullptr) return 0;
  std::vector<Segment*> v;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next())
    v.push_back(static_cast<Segment*>(m));
  if (v.size() < 2 || readings.size() != v.size() || h <= 0) return 0;
  std::vector<char> bad(v.size(), 0);
  const std::vector<TrialReading>& read = readings;
  bool any = false;
  for (size_t i = 0; i < v.size(); ++i) {
    bad[i] = unread(read[i], *v[i], h, i > 0 ? &read[i - 1] : nullptr) ? 1 : 0;
    any = any || bad[i] != 0;
  }
  // take[i]: how many glyphs from i on make one letter (1: i alone, 0: taken by the left).
  std::vector<uint8_t> take(v.size(), 1);
  for (size_t i = 0; any && i + 1 < v.size(); ++i) {
    if (!bad[i] || !bad[i + 1] || !near_right(*v[i], *v[i + 1], h)) continue;
    if (i + 2 < v.size() && bad[i + 2] && near_right(*v[i + 1], *v[i + 2], h)) {
      const Rect u = union_of(v, i, 3);
      if (20 * int32_t{u.lx} <= TRIPLE * int32_t{h} && reads_as_letter(u)) {
        take[i] = 3;
        take[i + 1] = take[i + 2] = 0;
        i += 2;
        continue;
      }
    }
    const Rect u = union_of(v, i, 2);
    if (20 * int32_t{u.lx} <= PAIR * int32_t{h} && reads_as_letter(u)) {
      take[i] = 2;
      take[i + 1] = 0;
      i += 1;
    }
  }
  // Marks over a letter that stand apart from it (a breve, the dots of ё, the dot of an i
  // set off to the side): a mark read as nothing goes with the letter beside it when the
  // two read as that letter with its mark.
  for (size_t i = 0; i < v.size(); ++i) {
    if (take[i] != 1 || !is_mark(read[i], *v[i], h)) continue;
    for (size_t j : {i - 1, i + 1}) {
      if (j >= v.size() || take[j] != 1 || !is_letter_code(read[j].first) ||
          !over_letter(*v[i], *v[j], h))
        continue;
      const size_t from = std::min(i, j);
      const TrialReading t = read_rect(union_of(v, from, 2));
      if (t.chars != 1 || t.rejected || !gains_mark(read[j].first, t.first)) continue;
      take[from] = 2;
      take[from + 1] = 0;
      break;
    }
  }
  return JoinTaken(line, take);
}

int16_t JoinTaken(StrModel& line, const std::vector<uint8_t>& take) {
  int16_t joined = 0;
  size_t k = 0, left = 0;
  Segment* head = nullptr;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next(), ++k) {
    if (left > 0) {
      *head += *static_cast<Segment*>(m);
      line.children.del_cur();
      --left;
      ++joined;
      continue;
    }
    head = static_cast<Segment*>(m);
    left = take[k] > 0 ? take[k] - 1u : 0;
  }
  return joined;
}

const TrialReading* LineWalk::kept_reading(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  // The glyphs keep the order they were read in; joins and partings change a few boxes and
  // take some out, so the match is looked for a few readings ahead.
  constexpr size_t AHEAD = 8;
  const size_t end = std::min(readings_.size(), next_ + AHEAD);
  for (size_t k = next_; k < end; ++k) {
    const TrialReading& t = readings_[k];
    if (t.x0 != x0 || t.y0 != y0 || t.x1 != x1 || t.y1 != y1) continue;
    next_ = k + 1;
    return t.kept && t.leaks == TrialLeaks ? &t : nullptr;
  }
  return nullptr;
}

bool LineWalk::filled_inside(const Box& b) const {
  if (b.x0 > reach_) return false;
  for (const Box& w : walked_) {
    if (w.x1 < b.x0 || w.x0 > b.x1) continue;
    if ((w.y0 >= b.y0 && w.y0 <= b.y1) || (w.y1 >= b.y0 && w.y1 <= b.y1)) return true;
  }
  return false;
}

void LineWalk::Read(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  const Box b{x0, y0, x1, y1};
  const TrialReading* t = kept_reading(x0, y0, x1, y1);
  if (t != nullptr && !filled_inside(b)) {
    FillFringe(x0, y0, x1, y1);
    for (int k = 0; k < t->emitted.n; ++k)
      ProcEnd(t->emitted.ch[k], t->emitted.value[k], x0, y0, x1, y1);
    WalkRejected = t->rejected;
  } else {
    RasposSymbol(x0, y0, x1, y1);
  }
  walked_.push_back(b);
  reach_ = std::max(reach_, x1);
}

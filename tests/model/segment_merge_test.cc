#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/alloc.h"
#include "model/model.h"
#include "rect_fixture.h"
#include "support/band.h"

namespace {

Segment* seg(Model* m) {
  return static_cast<Segment*>(m);
}

SegAttr flags(unsigned fl, unsigned ft, unsigned fr, unsigned fb, unsigned ol, unsigned ot,
              unsigned orr, unsigned ob, unsigned kind = SEG_CUT) {
  return SegAttr(fl, ft, fr, fb, ol, ot, orr, ob, kind);
}

// The nine attribute values as a string "fit ffff open oooo kind k".
std::string attr_str(const SegAttr& a) {
  std::string s = "fit ";
  for (int v : {+a.fit_left, +a.fit_top, +a.fit_right, +a.fit_bottom}) s += char('0' + v);
  s += " open ";
  for (int v : {+a.open_left, +a.open_top, +a.open_right, +a.open_bottom}) s += char('0' + v);
  return s + " kind " + char('0' + a.kind);
}

TEST(OrMerge, SideRuleTable) {
  struct Case {
    const char* what;
    Rect t;
    SegAttr ta;
    Rect o;
    SegAttr oa;
    const char* rect;
    const char* attr;
  } cases[] = {
      {"equal left edges OR, bottom from the lower one",
       {10, 5, 20, 10},
       flags(1, 0, 0, 0, 0, 0, 1, 0),
       {10, 8, 5, 20},
       flags(0, 0, 0, 1, 1, 0, 0, 1),
       "10,5,20,23",
       "fit 1001 open 1011 kind 2"},
      {"each side from the one reaching further",
       {0, 0, 10, 10},
       flags(1, 1, 1, 1, 0, 0, 0, 0),
       {-5, 3, 30, 2},
       flags(0, 0, 0, 0, 1, 1, 1, 1),
       "-5,0,30,10",
       "fit 0101 open 1010 kind 2"},
      {"identical boxes OR everything",
       {4, 4, 4, 4},
       flags(1, 0, 1, 0, 0, 1, 0, 0),
       {4, 4, 4, 4},
       flags(0, 1, 0, 0, 1, 0, 0, 1),
       "4,4,4,4",
       "fit 1110 open 1101 kind 2"},
      {"empty other changes nothing",
       {1, 2, 3, 4},
       flags(1, 0, 0, 0, 0, 0, 0, 0, SEG_BLANK),
       {50, 50, 0, 9},
       flags(1, 1, 1, 1, 1, 1, 1, 1),
       "1,2,3,4",
       "fit 1000 open 0000 kind 0"},
      {"empty receiver takes the other exactly",
       {0, 0, 0, 0},
       flags(0, 0, 0, 0, 1, 1, 1, 1, SEG_BUILT),
       {7, 8, 9, 10},
       flags(1, 0, 1, 0, 0, 0, 1, 0, SEG_CUT),
       "7,8,9,10",
       "fit 1010 open 0010 kind 1"},
  };
  for (const Case& c : cases) {
    Segment t(c.t.x0, c.t.y0, c.t.lx, c.t.ly, c.ta);
    Segment o(c.o.x0, c.o.y0, c.o.lx, c.o.ly, c.oa);
    t |= o;
    EXPECT_EQ(str(t), c.rect) << c.what;
    EXPECT_EQ(attr_str(t.attr), c.attr) << c.what;
  }
}

TEST(OrMerge, ChildrenUntouched) {
  Segment t(0, 0, 5, 5, flags(0, 0, 0, 0, 0, 0, 0, 0));
  Segment o(10, 0, 5, 5, flags(0, 0, 0, 0, 0, 0, 0, 0));
  o.children.add_tail(new Segment(10, 0, 1, 1, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  t |= o;
  EXPECT_TRUE(t.children.is_empty());
  EXPECT_EQ(o.children.count, 1);
}

TEST(PlusMerge, ChildOutsideTheReceiverMovesToTheFrontUnchanged) {
  Segment t(0, 0, 10, 10, flags(0, 0, 0, 0, 1, 1, 1, 1, SEG_BUILT));
  t.children.add_tail(new Segment(0, 0, 10, 10, flags(1, 1, 1, 1, 1, 1, 0, 0)));
  Segment o(5, 0, 20, 10, flags(0, 0, 0, 0, 0, 0, 1, 0, SEG_BUILT));
  o.children.add_tail(new Segment(20, 0, 5, 5, flags(1, 1, 1, 1, 0, 1, 1, 0)));
  t += o;
  EXPECT_EQ(str(t), "0,0,25,10");
  EXPECT_EQ(str(child_rects(t)), "(20,0,5,5)(0,0,10,10)");
  EXPECT_EQ(attr_str(seg(t.children.first())->attr), "fit 1111 open 0110 kind 1");
  EXPECT_TRUE(o.children.is_empty());
  EXPECT_EQ(str(o), "5,0,20,10") << "the other keeps its rectangle";
}

TEST(PlusMerge, OverlappingChildIsAbsorbedAndReflagged) {
  // T's child A reaches T's open right edge; after the merge the box reaches further right,
  // so A no longer lies on the merged right edge and loses open_right.
  Segment t(0, 0, 10, 10, flags(0, 0, 0, 0, 0, 0, 1, 0, SEG_BUILT));
  t.children.add_tail(new Segment(0, 0, 3, 3, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  t.children.add_tail(new Segment(5, 0, 5, 5, flags(1, 1, 1, 1, 0, 0, 1, 0)));
  Segment o(8, 0, 10, 10, flags(0, 0, 0, 0, 0, 0, 1, 0, SEG_BUILT));
  o.children.add_tail(new Segment(8, 0, 4, 4, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  t += o;
  EXPECT_EQ(str(t), "0,0,18,10");
  EXPECT_EQ(str(child_rects(t)), "(5,0,7,5)(0,0,3,3)");
  EXPECT_EQ(seg(t.children.first())->attr.open_right, 0);
  EXPECT_TRUE(o.children.is_empty());
}

TEST(PlusMerge, ChildrenLeftInOtherComeFirstInReverseOrder) {
  // T has no child overlapping O: O's children are re-flagged against the merged box and
  // moved to the front, the last first.
  Segment t(0, 0, 10, 10, flags(0, 0, 0, 0, 1, 1, 1, 1, SEG_BUILT));
  t.children.add_tail(new Segment(0, 0, 2, 2, flags(1, 1, 1, 1, 1, 1, 0, 0)));
  Segment o(5, 5, 20, 10, flags(0, 0, 0, 0, 1, 1, 1, 1, SEG_BUILT));
  o.children.add_tail(new Segment(5, 5, 3, 3, flags(1, 1, 1, 1, 1, 1, 1, 1)));
  o.children.add_tail(new Segment(20, 12, 5, 3, flags(1, 1, 1, 1, 1, 1, 1, 1)));
  t += o;
  EXPECT_EQ(str(t), "0,0,25,15");
  EXPECT_EQ(str(child_rects(t)), "(20,12,5,3)(5,5,3,3)(0,0,2,2)");
  EXPECT_EQ(attr_str(seg(t.children.first())->attr), "fit 1111 open 0011 kind 1");
  t.children.next();
  EXPECT_EQ(attr_str(seg(t.children.at_cur())->attr), "fit 1111 open 0000 kind 1");
}

TEST(PlusMerge, RecursiveMergeJoinsGrandchildren) {
  Segment t(0, 0, 10, 10, flags(0, 0, 0, 0, 0, 0, 0, 0, SEG_BUILT));
  auto* a = new Segment(0, 0, 10, 10, flags(0, 0, 0, 0, 0, 0, 0, 0, SEG_BUILT));
  a->children.add_tail(new Segment(6, 2, 4, 2, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  t.children.add_tail(a);
  Segment o(9, 0, 10, 10, flags(0, 0, 0, 0, 0, 0, 0, 0, SEG_BUILT));
  auto* d = new Segment(9, 0, 10, 10, flags(0, 0, 0, 0, 0, 0, 0, 0, SEG_BUILT));
  d->children.add_tail(new Segment(9, 3, 5, 2, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  d->children.add_tail(new Segment(15, 7, 2, 2, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  o.children.add_tail(d);
  t += o;
  ASSERT_EQ(t.children.count, 1);
  Segment* merged = seg(t.children.first());
  EXPECT_EQ(str(*merged), "0,0,19,10");
  EXPECT_EQ(str(child_rects(*merged)), "(6,2,8,3)(15,7,2,2)");
}

TEST(PlusMerge, EmptyCases) {
  // An empty other changes nothing, even with children.
  Segment t(0, 0, 5, 5, flags(0, 0, 0, 0, 0, 0, 0, 0));
  Segment o(0, 0, 0, 5, flags(0, 0, 0, 0, 0, 0, 0, 0));
  o.children.add_tail(new Segment(0, 0, 1, 1, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  t += o;
  EXPECT_EQ(str(t), "0,0,5,5");
  EXPECT_EQ(o.children.count, 1);
  // An empty receiver with children refuses the merge.
  Segment e(0, 0, 0, 0, flags(0, 0, 0, 0, 0, 0, 0, 0));
  e.children.add_tail(new Segment(0, 0, 1, 1, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  Segment p(3, 3, 3, 3, flags(0, 0, 0, 0, 0, 0, 0, 0));
  p.children.add_tail(new Segment(3, 3, 1, 1, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  e += p;
  EXPECT_EQ(str(e), "0,0,0,0");
  EXPECT_EQ(p.children.count, 1);
  // An empty childless receiver (a new line) takes the other's box and its children; its
  // own flags are ORed with the other's.
  StrModel line;
  Segment q(3, 3, 3, 3, flags(1, 0, 0, 0, 0, 0, 0, 0));
  q.children.add_tail(new Segment(3, 3, 1, 1, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  line += q;
  EXPECT_EQ(str(line), "3,3,3,3");
  EXPECT_EQ(attr_str(line.attr), "fit 1000 open 1111 kind 2");
  EXPECT_EQ(str(child_rects(line)), "(3,3,1,1)");
  EXPECT_TRUE(q.children.is_empty());
}

TEST(PlusMerge, MergingASegmentIntoItselfChangesNothing) {
  Segment t(0, 0, 10, 10, flags(0, 0, 0, 0, 0, 0, 0, 0));
  t.children.add_tail(new Segment(1, 1, 2, 2, flags(1, 1, 1, 1, 0, 0, 0, 0)));
  t += t;
  EXPECT_EQ(str(t), "0,0,10,10");
  EXPECT_EQ(str(child_rects(t)), "(1,1,2,2)");
}

// Leaves (childless descendants) of a segment, depth first.
void leaves_of(Segment& s, std::vector<Rect>& out) {
  for (Model* m = s.children.first(); m; m = s.children.next()) {
    if (m->children.is_empty()) {
      out.push_back(*m);
    } else {
      leaves_of(*seg(m), out);
    }
  }
}

bool covered(const Rect& inner, const std::vector<Rect>& outer) {
  for (const Rect& r : outer) {
    if (inner.x0 >= r.x0 && inner.y0 >= r.y0 && inner.x0 + inner.lx <= r.x0 + r.lx &&
        inner.y0 + inner.ly <= r.y0 + r.ly) {
      return true;
    }
  }
  return false;
}

// Builds a segment at (x, y) of size w x h with `kids` children, all inside it; with depth 2
// each child holds one or two grandchildren, so that all leaves lie at one depth, as in the
// pieces of a strip (depth 1) or the cells of a huge piece (depth 2).
Segment* random_tree(uint32_t& seed, int16_t x, int16_t y, int16_t w, int16_t h, int kids,
                     int depth) {
  auto rnd = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int16_t>((seed >> 16) % n);
  };
  auto* s = new Segment(x, y, w, h, flags(0, 0, 0, 0, 1, 1, 1, 1, SEG_BUILT));
  for (int k = 0; k < kids; ++k) {
    int16_t cw = static_cast<int16_t>(1 + rnd(w)), ch = static_cast<int16_t>(1 + rnd(h));
    int16_t cx = static_cast<int16_t>(x + rnd(w - cw + 1)),
            cy = static_cast<int16_t>(y + rnd(h - ch + 1));
    auto* c = new Segment(cx, cy, cw, ch, flags(1, 1, 1, 1, rnd(2), rnd(2), rnd(2), rnd(2)));
    for (int g = depth == 2 ? 1 + rnd(2) : 0; g > 0; --g) {
      int16_t gw = static_cast<int16_t>(1 + rnd(cw)), gh = static_cast<int16_t>(1 + rnd(ch));
      c->children.add_tail(new Segment(static_cast<int16_t>(cx + rnd(cw - gw + 1)),
                                       static_cast<int16_t>(cy + rnd(ch - gh + 1)), gw, gh,
                                       flags(1, 1, 1, 1, 0, 0, 0, 0)));
    }
    s->children.add_tail(c);
  }
  return s;
}

TEST(PlusMerge, RandomTreesKeepEveryLeafCovered) {
  // However the children overlap, a merge of segments whose leaves lie at one depth only
  // unites boxes: every leaf of both before lies inside some leaf of the result, the result
  // covers both boxes, and the other ends without children.
  uint32_t seed = 99;
  for (int round = 0; round < 300; ++round) {
    const int depth = 1 + round % 2;
    Segment* t = random_tree(seed, 0, 0, 40, 30, round % 7, depth);
    Segment* o = random_tree(seed, static_cast<int16_t>(round % 50 - 10),
                             static_cast<int16_t>(round % 23), 35, 25, round % 5, depth);
    std::vector<Rect> before;
    leaves_of(*t, before);
    leaves_of(*o, before);
    const Rect tb = *t, ob = *o;
    *t += *o;
    std::vector<Rect> after;
    leaves_of(*t, after);
    for (const Rect& r : before)
      EXPECT_TRUE(covered(r, after)) << "round " << round << " " << str(r);
    EXPECT_TRUE(covered(tb, {*t}) && covered(ob, {*t})) << "round " << round;
    EXPECT_TRUE(o->children.is_empty());
    delete t;
    delete o;
  }
}

TEST(Huge, Limits) {
  struct Case {
    int16_t lx, ly, huge;
  } cases[] = {{64, 48, 0}, {65, 10, 1}, {10, 49, 1}, {0, 0, 0}, {1000, 1000, 1}};
  for (const Case& c : cases) {
    Segment s(0, 0, c.lx, c.ly, flags(0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(s.is_huge(), c.huge) << c.lx << " x " << c.ly;
  }
}

// The cells of cut_huge and hcut_s, seen by letting the allocations fail after the first k
// cells: the cells made so far stay, neither cut nor merged.
TEST(Huge, CellGeometryShowsWhenAllocationsRunOut) {
  Band band({""}, 16);
  struct Case {
    bool columns;  // cut_huge, else hcut_s
    int16_t size;
    int32_t allow;  // allocations: two per cell (the segment and its item)
    const char* want;
  } cases[] = {
      {true, 75, 8, "(100,0,17,60)(116,0,17,60)(132,0,17,60)(148,0,17,60)"},  // 5th refused
      {true, 70, 6, "(100,0,17,60)(116,0,17,60)(132,0,17,60)"},
      {true, 70, 8, "(100,0,70,60)"},  // all four made, then merged into the first
      {true, 9, 100, ""},              // narrower than 10 columns: no cells
      {false, 29, 6, "(100,0,60,9)(100,8,60,9)(100,16,60,9)"},  // 4th refused
      {false, 28, 6, "(100,0,60,28)"},                          // three made and merged
      {false, 4, 100, ""},
  };
  for (const Case& c : cases) {
    Segment h(100, 0, c.columns ? c.size : 60, c.columns ? 60 : c.size,
              flags(0, 0, 0, 0, 1, 0, 1, 1, SEG_BUILT));
    model_fail_allocations_after(c.allow);
    if (c.columns) {
      h.cut_huge();
    } else {
      h.hcut_s();
    }
    model_fail_allocations_after(-1);
    EXPECT_EQ(str(child_rects(h)), c.want) << (c.columns ? "columns " : "rows ") << c.size;
  }
}

TEST(Huge, RectangleBeyondTheSixteenBitRangeIsNotCut) {
  Band band({""}, 16);
  Segment wide(32700, 0, 100, 10, flags(0, 0, 0, 0, 0, 0, 0, 0, SEG_BUILT));
  wide.cut_huge();
  EXPECT_TRUE(wide.children.is_empty());
  Segment tall(0, 32700, 10, 100, flags(0, 0, 0, 0, 0, 0, 0, 0, SEG_BUILT));
  tall.hcut_s();
  EXPECT_TRUE(tall.children.is_empty());
}

TEST(Huge, CellFlagsOpenOnInnerBorders) {
  Band band({""}, 16);
  Segment h(0, 0, 75, 60, flags(0, 0, 0, 0, 0, 1, 0, 1, SEG_BUILT));
  model_fail_allocations_after(4);
  h.cut_huge();
  model_fail_allocations_after(-1);
  ASSERT_EQ(h.children.count, 2);
  EXPECT_EQ(attr_str(seg(h.children.first())->attr), "fit 0000 open 0111 kind 2");
  EXPECT_EQ(attr_str(seg(h.children.next())->attr), "fit 0000 open 1111 kind 2");
}

TEST(Huge, LowBarStaysOneLeaf) {
  Band band({std::string(70, '#'), std::string(70, '#'), std::string(70, '#')}, 10);
  Segment b = band.whole();
  b.main_break();
  EXPECT_EQ(str(child_rects(b)), "(0,0,70,3)");
}

TEST(Huge, CellPiecesAreJoinedAcrossSharedColumnsAndRows) {
  // Two overlapping bars, 70 columns by 20 rows in all: one piece that no cut splits, so it
  // is huge. Its cells find parts of the bars; the parts meet on the shared columns and rows
  // and are merged back into one leaf.
  std::vector<std::string> rows;
  for (int y = 0; y < 20; ++y) {
    rows.push_back(y < 10 ? std::string(40, '#') : std::string(30, '.') + std::string(40, '#'));
  }
  Band band(rows, 10);
  Segment b = band.whole();
  b.main_break();
  EXPECT_EQ(str(child_rects(b)), "(0,0,70,20)");
  EXPECT_EQ(seg(b.children.first())->attr.kind, SEG_BUILT);
}

// Every ink pixel of a band ends in some leaf of main_break, whatever huge pieces the band
// holds: the grid cutting and re-merging loses nothing.
TEST(Huge, LeavesCoverAllInk) {
  uint32_t seed = 12345;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 6; ++round) {
    Band band(std::vector<std::string>(80, ""), 40, static_cast<int16_t>(round * 7));
    for (int k = 0; k < 40; ++k) {  // blobs, strokes and touching letters
      int16_t x = static_cast<int16_t>(rnd(300)), y = static_cast<int16_t>(rnd(70));
      int16_t w = static_cast<int16_t>(1 + rnd(k % 3 == 0 ? 120 : 12));
      int16_t h = static_cast<int16_t>(1 + rnd(k % 4 == 0 ? 70 : 10));
      if (y + h > 80) h = static_cast<int16_t>(80 - y);
      band.fill(x, static_cast<int16_t>(band.base() + y), w, h);
    }
    for (int k = 0; k < 300; ++k) {  // noise
      band.set(static_cast<int16_t>(rnd(320)), static_cast<int16_t>(band.base() + rnd(80)));
    }
    Segment b = band.whole();
    b.main_break();
    std::vector<Rect> leaves = child_rects(b);
    for (Model* m = b.children.first(); m; m = b.children.next()) {
      EXPECT_TRUE(m->children.is_empty());
    }
    int uncovered = 0;
    for (int32_t y = band.base(); y < band.base() + band.rows(); ++y) {
      for (int32_t x = 0; x < band.width(); ++x) {
        if (!band.is_ink(x, y)) continue;
        bool covered = false;
        for (const Rect& r : leaves) {
          if (x >= r.x0 && x < r.x0 + r.lx && y >= r.y0 && y < r.y0 + r.ly) {
            covered = true;
            break;
          }
        }
        uncovered += !covered;
      }
    }
    EXPECT_EQ(uncovered, 0) << "round " << round;
    for (const Rect& r : leaves) {
      EXPECT_GE(r.x0, 0);
      EXPECT_LE(r.x0 + r.lx, band.width());
      EXPECT_GE(r.y0, band.base());
      EXPECT_LE(r.y0 + r.ly, band.base() + band.rows());
    }
  }
}

TEST(SetGr, FitsTheRectangleToTheInk) {
  Band band({"", "...#....", "......#.", ""}, 1, 20);
  Segment s(0, 20, 8, 4, flags(0, 0, 0, 0, 0, 0, 0, 0, SEG_CUT));
  s.set_gr();
  EXPECT_EQ(str(s), "3,21,4,2");
  EXPECT_TRUE(s.children.is_empty());
  EXPECT_EQ(s.attr.kind, SEG_BUILT);
  Segment blank(0, 20, 8, 1, flags(0, 0, 0, 0, 0, 0, 0, 0, SEG_CUT));
  blank.set_gr();
  EXPECT_EQ(str(blank), "0,20,8,1") << "no ink: the rectangle stays";
  EXPECT_EQ(blank.attr.kind, SEG_BLANK);
  Segment one(0, 20, 8, 3, flags(0, 0, 0, 0, 0, 0, 0, 0, SEG_CUT));  // one piece only
  Band single({"", "..##", "..##"}, 1, 20);
  one.set_gr();
  EXPECT_EQ(str(one), "2,21,2,2");
}

}  // namespace

namespace {

TEST(PlusMerge, CarriedPiecesJoinTheirContinuationInTheNextBand) {
  // First band, rows 0 .. 9: two letters start at row 6 and reach the band's end; their
  // pieces are carried as a line.
  std::vector<std::string> first(10, "");
  for (int y = 6; y < 10; ++y) first[y] = "..####....####";
  StrModel carried;
  {
    Band band(first, 2, 0);
    Segment b = band.whole();
    b.cut_strs();
    ASSERT_EQ(b.children.count, 1);
    Segment* strip = seg(b.children.first());
    EXPECT_EQ(strip->attr.open_bottom, 1);
    strip->main_break();
    for (Model* m = strip->children.first(); m; m = strip->children.next()) {
      carried + seg(strip->children.get_cur());
    }
  }
  EXPECT_EQ(str(carried), "2,6,12,4");
  // Second band from the carried line's top row (6): the letters go on down to row 15. The
  // band segment starts at the carried line's last row, open at the top.
  std::vector<std::string> second(15, "");
  for (int y = 6; y < 16; ++y) second[y - 6] = "..####....####";
  Band band(second, 2, 6);
  Segment b(0, 9, band.width(), static_cast<int16_t>(6 + band.rows() - 9),
            SegAttr(0, 0, 0, 0, 0, 1, 0, 1, SEG_BUILT));
  b.cut_strs();
  ASSERT_EQ(b.children.count, 1);
  Segment* strip = seg(b.children.first());
  EXPECT_EQ(str(*strip), "0,9,16,7");
  EXPECT_EQ(strip->attr.open_top, 1);
  strip->main_break();
  EXPECT_EQ(str(child_rects(*strip)), "(2,9,4,7)(10,9,4,7)");
  *strip += carried;
  EXPECT_EQ(str(*strip), "0,6,16,10");
  EXPECT_EQ(str(child_rects(*strip)), "(10,6,4,10)(2,6,4,10)");
  for (Model* m = strip->children.first(); m; m = strip->children.next()) {
    EXPECT_EQ(seg(m)->attr.open_top, 0) << "the letters begin inside the first band";
    EXPECT_EQ(seg(m)->attr.open_bottom, 0);
  }
  EXPECT_TRUE(carried.children.is_empty());
}

}  // namespace

#include "classify/walk.h"

#include "classify/outbuf.h"
#include "classify/process.h"
#include "model/band.h"

namespace {

int32_t ImageWidth() {
  return static_cast<int32_t>(LenStrGood) * 8;
}

// Rows of the band that RowPtrs really holds.
int16_t BandRows() {
  return FirstEmptyStr < RING_ROWS ? FirstEmptyStr : RING_ROWS;
}

// The box PrepareGlyph last profiled, as words, and whether a walk of it is under way. A
// walk changes no row (its end nodes write only the output), so while it lasts the words
// are the rows', and its local windows, which lie inside the box, are profiled from them.
GlyphWords glyph_words;
bool walking_words = false;

// Profiles a rectangle that lies inside the band and the image; any other rectangle gets
// the list of an empty one, so nothing outside the rows is read.
int16_t ProfileInBand(int16_t x0, int16_t y0, int16_t x1, int16_t y1, Series* list,
                      uint8_t direction) {
  if (x0 < 0 || y0 < 0 || x0 > x1 || y0 > y1 || x1 >= ImageWidth() || y1 >= BandRows()) {
    list[0] = Series{100, CODE_BLANK};
    return 0;
  }
  if (walking_words && GlyphWordsHold(glyph_words, y0, y1, x0, x1))
    return ProcessWords(glyph_words, y0, y1, x0, x1, list, direction);
  return PROCESS(RowPtrs, y0, y1, x0, x1, list, direction);
}

}  // namespace

bool BoxUsable(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  return x0 < x1 && y0 < y1 && x0 >= 0 && y0 >= 0 && y0 >= FirstFullStr && x1 < ImageWidth() &&
         y1 < BandRows() && x1 - x0 + 1 <= PROFILE_MAX && y1 - y0 + 1 <= PROFILE_MAX;
}

void FillFringe(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  // Thicken a ragged top and bottom edge by the row inside it.
  UBR_BACHROM(RowPtrs[y0], RowPtrs[y0 + 1], x0, x1);
  UBR_BACHROM(RowPtrs[y1], RowPtrs[y1 - 1], x0, x1);
}

int16_t PrepareGlyph(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  walking_words = false;
  if (BoxUsable(x0, y0, x1, y1)) {
    FillFringe(x0, y0, x1, y1);
    if (LoadGlyphWords(RowPtrs, LenStrGood, y0, y1, x0, x1, &glyph_words)) {
      nSerHor = ProcessWords(glyph_words, y0, y1, x0, x1, BufHor, 1);
      nSerVert = ProcessWords(glyph_words, y0, y1, x0, x1, BufVert, 0);
    } else {
      nSerHor = PROCESS(RowPtrs, y0, y1, x0, x1, BufHor, 1);
      nSerVert = PROCESS(RowPtrs, y0, y1, x0, x1, BufVert, 0);
    }
    return NODE_START;
  }
  glyph_words = GlyphWords{};
  // The reject node's subtree sees the box filled and profiled as far as that stays inside
  // it, the image and the band: an edge row is filled only when it and its inner neighbour
  // are both rows of the box held in the band.
  const auto cx0 = static_cast<int16_t>(x0 < 0 ? 0 : x0);
  const auto cy0 = static_cast<int16_t>(y0 < 0 ? 0 : y0);
  const auto cx1 = static_cast<int16_t>(x1 >= ImageWidth() ? ImageWidth() - 1 : x1);
  const auto cy1 = static_cast<int16_t>(y1 >= BandRows() ? BandRows() - 1 : y1);
  if (cx0 <= cx1 && y0 < y1) {
    if (y0 >= 0 && y0 + 1 < BandRows()) UBR_BACHROM(RowPtrs[y0], RowPtrs[y0 + 1], cx0, cx1);
    if (y1 - 1 >= 0 && y1 < BandRows()) UBR_BACHROM(RowPtrs[y1], RowPtrs[y1 - 1], cx0, cx1);
  }
  nSerHor = ProfileInBand(cx0, cy0, cx1, cy1, BufHor, 1);
  nSerVert = ProfileInBand(cx0, cy0, cx1, cy1, BufVert, 0);
  return NODE_REJECT;
}

LocalRect LocalWindow(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const TreeNode& node) {
  auto edges = [](int16_t lo, int16_t hi, uint8_t from, uint8_t to, int16_t& a, int16_t& b) {
    const int32_t size = hi - lo + 1;
    int32_t first = lo + from * size / 100;
    int32_t last = lo + to * size / 100 - 1;
    if (first < lo) {
      first = lo;
    } else if (first >= hi) {
      first = hi - 1;
    }
    if (last <= lo) {
      last = lo + 1;
    } else if (last > hi) {
      last = hi;
    }
    if (first >= last) last = first + 1;
    a = static_cast<int16_t>(first);
    b = static_cast<int16_t>(last);
  };
  LocalRect r{};
  edges(x0, x1, node.x_from, node.x_to, r.x0, r.x1);
  edges(y0, y1, node.y_from, node.y_to, r.y0, r.y1);
  return r;
}

int16_t NodeTest(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const TreeNode& node) {
  const Series* list = BufVert;
  int16_t n = nSerVert;
  if (node.local == 0) {
    if (node.profile != 0) {
      list = BufHor;
      n = nSerHor;
    }
  } else {
    const LocalRect w = LocalWindow(x0, y0, x1, y1, node);
    nSerLoc = ProfileInBand(w.x0, w.y0, w.x1, w.y1, BufLoc, node.profile);
    if (nSerLoc >= LOCAL_SERIES_MAX) return TEST_REJECT;
    list = BufLoc;
    n = nSerLoc;
  }

  if (node.proc == PROC_END) {
    if (WalkLog != nullptr) {
      if (WalkLog->n < WalkEmissions::MAX) {
        WalkLog->ch[WalkLog->n] = node.p1;
        WalkLog->value[WalkLog->n] = node.p2;
        ++WalkLog->n;
      } else {
        WalkLog->overflow = true;
      }
    }
    return ProcEnd(node.p1, node.p2, x0, y0, x1, y1);
  }
  return SeriesTest(node, list, n, static_cast<int16_t>(y1 - y0 + 1),
                    static_cast<int16_t>(x1 - x0 + 1));
}

int16_t SeriesTest(const TreeNode& node, const Series* list, int16_t n, int16_t h, int16_t w) {
  switch (node.proc) {
    case 0:
      return Proc000(h, w, node.p1, node.p2);
    case 1:
      return Proc001(list, n, node.p1, node.p2);
    case 2:
      return Proc002(list, n, node.p1, node.p2, node.p3, node.p4, node.p5);
    case 3:
      return Proc003(list, n, node.p1, node.p2);
    case 5:
      return Proc005(list, n, node.p1, node.p2);
    case 6:
      return Proc006(list, n, node.p1, node.p2, node.p3);
    case 7:
      return Proc007(list, n, node.p1, node.p2, node.p3, node.p4, node.p5);
    case 9:
      return Proc009(list, n, node.p1, node.p2, node.p3);
    case 10:
      return Proc010(list, n, node.p1, node.p2, node.p3, node.p4);
    case 12:
      return Proc012(list, n, node.p1, node.p2, node.p3, node.p4);
    case 15:
      return Proc015(list, n, node.p1, node.p2, node.p3);
    default:
      return TEST_REJECT;
  }
}

int16_t GoNextUsel(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t node) {
  // A successor that names no loaded record ends the glyph; it is never followed.
  if (node < 0 || node >= NODE_COUNT || PtrUsla[node] == nullptr) return NODE_STOP;
  const TreeNode& record = *PtrUsla[node];
  const int16_t result = NodeTest(x0, y0, x1, y1, record);
  if (result == TEST_REJECT) return NODE_REJECT;
  return result != 0 ? record.if_true : record.if_false;
}

int16_t RasposSymbol(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  int16_t node = PrepareGlyph(x0, y0, x1, y1);
  WalkRejected = false;
  walking_words = node == NODE_START;
  // Only a walk in a cycle reaches the limit; the characters it emitted on the way stay.
  for (int16_t steps = 0; node != NODE_STOP && steps < WALK_STEP_LIMIT; ++steps) {
    if (node == NODE_REJECT) WalkRejected = true;
    node = GoNextUsel(x0, y0, x1, y1, node);
  }
  walking_words = false;
  return 0;
}

// Band processing: the strips of each band are cut into pieces, formed into lines and
// recognised; a line cut by the band's end is carried over to the next band.
#include "recognition/obrbuf.h"

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "classify/tree.h"
#include "model/model.h"
#include "recognition/recogntc.h"

namespace {

// The carried pieces reached the bottom of the band they were cut in; in the band that
// continues them they do not, so the merge must not keep them open at the bottom (with
// equal bottom edges it would OR the flags and the line would be carried for ever).
void close_bottom(Segment& segment) {
  segment.attr.open_bottom = 0;
  for (Model* child = segment.children.first(); child != nullptr; child = segment.children.next())
    close_bottom(static_cast<Segment&>(*child));
}

// Joins the carried line to the strip that continues it and destroys the carried line.
void merge_carried(Segment& strip) {
  if (CutStr == nullptr) return;
  close_bottom(*CutStr);
  strip += *CutStr;
  delete CutStr;
  CutStr = nullptr;
}

void destroy_lines(PageModel& page) {
  while (page.children.first() != nullptr) page.children.del_cur();
}

}  // namespace

void (*band_lines_hook)(PageModel& page) = nullptr;

int16_t InitAll() {
  curOffset = 0;
  lastChar = 0;
  ffChar = 0;
  feChar = 0;
  flagVys = 0;
  flagShir = 0;
  VysProbel = -1;
  ShirProbel = -1;
  defVys = -1;
  ndShir = 0;
  AvrShir = 0;

  delete CutStr;
  CutStr = nullptr;
  delete Page;
  Page = model_new<PageModel>();
  Base = 0;
  FirstFullStr = 0;
  if (Page == nullptr) return TREE_NO_MEMORY;

  int16_t result = InitDerevo();
  if (result != TREE_LOADED) {
    delete Page;
    Page = nullptr;
  }
  return result;
}

void ObrabBuf(int16_t last) {
  const int16_t top = CutStr != nullptr ? static_cast<int16_t>(CutStr->y0 + CutStr->ly - 1)
                                        : static_cast<int16_t>(Base + FirstFullStr);
  // The band that ends the page is closed at the bottom, so that its lowest line is
  // recognised rather than carried past the page's end.
  const unsigned open_bottom = last ? 0 : 1;
  Segment* band = model_new<Segment>(
      static_cast<int16_t>(0), top, static_cast<int16_t>(8 * LenStrGood),
      static_cast<int16_t>(Base + FirstEmptyStr - top),
      SegAttr(0, 0, 0, 0, 0, CutStr != nullptr ? 1 : 0, 0, open_bottom, SEG_BUILT));
  if (band == nullptr) {
    FirstFullStr = 0;
    return;
  }

  band->cut_strs();
  int16_t strips = 0;
  for (Model* m = band->children.first(); m != nullptr; m = band->children.next()) ++strips;
  Segment* first = static_cast<Segment*>(band->children.first());

  int16_t finished = FirstEmptyStr;
  if (strips == 0) {
    ProcEnd(CH_LINE_BREAK, band->ly, 0, 0, 0, 0);
  } else if (strips == 1 && first->attr.open_bottom && first->y0 == band->y0) {
    // The whole band is one strip: process it in parts and carry what reaches the bottom.
    first->main_break();
    merge_carried(*first);
    first->form_strs(top);
    if (CutStr != nullptr) finished = static_cast<int16_t>(CutStr->y0 - Base);
  } else if (strips == 1 && first->attr.open_bottom) {
    ProcEnd(CH_LINE_BREAK, static_cast<int16_t>(first->y0 - band->y0), 0, 0, 0, 0);
    finished = static_cast<int16_t>(first->y0 - Base);
  } else {
    int16_t prev = top;
    bool is_first = true;
    for (Model* m = band->children.first(); m != nullptr; m = band->children.next()) {
      Segment* strip = static_cast<Segment*>(m);
      if (strip->attr.open_bottom) {
        // Left for the next band, which begins with this strip's rows.
        finished = static_cast<int16_t>(strip->y0 - Base);
        break;
      }
      ProcEnd(CH_LINE_BREAK, static_cast<int16_t>(strip->y0 - prev), 0, 0, 0, 0);
      strip->main_break();
      if (is_first) merge_carried(*strip);
      strip->form_strs(top);
      prev = static_cast<int16_t>(strip->y0 + strip->ly);
      is_first = false;
    }
  }

  // The next band begins at the carried line's last row and needs every row from its top
  // on; a carried line above the rows released here could not be continued, so its pieces
  // are dropped rather than read from released rows.
  if (CutStr != nullptr && CutStr->y0 < Base + finished) {
    delete CutStr;
    CutStr = nullptr;
  }

  if (Page != nullptr) {
    if (band_lines_hook != nullptr) band_lines_hook(*Page);
    destroy_lines(*Page);
  }
  FirstFullStr = finished;
  Base = static_cast<int16_t>(Base + finished);
  delete band;
}

void CloseAll() {
  FreeDerevo();
  delete CutStr;
  CutStr = nullptr;
  delete Page;
  Page = nullptr;
}

#include "core_run.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "classify/tree.h"
#include "classify/walk.h"
#include "model/alloc.h"
#include "model/model.h"
#include "platform/dos_file.h"
#include "recognition/obrbuf.h"
#include "recognition/recogntc.h"
#include "shell/viewexe.h"

namespace train {
namespace {

// Points the band globals at the page: all its rows are one band starting at page row 0.
void install_band(Bitmap& page, Language lang) {
  for (int y = 0; y < page.height; ++y) RowPtrs[y] = page.row(y);
  FirstEmptyStr = int16_t(page.height);
  FirstFullStr = 0;
  LenStrGood = int16_t(page.bytes_per_line);
  Base = 0;
  ::Language = int16_t(lang);
  my.mode = LAYOUT_GRAPHICS;  // nothing is drawn
  AsciiFile = -1;
}

// A fresh run's output state and page model, as at the start of a recognition run.
void start_run() {
  ResetLineOutput();
  delete CutStr;
  CutStr = nullptr;
  delete Page;
  Page = model_new<PageModel>();
}

// Where collect_boxes puts the glyph boxes of the band's lines.
std::vector<GlyphBox>* found_boxes = nullptr;

// Called by the band processor before it destroys the band's lines: their characters are
// the boxes the recognition classified, in order.
void collect_boxes(PageModel& page) {
  int line = 0;
  for (Model* l = page.children.first(); l != nullptr; l = page.children.next(), ++line) {
    for (Model* g = l->children.first(); g != nullptr; g = l->children.next()) {
      found_boxes->push_back({g->x0, int16_t(g->y0 - Base), int16_t(g->x0 + g->lx - 1),
                              int16_t(g->y0 + g->ly - 1 - Base), line});
    }
  }
}

void end_run() {
  FreeDerevo();
  delete CutStr;
  CutStr = nullptr;
  delete Page;
  Page = nullptr;
}

}  // namespace

int max_page_rows() {
  return RING_ROWS;
}

std::vector<GlyphBox> find_glyphs(Bitmap& page, Language lang) {
  std::vector<GlyphBox> boxes;
  if (page.height > RING_ROWS || page.height < 1) return boxes;
  const std::vector<uint8_t> saved = page.bits;
  install_band(page, lang);
  start_run();
  FreeDerevo();  // with no tree every walk ends at once
  if (Page != nullptr) {
    found_boxes = &boxes;
    band_lines_hook = collect_boxes;
    ObrabBuf(1);  // the page is one band, the last of its page
    band_lines_hook = nullptr;
    found_boxes = nullptr;
  }
  end_run();
  page.bits = saved;
  return boxes;
}

void prepare_glyphs(Bitmap& page, const std::vector<GlyphBox>& boxes,
                    const std::function<void(size_t, bool)>& visit) {
  const std::vector<uint8_t> saved = page.bits;
  for (int y = 0; y < page.height; ++y) RowPtrs[y] = page.row(y);
  FirstEmptyStr = int16_t(page.height);
  FirstFullStr = 0;
  LenStrGood = int16_t(page.bytes_per_line);
  Base = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const GlyphBox& b = boxes[i];
    const int16_t start = PrepareGlyph(b.x0, b.y0, b.x1, b.y1);
    visit(i, start == NODE_START);
  }
  page.bits = saved;
}

std::string recognise_page(Bitmap& page, Language lang, const std::string& tree_path) {
  if (page.height > RING_ROWS || page.height < 1) return {};
  const std::vector<uint8_t> saved = page.bits;
  install_band(page, lang);
  start_run();
  std::string text;
  char name[] = "/tmp/kelvadra-train-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  if (fd >= 0 && Page != nullptr && LoadDerevo(tree_path.c_str()) == TREE_LOADED) {
    AsciiFile = int16_t(dos_create(name));
    ObrabBuf(1);
    if (AsciiFile != -1) dos_close(AsciiFile);
    AsciiFile = -1;
    std::ifstream in(name, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (fd >= 0) std::remove(name);
  end_run();
  page.bits = saved;
  return text;
}

}  // namespace train

/*
 * Runs the recogniser on a page held in memory and brings back boxes, prepared glyphs or text. The
 * work is done on the page's own rows, so each function that hands them over copies page.bits
 * first and puts the copy back at the end. Settings and results pass partly through globals, such
 * as the hook, RunLanguage and the loaded tree, so calls must not overlap.
 */
#include "core_run.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "classify/tree.h"
#include "classify/walk.h"
#include "model/band.h"
#include "model/model.h"
#include "recognition/obrbuf.h"
#include "recognition/recogntc.h"
#include "recognition/run.h"

namespace train {
namespace {

// The page's rows, as the run takes a page in memory.
struct PageRows {
  // rows points into this object's own vector, and that into page.bits, so neither may be moved or
  // resized while a run uses them.
  explicit PageRows(Bitmap& page) {
    for (int y = 0; y < page.height; ++y) pointers.push_back(page.row(y));
    rows.rows = pointers.data();
    rows.count = int16_t(page.height);
    rows.bytes_per_line = int16_t(page.bytes_per_line);
  }
  std::vector<uint8_t*> pointers;
  RunRows rows;
};

TextLanguage text_language(Language lang) {
  return lang == Language::kEnglish ? TextLanguage::English : TextLanguage::Russian;
}

// Where collect_boxes puts the glyph boxes of the band's lines.
std::vector<GlyphBox>* found_boxes = nullptr;

// Called by the band processor before it destroys the band's lines: their characters are
// the boxes the recognition classified, in order.
void collect_boxes(PageModel& page) {
  int line = 0;
  for (Model* l = page.children.first(); l != nullptr; l = page.children.next(), ++line) {
    for (Model* g = l->children.first(); g != nullptr; g = l->children.next()) {
      // Base is taken off to turn model rows into band rows, and the - 1 makes the end inclusive:
      // x0 = 10 with lx = 5 ends at 14.
      found_boxes->push_back({g->x0, int16_t(g->y0 - Base), int16_t(g->x0 + g->lx - 1),
                              int16_t(g->y0 + g->ly - 1 - Base), line});
    }
  }
}

}  // namespace

int max_page_rows() {
  return RING_ROWS;
}

std::vector<GlyphBox> find_glyphs(Bitmap& page, Language lang) {
  std::vector<GlyphBox> boxes;
  if (page.height > RING_ROWS || page.height < 1) return boxes;
  const std::vector<uint8_t> saved = page.bits;
  PageRows rows(page);
  RunRequest request;
  request.rows = &rows.rows;
  request.language = text_language(lang);
  request.without_tree = true;
  found_boxes = &boxes;
  band_lines_hook = collect_boxes;
  run_page(request);
  // Both globals are cleared at once, as a later run would otherwise call the hook and write
  // through a stale pointer.
  band_lines_hook = nullptr;
  found_boxes = nullptr;
  page.bits = saved;
  return boxes;
}

void prepare_glyphs(Bitmap& page, const std::vector<GlyphBox>& boxes,
                    const std::function<void(size_t, bool)>& visit) {
  const std::vector<uint8_t> saved = page.bits;
  PageRows rows(page);
  set_band(rows.rows.rows, rows.rows.count, rows.rows.bytes_per_line);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const GlyphBox& b = boxes[i];
    // Preparation works on the rows themselves, so the boxes go in order; visit must read the
    // profiles before the next box replaces them.
    const int16_t start = PrepareGlyph(b.x0, b.y0, b.x1, b.y1);
    visit(i, start == NODE_START);
  }
  page.bits = saved;
}

std::string recognise_page(Bitmap& page, Language lang, const std::string& tree_path) {
  if (page.height > RING_ROWS || page.height < 1) return {};
  const std::vector<uint8_t> saved = page.bits;
  std::string text;
  char name[] = "/tmp/kelvadra-train-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) {
    // mkstemp has created the file and filled in its name; the run takes the name, so the
    // descriptor can go.
    close(fd);
    PageRows rows(page);
    RunRequest request;
    request.rows = &rows.rows;
    request.language = text_language(lang);
    request.tree_file = tree_path.c_str();
    request.output = name;
    run_page(request);  // a tree that cannot be loaded leaves the file empty
    std::ifstream in(name, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(name);
  }
  page.bits = saved;
  return text;
}

std::vector<std::string> read_glyphs(Bitmap& page, const std::vector<GlyphBox>& boxes,
                                     Language lang, const std::string& tree_path) {
  std::vector<std::string> read;
  if (boxes.empty()) return read;
  RunLanguage = text_language(lang);
  if (LoadDerevo(tree_path.c_str()) != TREE_LOADED) return read;
  const std::vector<uint8_t> saved = page.bits;
  PageRows rows(page);
  set_band(rows.rows.rows, rows.rows.count, rows.rows.bytes_per_line);
  for (const GlyphBox& b : boxes) {
    // Emptied before each walk, so that curOffset counts the entries of this glyph alone. A glyph
    // with no output still adds an empty string, which keeps read in step with boxes.
    ResetLineOutput();
    RasposSymbol(b.x0, b.y0, b.x1, b.y1);
    std::string codes;
    for (int16_t k = 0; k < curOffset; ++k)
      if (OutBuf[k].ch != CH_SPACE && OutBuf[k].ch != CH_LINE_BREAK) codes += char(OutBuf[k].ch);
    read.push_back(codes);
  }
  ResetLineOutput();
  FreeDerevo();
  page.bits = saved;
  return read;
}

}  // namespace train

// Drives the recogniser's own code over a training page: its segmentation, line formation
// and character separation to find the glyph boxes it will classify, the preparation of
// each glyph for its walk, and whole recognition runs with a tree for measuring.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "degrade.h"
#include "labels.h"

namespace train {

// Most rows a training page may have: it is processed as one band.
int max_page_rows();

// One glyph box as the recognition classifies it (inclusive, band rows), and the index of
// its line.
struct GlyphBox {
  int16_t x0, y0, x1, y1;
  int line;
};

// Runs the band processor (segmentation, line formation and character separation) over
// the page as one band, the last of its page, with no tree loaded and no text written;
// returns the glyph boxes of its lines in the order the recognition classifies them. The
// page's rows are left as they were.
std::vector<GlyphBox> find_glyphs(Bitmap& page, Language lang);

// Replays the preparation of every glyph in order, as the recognition does it, on the
// page's rows: for each box, `visit` is called right after the recogniser has prepared it
// (fringe rows filled, whole profiles in BufHor / BufVert), with whether the walk would
// start at node 1. The rows are restored afterwards.
void prepare_glyphs(Bitmap& page, const std::vector<GlyphBox>& boxes,
                    const std::function<void(size_t, bool)>& visit);

// Recognises the page with the tree file at tree_path and returns the text written, in
// code page 866 (empty when the tree cannot be loaded).
std::string recognise_page(Bitmap& page, Language lang, const std::string& tree_path);

}  // namespace train

namespace train {

// What the tree file at tree_path reads in each box, on its own (the walk of each glyph as
// the recognition prepares it, without the line's text forming): the codes each walk
// emitted, in code page 866 or class codes. Empty when the tree cannot be loaded. The
// page's rows are left as they were.
std::vector<std::string> read_glyphs(Bitmap& page, const std::vector<GlyphBox>& boxes,
                                     Language lang, const std::string& tree_path);

}  // namespace train

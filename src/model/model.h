// The line and page models, and the two model globals of a recognition run.
#pragma once

#include <cstdint>
#include <memory>

#include "model/alloc.h"
#include "model/rect.h"
#include "model/segment.h"
#include "model/set.h"
#include "model/statist.h"

// Attributes of an empty line or page: nothing fitted, open everywhere, built.
SegAttr empty_model_attr();

// A text line: its children are its characters (or the pieces that will become them).
class StrModel : public Segment {
 public:
  // Widths, heights and gaps of the children; null until create_stat. Owned.
  std::unique_ptr<Statist> stat_lx;
  std::unique_ptr<Statist> stat_ly;
  std::unique_ptr<Statist> stat_gap;

  // Rectangle (0, 0, 0, 0), empty_model_attr(), no children, no statistics.
  StrModel();
  ~StrModel() override;

  // line |= *segment, then the line takes ownership of the segment as its last child (if no
  // item can be had for it, the segment is destroyed). A null segment is ignored.
  void operator+(Segment* segment);
  // Creates the statistics still missing (stat_lx, stat_ly, stat_gap, in this order, each a
  // Statist(0, 100)), stopping at the first that cannot be allocated; when all three exist,
  // adds the children's sizes and gaps to them (sobr_stat).
  void create_stat();

  // Recognises the line and outputs its text (src/classify).
  int16_t recogn();
  // Merges the pieces standing over one another into characters (src/formstr).
  void form_symbols();
  // Cuts the characters that are too wide (src/formstr).
  void cut_bchars();
};

// The page: its children are the lines of the band being processed.
class PageModel : public Segment {
 public:
  // Rectangle (0, 0, 0, 0), empty_model_attr(), no lines.
  PageModel();
  ~PageModel() override = default;

  // page |= *line, then the page takes ownership of the line as its last child (destroyed
  // when no item can be had for it). A null line is ignored.
  void operator+(StrModel* line);
};

// ---- State of the page model during a run (created and destroyed by InitAll / CloseAll) ----

// The page model of the current run; null outside a run.
extern PageModel* Page;
// The line carried over from the previous band; null when none.
extern StrModel* CutStr;

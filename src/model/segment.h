// The segment: a rectangle of the page with its attribute flags and its child segments. The
// cutting (segment_cut.cc) breaks a segment of the current band into pieces fitted to ink;
// the merging (segment_merge.cc) joins segments and cuts huge ones into a grid of cells.
#pragma once

#include <cstdint>

#include "model/rect.h"
#include "model/set.h"

class Statist;

// A pixel of the band image, as the projections see it.
enum PixelColor : int16_t { WHITE = 0, BLACK = -1 };

// Pieces wider or taller than this are huge: cut into a grid of cells (cut_huge).
inline constexpr int16_t HUGE_LX = 64;
inline constexpr int16_t HUGE_LY = 48;
// Grid steps of cut_huge (columns) and hcut_s (rows); neighbouring cells share one column
// or row.
inline constexpr int16_t HUGE_STEP_X = 16;
inline constexpr int16_t HUGE_STEP_Y = 8;

// A rectangle that owns its children. Destroying a model destroys its children and whatever
// a derived model owns, through whichever static type it is reached (virtual destructor).
class Model : public Rect {
 public:
  Set children;

  Model(int16_t x0_, int16_t y0_, int16_t lx_, int16_t ly_) : Rect(x0_, y0_, lx_, ly_) {}
  virtual ~Model() = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
};

class Segment : public Model {
 public:
  SegAttr attr;

  Segment(int16_t x0_, int16_t y0_, int16_t lx_, int16_t ly_, const SegAttr& attr_)
      : Model(x0_, y0_, lx_, ly_), attr(attr_) {}
  ~Segment() override = default;  // the children go with the set

  // ---- Cutting, by row and column projections of the current band (segment_cut.cc) ----
  // The segment must lie in the band RowPtrs/Base/FirstEmptyStr/LenStrGood; pixels outside
  // the band's rows or columns read as white, so nothing is read outside a row buffer.

  // Cuts the segment into fitted leaf pieces, its children: strips top to bottom, pieces
  // left to right within a strip, the cells of a huge piece in its place. A segment that is
  // already finished, or holds no ink, has no children afterwards.
  void main_break();
  // One step: a row cut if top or bottom is not fitted, else a column cut if left or right
  // is not fitted, else nothing.
  void sbreak();
  // Row cut into strips; nothing when the segment has children or no profile can be had.
  void cut_strs();
  // Column cut into pieces; nothing when the segment has children or no mask can be had.
  void cut_chars();
  // Fills profile[0 .. ly - 1]: BLACK where page row y0 + i has ink in the segment's columns.
  void line_s(PixelColor* profile) const;
  // Fills the column mask: bytes x0 / 8 .. (x0 + lx - 1) / 8 of the rows, each the OR over
  // the segment's rows, with the bits outside the segment's columns cleared. The mask has
  // mask_bytes() entries.
  void line_c(uint8_t* mask) const;
  // Makes the strips from a row profile (ly entries) as children.
  void cut_s(const PixelColor* profile);
  // Makes the pieces from a column mask (mask_bytes() entries) as children.
  void cut_c(const uint8_t* mask);
  // Size of the column mask of this segment in bytes; 0 for an empty or malformed rectangle.
  int16_t mask_bytes() const;
  // BLACK when page row `row` has ink in columns first .. last (inclusive), else WHITE.
  static PixelColor hor_color(int16_t row, int16_t first, int16_t last);
  // The first position p, from <= p < to, whose mask bit is 1 (BLACK) or 0 (WHITE); `to`
  // when there is none or from >= to. Position p is bit 7 - p % 8 of mask[p / 8].
  static int16_t fbit(const uint8_t* mask, int16_t from, int16_t to, PixelColor color);

  // ---- Merging and huge segments (segment_merge.cc) ----

  // Bounding-box merge of rectangle and attributes; the children are untouched. An empty
  // other changes nothing; an empty receiver takes other's rectangle and attributes.
  void operator|=(const Segment& other);
  // Bounding-box merge, and other's children merged into this segment's children: children
  // that overlap are merged recursively, the others gathered here. other keeps its rectangle
  // and ends without children; the caller destroys it.
  void operator+=(Segment& other);
  // 1 when wider than HUGE_LX or taller than HUGE_LY.
  int16_t is_huge() const;
  // Cuts a childless segment into column pieces of HUGE_STEP_X, each cut in row slices
  // (hcut_s) and re-merged: the segment ends with one child covering it, whose descendants
  // are the pieces found in the cells.
  void cut_huge();
  // The same in rows for one column piece: slices of HUGE_STEP_Y, each main_break()'d.
  void hcut_s();
  // Fits the rectangle to the ink found by main_break() and drops the pieces.
  void set_gr();

  // ---- Line formation (src/formstr) ----

  // Forms the lines of a strip whose children are its fitted pieces, recognises them and
  // puts them on Page; pieces reaching the band's bottom go to CutStr. band_top is the top
  // row of the band region the strip was cut from.
  void form_strs(int16_t band_top);
  // Adds each child's lx to W, ly to H and its gap from the previous child to G.
  void sobr_stat(Statist& W, Statist& H, Statist& G);
  int16_t is_good() const;
  int16_t is_small() const;
  int16_t is_ybig() const;
  int16_t is_xbig() const;
  int16_t is_shum() const;
  // 1 when the two lie on one line (centres within LOCAL_X and LOCAL_Y).
  int16_t operator^(const Segment& other) const;
  // On a line: 1 when the small piece belongs near it.
  int16_t is_near(const Segment& piece) const;
  int16_t is_yclose(const Segment& other) const;
  int16_t is_xclose(const Segment& other) const;
  int16_t is_riadom(const Segment& other) const;
  // On a piece: its least distance to the children of line (to line itself when childless).
  int16_t min_mera(Segment& line) const;
  // Cut into n parts of (nearly) equal height / width, as children.
  void y_cut(int16_t n);
  void x_cut(int16_t n);
};

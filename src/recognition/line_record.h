// Where the words of a run stand: each recognised line's text with the box of every glyph it
// was read from, in the pixels of the page as scanned (of the page the run read: a caller that
// reduced the page scales them back), handed to a sink as the line is written. Only a caller
// that asks for them (a request with a sink) pays for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A box in page pixels, edges inclusive.
struct PageBox {
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = -1;
  int32_t y1 = -1;

  bool empty() const { return x1 < x0 || y1 < y0; }
  // The smallest box holding this one and other (an empty box holds nothing).
  void add(const PageBox& other);
};

// How a glyph was read.
enum class GlyphRead : uint8_t {
  kFinal,    // its walk began at the tree's start and ended at character nodes whose codes
             // were written as the tree gave them
  kRule,     // a class code, or a character that the text forming changed, settled by the
             // glyph's size and place on the line or by its neighbours
  kNothing,  // its walk ended without a character (a speck, a stray part)
  kReject,   // its box could not be examined and went to the reject node
};

struct GlyphRecord {
  PageBox box;
  GlyphRead read = GlyphRead::kNothing;
};

struct LineRecord {
  // The line's text as the run wrote it into its output, code page 866, without the line
  // ends before it.
  std::string text;
  // The glyph each byte of text was written for (an index into glyphs), -1 for a space.
  std::vector<int16_t> byte_glyph;
  // The line's glyphs left to right.
  std::vector<GlyphRecord> glyphs;
  // The union of the glyph boxes.
  PageBox box;
  // The baseline, from its point at the line's left edge to its point at the right edge: the
  // pixel row of the lowest ink of the letters that stand on it.
  int32_t base_x0 = 0, base_y0 = 0, base_x1 = 0, base_y1 = 0;
  // The block of the page the line belongs to, counted from 0 in the order of the output; the
  // lines of a block follow one another. In column order a block is a column of a stretch of
  // columns, a run of lines that span them (a heading) or stand on a page without columns,
  // or the lines that follow the columns (a page number at the foot); in rows order a run
  // of lines read one after another in the same column.
  int16_t block = 0;
};

// Receives the lines of a run in the order they are written, and its pictures.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // Called once for each line that is written, text or no text; the record is the sink's.
  virtual void line(LineRecord&& record) = 0;
  // Called, after the page's last line, once for each picture the run set aside (no
  // characters came from it), top to bottom, with its box on the page as scanned.
  virtual void picture(const PageBox& /*box*/) {}
};

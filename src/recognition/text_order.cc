// Column order of a page's text: the lines held with their columns, written when it ends.
#include "recognition/text_order.h"

#include <algorithm>
#include <string>
#include <vector>

#include "formstr/columns.h"
#include "recognition/line_record.h"
#include "recognition/recogntc.h"
#include "recognition/text_output.h"

TextOrder RunTextOrder = TextOrder::Rows;

namespace {

struct HeldLine {
  std::string text;  // without its leading line breaks
  int16_t breaks;    // the line breaks it had as read
  int16_t column;
  bool whole;           // spans every column in force, or the page had none: it stands where it is
  bool before_columns;  // held before the page's first column gaps were found
  int16_t x0, x1, y0, y1;
  int16_t letter;         // the page's letter height when it was read
  bool recorded = false;  // record holds the line's record
  LineRecord record;
};

std::vector<HeldLine> held;
// The block of the last line handed on in rows order, and what it stood in: its column, or
// -1 for a line that stands where it is.
int16_t rows_block = -1;
int16_t rows_place = 0;
// The first column gaps of the page, as they were when the first line was held with them.
PageColumns first_gaps;

std::string with_breaks(const HeldLine& line, int16_t breaks) {
  std::string s;
  for (int16_t k = 0; k < breaks; ++k) s += "\r\n";
  return s + line.text;
}

}  // namespace

void HoldRecString(const char* text) {
  HeldLine line;
  std::string s(text);
  size_t at = 0;
  int16_t breaks = 0;
  while (s.compare(at, 2, "\r\n") == 0) {
    at += 2;
    ++breaks;
  }
  if (CurrentLine.joins && !held.empty()) {
    HeldLine& before = held.back();
    before.text += " " + s.substr(at);
    before.x1 = std::max(before.x1, CurrentLine.x1);
    before.y1 = std::max(before.y1, CurrentLine.y1);
    return;
  }
  line.text = s.substr(at);
  line.breaks = breaks;
  line.column = CurrentLine.column;
  line.whole = CurrentLine.columns <= 1 || CurrentLine.span >= CurrentLine.columns;
  line.before_columns = first_gaps.count == 0 && CurrentLine.columns <= 1;
  line.x0 = CurrentLine.x0;
  line.x1 = CurrentLine.x1;
  line.y0 = CurrentLine.y0;
  line.y1 = CurrentLine.y1;
  line.letter = PageGaps.letter_rows;
  if (first_gaps.count == 0 && CurrentLine.columns > 1) first_gaps = PageGaps;
  held.push_back(std::move(line));
}

void WriteHeldLines() {
  // A line that stands where it is ends a stretch of column lines; the stretch is written
  // column by column (a stable sort keeps the lines of a column in their order), a blank
  // line before each column but the first.
  std::vector<HeldLine> lines = std::move(held);
  held.clear();
  // The lines read before the gaps were found (the band that holds the heading and the
  // first lines beneath it) take their columns from the first gaps; a line that crosses
  // one stands where it is.
  for (HeldLine& line : lines) {
    if (!line.before_columns || first_gaps.count == 0) continue;
    int16_t column = 0;
    bool crosses = false;
    for (int16_t g = 0; g < first_gaps.count; ++g) {
      const ColumnGap& gap = first_gaps.gap[g];
      // As the line formation places lines: beyond a gap when it starts within a letter
      // height of the gap's end or after it; across it when it also reaches past its end.
      const bool beyond = gap.x1 < line.x0 + first_gaps.letter_rows;
      if (beyond) ++column;
      if (!beyond && line.x1 > gap.x1) crosses = true;
    }
    line.column = column;
    line.whole = crosses;
  }
  first_gaps = PageColumns{};
  // The lines in the order they are written, with the line breaks before each and its
  // block: a run of lines that stand where they are is one block, each column of a stretch
  // another, and what follows the columns a third.
  struct Placed {
    HeldLine* line;
    int16_t breaks;
    int16_t block;
  };
  std::vector<Placed> order;
  order.reserve(lines.size());
  int16_t block = -1;
  bool in_whole = false;
  size_t k = 0;
  while (k < lines.size()) {
    if (lines[k].whole) {
      if (!in_whole) ++block;
      in_whole = true;
      order.push_back({&lines[k], lines[k].breaks, block});
      ++k;
      continue;
    }
    in_whole = false;
    size_t end = k;
    while (end < lines.size() && !lines[end].whole) ++end;
    // A short line below every other line of the stretch by more than three letter heights
    // (a page number, a footer) is no column's last line: it follows the columns.
    std::vector<HeldLine*> stretch, foot;
    for (size_t i = k; i < end; ++i) {
      HeldLine& line = lines[i];
      bool below = line.x1 - line.x0 < 8 * line.letter;
      for (size_t j = k; j < end && below; ++j)
        below = j == i || lines[j].y1 + 3 * line.letter < line.y0;
      (below ? foot : stretch).push_back(&line);
    }
    std::stable_sort(stretch.begin(), stretch.end(),
                     [](const HeldLine* a, const HeldLine* b) { return a->column < b->column; });
    for (size_t i = 0; i < stretch.size(); ++i) {
      int16_t breaks = stretch[i]->breaks;
      if (i > 0 && stretch[i]->column != stretch[i - 1]->column) {
        breaks = 2;
        ++block;
      } else if (i > 0) {
        breaks = std::clamp<int16_t>(breaks, 1, 2);
      } else {
        ++block;
      }
      order.push_back({stretch[i], breaks, block});
    }
    if (!foot.empty()) ++block;
    for (HeldLine* line : foot) order.push_back({line, 2, block});
    k = end;
  }
  for (const Placed& p : order) WriteRecString(with_breaks(*p.line, p.breaks).c_str());
  if (CurrentLines == nullptr) return;
  for (const Placed& p : order) {
    if (!p.line->recorded) continue;
    p.line->record.block = p.block;
    CurrentLines->line(std::move(p.line->record));
  }
}

void PassLineRecord(LineRecord&& record) {
  if (RunTextOrder == TextOrder::Columns && !held.empty() && !held.back().recorded) {
    held.back().record = std::move(record);
    held.back().recorded = true;
    return;
  }
  const bool whole = CurrentLine.columns <= 1 || CurrentLine.span >= CurrentLine.columns;
  const int16_t place = whole ? int16_t{-1} : CurrentLine.column;
  if (rows_block < 0 || place != rows_place) ++rows_block;
  rows_place = place;
  record.block = rows_block;
  CurrentLines->line(std::move(record));
}

void ForgetHeldLines() {
  held.clear();
  rows_block = -1;
  rows_place = 0;
  first_gaps = PageColumns{};
}

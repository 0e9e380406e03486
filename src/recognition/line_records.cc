// A line's record: its glyphs matched with the entries of the output buffer they were read
// into (an entry carries its glyph's box), the bytes of its text with the glyphs they were
// written for, and every box taken back to the page as scanned.
#include "recognition/line_records.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "classify/classify_state.h"
#include "classify/walk.h"
#include "formstr/columns.h"
#include "model/band.h"
#include "model/model.h"
#include "recognition/line_record.h"
#include "recognition/recogntc.h"
#include "recognition/slant_reading.h"
#include "recognition/text_order.h"

void PageBox::add(const PageBox& other) {
  if (other.empty()) return;
  if (empty()) {
    *this = other;
    return;
  }
  x0 = std::min(x0, other.x0);
  y0 = std::min(y0, other.y0);
  x1 = std::max(x1, other.x1);
  y1 = std::max(y1, other.y1);
}

namespace {

// The box on the page as scanned of a box in the run's page rows.
PageBox on_page(const PageBox& box) {
  if (CurrentSlant != nullptr) return CurrentSlant->to_page(box, LinePageWidth, LinePageRows);
  PageBox out = box;
  out.x1 = std::min(out.x1, LinePageWidth - 1);
  out.y1 = std::min(out.y1, LinePageRows - 1);
  return out;
}

// The parts of the page's pictures, on the page as scanned, with the letter height in force
// when each was found.
struct PicturePart {
  PageBox box;
  int32_t letter;
};
std::vector<PicturePart> picture_parts;

bool is_gap(uint8_t ch) {
  return ch == CH_SPACE || ch == CH_LINE_BREAK;
}

}  // namespace

void record_line(StrModel& line) {
  // Scratch of the line being recorded, kept from line to line so that its room is had once.
  static std::vector<PageBox> level;  // the glyphs in the run's rows (band rows + Base)
  static std::vector<int16_t> entry_glyph;
  static std::vector<uint8_t> all_final, any_entry, changed;
  level.clear();
  for (Model* g = line.children.first(); g != nullptr; g = line.children.next())
    level.push_back(PageBox{g->x0, g->y0, g->x0 + g->lx - 1, g->y0 + g->ly - 1});
  const auto glyphs = static_cast<int16_t>(level.size());
  LineRecord record;
  record.glyphs.resize(level.size());
  entry_glyph.assign(static_cast<size_t>(curOffset), -1);
  all_final.assign(level.size(), 1);
  any_entry.assign(level.size(), 0);
  changed.assign(level.size(), 0);

  // Each character entry belongs to the glyph whose box it carries; the glyphs come in the
  // entries' order, so the match moves forward only.
  int16_t g = 0;
  for (int16_t i = 0; i < curOffset; ++i) {
    const OutEntry& e = OutBuf[i];
    if (is_gap(e.ch)) continue;
    auto same = [&](int16_t k) {
      const PageBox& b = level[static_cast<size_t>(k)];
      return b.x0 == e.x0 && b.x1 == e.x1 && b.y0 - Base == e.y0 && b.y1 - Base == e.y1;
    };
    int16_t k = g;
    while (k < glyphs && !same(k)) ++k;
    if (k == glyphs) continue;
    g = k;
    entry_glyph[static_cast<size_t>(i)] = k;
    any_entry[static_cast<size_t>(k)] = 1;
    if ((e.value & ATTR_FINAL) == 0) all_final[static_cast<size_t>(k)] = 0;
  }

  // The text after the line ends written before it.
  int16_t from = 0;
  for (int16_t k = 0; k < feChar; ++k)
    if (OutString[k] == 0x0A) from = static_cast<int16_t>(k + 1);
  record.text.reserve(static_cast<size_t>(feChar - from));
  record.byte_glyph.reserve(static_cast<size_t>(feChar - from));
  for (int16_t k = from; k < feChar; ++k) {
    const auto c = static_cast<uint8_t>(OutString[k]);
    const int16_t entry = byteEntry[k];
    int16_t glyph = -1;
    if (c != CH_SPACE && entry >= 0 && entry < curOffset) {
      glyph = entry_glyph[static_cast<size_t>(entry)];
      // A byte that is not the code its glyph's walk gave was settled by a rule.
      if (glyph >= 0 && c != OutBuf[entry].ch) changed[static_cast<size_t>(glyph)] = 1;
    }
    record.text.push_back(static_cast<char>(c));
    record.byte_glyph.push_back(glyph);
  }

  for (int16_t k = 0; k < glyphs; ++k) {
    const auto u = static_cast<size_t>(k);
    const PageBox& b = level[u];
    GlyphRecord& out = record.glyphs[u];
    const bool usable = BoxUsable(static_cast<int16_t>(b.x0), static_cast<int16_t>(b.y0 - Base),
                                  static_cast<int16_t>(b.x1), static_cast<int16_t>(b.y1 - Base));
    if (!usable) {
      out.read = GlyphRead::kReject;
    } else if (!any_entry[u]) {
      out.read = GlyphRead::kNothing;
    } else {
      out.read = all_final[u] && !changed[u] ? GlyphRead::kFinal : GlyphRead::kRule;
    }
    out.box = on_page(b);
    record.box.add(out.box);
  }

  // The baseline runs level through the run's rows: the guide line the forming measured
  // the line by, or its bottom row where that lies outside the line.
  const int32_t top = line.y0, bottom = line.y0 + line.ly - 1;
  int32_t base = h3 + Base;
  if (flagVys == 0 || base < top || base > bottom) base = bottom;
  const int32_t left = line.x0, right = line.x0 + line.lx - 1;
  const PageBox l = on_page(PageBox{left, base, left, base});
  const PageBox r = on_page(PageBox{right, base, right, base});
  record.base_x0 = l.x0;
  record.base_y0 = l.y0;
  record.base_x1 = r.x0;
  record.base_y1 = r.y0;
  PassLineRecord(std::move(record));
}

void record_picture(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  picture_parts.push_back({on_page(PageBox{x0, y0, x1, y1}), int32_t{PageGaps.letter_rows}});
}

void hand_pictures() {
  std::vector<PicturePart> parts = std::move(picture_parts);
  picture_parts.clear();
  // A picture that runs through several strips or bands came in parts: each part joins a
  // picture above it that it overlaps in columns and begins within a letter height of.
  std::sort(parts.begin(), parts.end(),
            [](const PicturePart& a, const PicturePart& b) { return a.box.y0 < b.box.y0; });
  std::vector<PicturePart> pictures;
  for (const PicturePart& part : parts) {
    const PageBox& b = part.box;
    bool joined = false;
    for (PicturePart& p : pictures) {
      if (b.x0 <= p.box.x1 && p.box.x0 <= b.x1 && b.y0 <= p.box.y1 + part.letter + 1) {
        p.box.add(b);
        joined = true;
        break;
      }
    }
    if (!joined) pictures.push_back(part);
  }
  for (const PicturePart& p : pictures) CurrentLines->picture(p.box);
}

void forget_pictures() {
  picture_parts.clear();
}

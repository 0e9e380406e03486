/*
 * Sets text with FreeType and adds its ink to a grey page, noting for each pixel the character
 * with the most ink there. The constructor opens a face at a fixed size, and the other methods do
 * nothing useful until that has worked. draw() and measure() walk the text alike, moving a pen in
 * 1/64 pixel by kerning and advance. draw() changes state held in the FreeType face, so one Font
 * must not be used by two threads at once.
 */
#include "text_render.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace train {

struct Font::Lib {
  FT_Library lib = nullptr;
  Lib() { FT_Init_FreeType(&lib); }
  ~Lib() {
    if (lib) FT_Done_FreeType(lib);
  }
};

// Each failure returns with face_ still null, which is how ok() learns of it. Sizes go to FreeType
// in 1/64 point, so 10.5 points become 672.
Font::Font(const std::string& path, double points, int dpi) : lib_(std::make_shared<Lib>()) {
  if (!lib_->lib) return;
  FT_Face face = nullptr;
  if (FT_New_Face(lib_->lib, path.c_str(), 0, &face) != 0) return;
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(points * 64)), FT_UInt(dpi), FT_UInt(dpi)) !=
      0) {
    FT_Done_Face(face);
    return;
  }
  face_ = face;
  pitch_ = int(face->size->metrics.height >> 6);
  ascent_ = int(face->size->metrics.ascender >> 6);
}

Font::~Font() {
  // The face must go before its library. This body runs before the member lib_ is released, which
  // gives that order.
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

bool Font::has(char32_t cp) const {
  return face_ && FT_Get_Char_Index(static_cast<FT_Face>(face_), FT_ULong(cp)) != 0;
}

int Font::measure(const std::u32string& text) const {
  FT_Face face = static_cast<FT_Face>(face_);
  if (!face) return 0;
  long pen = 0;
  FT_UInt prev = 0;
  for (char32_t cp : text) {
    FT_UInt gi = FT_Get_Char_Index(face, FT_ULong(cp));
    // Glyph 0 stands for a missing character, so there is no kerning at the start of the text or
    // next to a missing glyph.
    if (prev && gi && FT_HAS_KERNING(face)) {
      FT_Vector k;
      FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &k);
      pen += k.x;
    }
    if (FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x;
    prev = gi;
  }
  return int(pen >> 6);
}

bool Font::render_thinned(void* f, unsigned glyph, int load_flags) const {
  FT_Face face = static_cast<FT_Face>(f);
  // Embedded bitmaps are refused because only an outline can be thinned. The advance is left as it
  // was, so thinned text keeps its spacing.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | load_flags) != 0) return false;
  FT_GlyphSlot g = face->glyph;
  if (g->format == FT_GLYPH_FORMAT_OUTLINE &&
      FT_Outline_EmboldenXY(&g->outline, FT_Pos(std::lround(-thin_x_ * 64)),
                            FT_Pos(std::lround(-thin_y_ * 64))) != 0)
    return false;
  return FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) == 0;
}

int Font::draw(GreyPage& page, const std::u32string& text, int x, int baseline) const {
  FT_Face face = static_cast<FT_Face>(face_);
  if (!face) return x;
  long pen = long(x) << 6;  // 26.6 fixed point keeps fractional advances
  FT_UInt prev = 0;
  for (char32_t cp : text) {
    FT_UInt gi = FT_Get_Char_Index(face, FT_ULong(cp));
    if (prev && gi && FT_HAS_KERNING(face)) {
      FT_Vector k;
      FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &k);
      pen += k.x;
    }
    prev = gi;
    PlacedChar pc;
    pc.cp = cp;
    // Taken before pc is appended, so it is the place pc will have. Blanks and glyphs that fail to
    // load are appended too, which keeps chars in step with the text.
    const int index = int(page.chars.size());
    // Sub-pixel pen position: FreeType renders the outline shifted by the fraction.
    FT_Vector shift{pen & 63, 0};
    // Must precede loading, which applies the shift. A pen of 1000 is pixel 15 plus 40/64: the 15
    // goes into ox, the 40 into the outline.
    FT_Set_Transform(face, nullptr, &shift);
    const FT_Int32 hint = hinting_ ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING;
    const bool thin = thin_x_ != 0 || thin_y_ != 0;
    const bool drawn =
        thin ? render_thinned(face, gi, hint) : FT_Load_Glyph(face, gi, FT_LOAD_RENDER | hint) == 0;
    if (drawn) {
      const FT_GlyphSlot g = face->glyph;
      const FT_Bitmap& bm = g->bitmap;
      const int ox = int(pen >> 6) + g->bitmap_left;
      const int oy = baseline - g->bitmap_top;
      for (unsigned r = 0; r < bm.rows; ++r) {
        const int y = oy + int(r);
        if (y < 0 || y >= page.height) continue;
        for (unsigned c = 0; c < bm.width; ++c) {
          const int px = ox + int(c);
          if (px < 0 || px >= page.width) continue;
          const float v = bm.buffer[r * unsigned(bm.pitch) + c] / 255.f;
          if (v <= 0.f) continue;
          const size_t i = size_t(y) * page.width + px;
          page.cover[i] = std::min(1.f, page.cover[i] + v);
          // On equal coverage the earlier character keeps the pixel.
          if (v > page.owner_cover[i]) {
            page.owner_cover[i] = v;
            page.owner[i] = index;
          }
          // Only pixels at least half covered widen the box, so a faint glyph may own pixels and
          // still have an empty box.
          if (v >= 0.5f) {
            if (pc.x1 < pc.x0) {
              pc.x0 = pc.x1 = px;
              pc.y0 = pc.y1 = y;
            } else {
              pc.x0 = std::min(pc.x0, px), pc.x1 = std::max(pc.x1, px);
              pc.y0 = std::min(pc.y0, y), pc.y1 = std::max(pc.y1, y);
            }
          }
        }
      }
      pen += g->advance.x;
    }
    page.chars.push_back(pc);
  }
  // The shift stays with the face until it is reset, and would otherwise reach later loads.
  FT_Set_Transform(face, nullptr, nullptr);
  return int(pen >> 6);
}

}  // namespace train

// Renders lines of training text with FreeType into a grey page, remembering for every
// pixel which character put the most ink there, so that the recogniser's glyph boxes can
// later be matched with the characters they cover.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace train {

// One character placed on the page: its code point and the box of its ink (inclusive,
// page pixels); an empty box (x1 < x0) for a character without ink, such as a blank.
struct PlacedChar {
  char32_t cp = 0;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// A grey page: coverage 0 (paper) .. 1 (ink) per pixel, and the index into chars of the
// character that covers each pixel most, or -1.
struct GreyPage {
  int width = 0, height = 0;
  std::vector<float> cover;
  std::vector<int32_t> owner;
  std::vector<float> owner_cover;  // the coverage the owner put there
  std::vector<PlacedChar> chars;

  GreyPage(int w, int h)
      : width(w),
        height(h),
        cover(size_t(w) * h, 0.f),
        owner(size_t(w) * h, -1),
        owner_cover(size_t(w) * h, 0.f) {}
  float& at(int x, int y) { return cover[size_t(y) * width + x]; }
};

// One font file opened at one size and resolution.
class Font {
 public:
  // Opens path; ok() tells whether it worked.
  Font(const std::string& path, double points, int dpi);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool ok() const { return face_ != nullptr; }
  // Distance between baselines and the ascent above the baseline, in pixels.
  int line_pitch() const { return pitch_; }
  int ascent() const { return ascent_; }
  // Whether the font has a glyph for cp.
  bool has(char32_t cp) const;
  // Draws text with its left end of baseline at (x, baseline) onto page, appending every
  // character to page.chars; returns the x after the last character. Ink outside the page
  // is clipped.
  int draw(GreyPage& page, const std::u32string& text, int x, int baseline) const;
  // Advance width of text in pixels.
  int measure(const std::u32string& text) const;
  // Whether outlines are hinted to the pixel grid (as many typesetters do on screen
  // resolutions) or rendered as drawn.
  void set_hinting(bool on) { hinting_ = on; }
  // Outlines made thinner before they are rendered: horizontal strokes by y pixels,
  // vertical ones by x (negative values thicken), as a face printed light loses its
  // hairlines first. 0, 0 = as drawn.
  void set_thinning(double x, double y) { thin_x_ = x, thin_y_ = y; }

 private:
  struct Lib;
  // Loads glyph with load_flags, thins its outline and renders it into the glyph slot.
  bool render_thinned(void* face, unsigned glyph, int load_flags) const;

  std::shared_ptr<Lib> lib_;
  void* face_ = nullptr;  // FT_Face
  int pitch_ = 0, ascent_ = 0;
  bool hinting_ = false;
  double thin_x_ = 0, thin_y_ = 0;
};

}  // namespace train

#include "training_page.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace train {

namespace {

// The families the shipped trees are trained on.
const char* const kShipped[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    "/usr/share/fonts/truetype/paratype/PTF55F.ttf",  // PT Serif
    "/usr/share/fonts/truetype/paratype/PTS55F.ttf",  // PT Sans
    "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf",
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
};

}  // namespace

std::vector<std::string> default_font_files(bool wide) {
  // Those and every other family of Debian's font packages with the letters of both
  // languages, in its regular weight and, where the family has them, a light, narrow or
  // caption cut. Left out whole, for bench/accuracy/make_validation.py to measure on:
  // Computer Modern Unicode (fonts-cmu), Old Standard, Charis SIL and Open Sans.
  static const char* const kWide[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf",
      "/usr/share/fonts/truetype/paratype/PTZ55F.ttf",  // PT Serif Caption
      "/usr/share/fonts/truetype/paratype/PTN57F.ttf",  // PT Sans Narrow
      "/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Regular.otf",
      "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf",
      "/usr/share/fonts/opentype/urw-base35/P052-Roman.otf",
      "/usr/share/fonts/opentype/urw-base35/URWBookman-Light.otf",
      "/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf",
      "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf",
      "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf",
      "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf",
      "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Light.ttf",
      "/usr/share/fonts/fonts-go/Go-Regular.ttf",
      "/usr/share/fonts/truetype/gentium/Gentium-R.ttf",
      "/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf",
      "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",
  };
  std::vector<const char*> files(std::begin(kShipped), std::end(kShipped));
  if (wide) files.insert(files.end(), std::begin(kWide), std::end(kWide));
  return std::vector<std::string>(files.begin(), files.end());
}

std::vector<std::string> many_fonts(Language lang, int shipped_weight) {
  // Each face with the number of times it is listed: a page's face is drawn from the list
  // alike, so a face listed twice sets twice the pages. The thin-stroked and high-contrast
  // cuts (light and thin weights, display cuts, old-style serifs) weigh most; the families
  // of the shipped trees are listed shipped_weight times each before them.
  struct Weighted {
    const char* path;
    int weight;
  };
  static const Weighted kMany[] = {
      // Regular cuts of other families.
      {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", 1},
      {"/usr/share/fonts/truetype/paratype/PTZ55F.ttf", 1},  // PT Serif Caption
      {"/usr/share/fonts/truetype/paratype/PTN57F.ttf", 1},  // PT Sans Narrow
      {"/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Regular.otf", 1},
      {"/usr/share/fonts/opentype/urw-base35/P052-Roman.otf", 1},
      {"/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf", 1},
      {"/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf", 1},
      {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 1},
      {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", 1},
      {"/usr/share/fonts/fonts-go/Go-Regular.ttf", 1},
      {"/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf", 1},
      {"/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf", 1},
      {"/usr/share/fonts/truetype/vollkorn/Vollkorn-Regular.ttf", 1},
      {"/usr/share/fonts/opentype/roboto/slab/RobotoSlab-Regular.otf", 1},
      {"/usr/share/fonts/opentype/inter/Inter-Regular.otf", 1},
      {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf", 1},
      {"/usr/share/fonts/truetype/doulos/DoulosSIL-Regular.ttf", 1},
      {"/usr/share/fonts/opentype/play/Play-Regular.otf", 1},
      {"/usr/share/fonts/truetype/manrope/Manrope-Regular.ttf", 1},
      {"/usr/share/fonts/truetype/noto/NotoSans-Condensed.ttf", 1},
      {"/usr/share/fonts/truetype/noto/NotoSerif-Condensed.ttf", 1},
      // High contrast: display cuts and old-style serifs.
      {"/usr/share/fonts/truetype/noto/NotoSerifDisplay-Regular.ttf", 3},
      {"/usr/share/fonts/truetype/noto/NotoSerifDisplay-Light.ttf", 3},
      {"/usr/share/fonts/truetype/noto/NotoSerifDisplay-ExtraLight.ttf", 2},
      {"/usr/share/fonts/truetype/noto/NotoSerifDisplay-SemiCondensed.ttf", 1},
      {"/usr/share/fonts/truetype/noto/NotoSerifDisplay-SemiCondensedLight.ttf", 1},
      {"/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", 2},
      {"/usr/share/fonts/opentype/ebgaramond/EBGaramond08-Regular.otf", 1},
      // Light and thin weights.
      {"/usr/share/fonts/truetype/noto/NotoSerif-Light.ttf", 3},
      {"/usr/share/fonts/truetype/noto/NotoSerif-ExtraLight.ttf", 2},
      {"/usr/share/fonts/truetype/noto/NotoSerif-SemiCondensedLight.ttf", 1},
      {"/usr/share/fonts/truetype/noto/NotoSerif-Thin.ttf", 1},
      {"/usr/share/fonts/truetype/noto/NotoSans-Light.ttf", 1},
      {"/usr/share/fonts/truetype/noto/NotoSans-ExtraLight.ttf", 1},
      {"/usr/share/fonts/truetype/noto/NotoSansDisplay-Light.ttf", 1},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf", 1},
      {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Light.ttf", 1},
      {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Thin.ttf", 1},
      {"/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Light.ttf", 1},
      {"/usr/share/fonts/opentype/roboto/slab/RobotoSlab-Light.otf", 1},
      {"/usr/share/fonts/opentype/inter/Inter-Light.otf", 1},
      {"/usr/share/fonts/opentype/inter/Inter-ExtraLight.otf", 1},
      {"/usr/share/fonts/truetype/manrope/Manrope-Light.ttf", 1},
      {"/usr/share/fonts/opentype/jura/Jura-Light.otf", 1},
      {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Light.ttf", 1},
  };
  std::vector<std::string> files;
  for (const char* f : kShipped)
    for (int k = 0; k < shipped_weight; ++k) files.push_back(f);
  for (const Weighted& w : kMany)
    for (int k = 0; k < w.weight; ++k) files.push_back(w.path);
  return complete_fonts(lang, files);
}

std::vector<std::string> held_out_fonts(Language lang) {
  // Whole families, none of them in default_fonts nor many_fonts: a light and a thin sans,
  // two old-style serifs with a display cut, the Century Schoolbook designs, Bookman Light.
  static const char* const kHeldOut[] = {
      "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf",
      "/usr/share/fonts/opentype/linux-libertine/LinLibertine_DR.otf",  // Libertine Display
      "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf",
      "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf",
      "/usr/share/fonts/truetype/uralic/schou___.ttf",  // Schoolbook Uralic
      "/usr/share/fonts/opentype/urw-base35/URWBookman-Light.otf",
      "/usr/share/fonts/truetype/gentium/Gentium-R.ttf",
      "/usr/share/fonts/truetype/gentiumplus/GentiumBookPlus-Regular.ttf",
      "/usr/share/fonts/truetype/lato/Lato-Regular.ttf",
      "/usr/share/fonts/truetype/lato/Lato-Light.ttf",
      "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
      "/usr/share/fonts/opentype/cantarell/Cantarell-Light.otf",
      "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",
  };
  return complete_fonts(lang, std::vector<std::string>(std::begin(kHeldOut), std::end(kHeldOut)));
}

std::vector<std::string> default_fonts(Language lang, bool wide) {
  return complete_fonts(lang, default_font_files(wide));
}

std::vector<std::string> missing_fonts(const std::vector<std::string>& files) {
  std::vector<std::string> out;
  for (const std::string& f : files)
    if (!std::filesystem::is_regular_file(f)) out.push_back(f);
  return out;
}

std::vector<std::string> complete_fonts(Language lang, const std::vector<std::string>& files) {
  std::vector<std::string> out;
  for (const std::string& f : files) {
    if (!std::filesystem::exists(f)) continue;
    Font font(f, 10, 300);
    // Every character of the language's table must be in the font.
    bool complete = font.ok();
    for (const LabelRow& r : label_table(lang))
      if (complete && r.then.empty() && !font.has(r.cp)) complete = false;
    if (complete) out.push_back(f);
  }
  return out;
}

PageStyle random_style(const std::vector<std::string>& fonts, std::mt19937& rng,
                       double rough_share) {
  RoughStyle rough;
  rough.share = rough_share;
  return random_style(fonts, rng, rough);
}

PageStyle random_style(const std::vector<std::string>& fonts, std::mt19937& rng,
                       const RoughStyle& rough) {
  std::uniform_int_distribution<size_t> pick(0, fonts.size() - 1);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  PageStyle s;
  s.font_path = fonts[pick(rng)];
  if (rough.share > 0 && u(rng) < rough.share) {
    // A rough scan at a body size: blurred in the paper's units, grey noise, a slight
    // rotation, then the threshold; hairlines break and neighbours touch.
    const double sizes[] = {9, 10, 11, 12, 13, 14};
    s.points = sizes[size_t(u(rng) * 6) % 6];
    s.dpi = u(rng) < 0.5 ? 200 : 300;
    s.kind = "rough";
    Degradation& d = s.degradation;
    d.blur_sigma = (0.7 + 0.8 * u(rng)) * s.dpi / 300.0;
    d.grey_noise = 0.02 + 0.08 * u(rng);
    d.skew_degrees = u(rng) - 0.5;
    d.threshold = 0.42 + 0.16 * u(rng);
    s.hinting = u(rng) < 0.5;
    // Further draws only when asked for, so that the pages of the plain rough style stay
    // the same.
    if (!rough.extra_fonts.empty()) {
      const size_t n = fonts.size() + rough.extra_fonts.size();
      const size_t k = size_t(u(rng) * double(n)) % n;
      s.font_path = k < fonts.size() ? fonts[k] : rough.extra_fonts[k - fonts.size()];
    }
    if (rough.hairline > 0 && u(rng) < rough.hairline) {
      s.kind = "hairline";
      const double em = s.points * s.dpi / 72.0;
      s.thin_y = (0.015 + 0.02 * u(rng)) * em;
      s.thin_x = 0.3 * u(rng) * s.thin_y;
      d.blur_sigma = (0.9 + 0.4 * u(rng)) * s.dpi / 300.0;
      d.grey_noise = 0.02 + 0.04 * u(rng);
      d.threshold = 0.46 + 0.08 * u(rng);
    }
    return s;
  }
  const double sizes[] = {8, 9, 10, 10, 11, 12, 12, 14, 16};
  s.points = sizes[size_t(u(rng) * 9) % 9];
  const int dpis[] = {200, 300, 300, 300, 400};
  s.dpi = dpis[size_t(u(rng) * 5) % 5];
  Degradation& d = s.degradation;
  d.threshold = 0.45 + 0.1 * u(rng);
  const double kind = u(rng);
  if (kind < 0.35) {
    s.kind = "clean";
  } else if (kind < 0.6) {
    s.kind = "noise";
    // Grey noise mostly roughens the edges; specks of paper noise stay rare.
    d.grey_noise = 0.05 + 0.1 * u(rng);
    d.specks = 0.0004 * u(rng);
  } else if (kind < 0.7) {
    s.kind = "thick";
    d.threshold = 0.25 + 0.1 * u(rng);
  } else if (kind < 0.8) {
    s.kind = "thin";
    d.threshold = 0.62 + 0.1 * u(rng);
  } else if (kind < 0.9) {
    s.kind = "blur";
    d.blur_sigma = 0.6 + 0.8 * u(rng);
  } else {
    s.kind = "skew";
    d.skew_degrees = (u(rng) - 0.5) * 1.6;
  }
  if (s.kind != "skew" && u(rng) < 0.15) d.skew_degrees = (u(rng) - 0.5) * 0.8;
  s.hinting = u(rng) < 0.5;
  // Further draws only when asked for, so that the other pages stay the same.
  if (rough.light > 0 && u(rng) < rough.light) {
    // A clean page at a body size, its outlines thinned: thin stems and hairlines, arches
    // and bars that break here and there, at the resolutions where they break most.
    const double light_sizes[] = {9, 10, 11, 12, 13, 14};
    s.points = light_sizes[size_t(u(rng) * 6) % 6];
    s.dpi = u(rng) < 0.5 ? 200 : 300;
    s.kind = "light";
    const double em = s.points * s.dpi / 72.0;
    s.thin_y = (0.005 + 0.02 * u(rng)) * em;
    s.thin_x = 0.3 * u(rng) * s.thin_y;
    d = Degradation{};
    d.threshold = 0.45 + 0.1 * u(rng);
  }
  return s;
}

namespace {

// The text as a typesetter that joins f with i, l and f would set it, where the font has
// those ligatures (mostly, not always: not every typesetter does).
std::u32string ligatures(const Font& font, const std::u32string& text, std::mt19937& rng) {
  if (rng() % 4 == 0) return text;
  std::u32string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'f' && i + 1 < text.size()) {
      const char32_t next = text[i + 1];
      const char32_t lig = next == U'i'   ? U'\uFB01'
                           : next == U'l' ? U'\uFB02'
                           : next == U'f' ? U'\uFB00'
                                          : 0;
      if (lig && font.has(lig)) {
        out.push_back(lig);
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

bool make_page(const PageStyle& style, const TextSource& text, int width, int max_rows,
               std::mt19937& rng, TrainingPage& page) {
  Font font(style.font_path, style.points, style.dpi);
  if (!font.ok() || !text.ok()) return false;
  font.set_hinting(style.hinting);
  font.set_thinning(style.thin_x, style.thin_y);
  const int pitch = std::max(1, font.line_pitch());
  const int ascent = font.ascent();
  std::uniform_int_distribution<int> margin(16, 64);
  const int left = margin(rng);
  const int top = 6 + margin(rng) / 8;
  GreyPage grey(width, max_rows);
  // A line of text as long as the page is wide: characters are added word by word.
  const int usable = width - left - 16;
  int baseline = top + ascent;
  const int bottom_room = pitch - ascent + 6;
  page.lines.clear();
  while (baseline + bottom_room < max_rows) {
    std::u32string line = text.line(rng, 8);
    for (;;) {
      std::u32string longer = line + U" " + text.line(rng, 4);
      if (font.measure(longer) > usable) break;
      line = longer;
    }
    while (!line.empty() && font.measure(line) > usable) line.pop_back();
    font.draw(grey, ligatures(font, line, rng), left, baseline);
    page.lines.push_back(line);
    // Spaces between the lines vary a little, as leading does.
    baseline += pitch + int(rng() % 3);
  }
  if (page.lines.empty()) return false;
  page.bitmap = degrade(grey, style.degradation, rng);
  page.chars = grey.chars;
  return true;
}

}  // namespace train

// One training page: a few lines of text in one font, size and resolution, rendered and
// degraded, small enough to be one band of the recognition.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "degrade.h"
#include "training_text.h"

namespace train {

struct PageStyle {
  std::string font_path;
  double points = 10;
  int dpi = 300;
  Degradation degradation;
  std::string kind = "clean";  // name of the degradation, for the figures
  bool hinting = false;
  // Outlines thinned before rendering, horizontal strokes by thin_y pixels and vertical ones
  // by thin_x (Font::set_thinning).
  double thin_x = 0, thin_y = 0;
};

struct TrainingPage {
  Bitmap bitmap;
  std::vector<PlacedChar> chars;
  std::vector<std::u32string> lines;  // the text of each line, top to bottom
};

// Renders lines of text from `text` in `style` into a page of at most max_rows rows and
// about `width` pixels; false when the font cannot be used.
bool make_page(const PageStyle& style, const TextSource& text, int width, int max_rows,
               std::mt19937& rng, TrainingPage& page);

// A page style drawn at random from fonts, sizes, resolutions and degradations; a share
// rough_share of the pages are rough scans at body sizes, 200 and 300 dpi.
PageStyle random_style(const std::vector<std::string>& fonts, std::mt19937& rng,
                       double rough_share = 0);

// What the rough scans among random pages are like.
struct RoughStyle {
  double share = 0;  // share of the pages that are rough scans
  // Share of the rough scans whose outlines are thinned before rendering (thin_y a few
  // hundredths of the em, thin_x up to a third of it) and that are blurred and thresholded
  // as a fuzzy scan at half ink is: the hairlines vanish, n and u fall into two stems.
  double hairline = 0;
  // Faces a rough scan may be set in besides fonts (drawn from both lists alike); empty:
  // fonts only.
  std::vector<std::string> extra_fonts;
  // Share of the other pages that are instead clean pages at body sizes, 200 and 300 dpi,
  // their outlines thinned (thin_y up to a fortieth of the em, thin_x up to a third of it):
  // a light print, its hairlines thin or broken without the blur of a rough scan.
  double light = 0;
};

// random_style with rough scans as rough describes them; with only rough.share set, the
// very styles of random_style(fonts, rng, rough.share).
PageStyle random_style(const std::vector<std::string>& fonts, std::mt19937& rng,
                       const RoughStyle& rough);

// The fonts a language trains on by default: the Debian fonts found on this machine with
// every character of the language; wide adds every other family of Debian's font packages
// but the ones the validation set is made of.
std::vector<std::string> default_fonts(Language lang, bool wide = false);
// The files default_fonts looks for, found or not.
std::vector<std::string> default_font_files(bool wide = false);
// Those of files that are not there.
std::vector<std::string> missing_fonts(const std::vector<std::string>& files);

// Many more families than default_fonts(lang, true), most of them more than once (a face
// listed twice sets twice the pages): the families of the shipped trees, the regular cuts of
// other families, and above all thin-stroked and high-contrast ones (light and thin weights,
// display cuts). None of them is of held_out_fonts nor of the validation set's families.
// The shipped trees' families are listed shipped_weight times each.
std::vector<std::string> many_fonts(Language lang, int shipped_weight = 3);

// A fixed set of whole families that many_fonts and the shipped trees' default_fonts do not
// hold (some are among the --wide-fonts ones), for reading the trees of those trainings on
// faces none of them has seen.
std::vector<std::string> held_out_fonts(Language lang);

// Those of files that exist and have every character of the language.
std::vector<std::string> complete_fonts(Language lang, const std::vector<std::string>& files);

}  // namespace train

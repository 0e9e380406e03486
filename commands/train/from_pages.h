// Training glyphs from scanned pages and their transcriptions: the page read as the batch
// command reads it, cut by the recogniser's own segmentation into glyph boxes, its lines
// matched with the transcription's lines and each line's boxes with its characters by an
// alignment guided by what a present tree reads in them.
#pragma once

#include <string>
#include <vector>

#include "core_run.h"
#include "degrade.h"
#include "glyph_match.h"
#include "labels.h"

namespace train {

// A page image and the file of its transcription (UTF-8, one line of text a line).
struct ScannedPage {
  std::string image, text;
};

// The pages named by args: PAGE TEXT pairs, or folders, each of whose images (.png, .pcx,
// .tif, .tiff, .pbm, .pgm, .ppm, .pnm) pairs with PAGE.gt.txt or PAGE.txt beside it. False
// with the reason in error: an odd number of names, a missing file, an image without a
// transcription.
bool scanned_pages(const std::vector<std::string>& args, std::vector<ScannedPage>& pages,
                   std::string& error);

// Reads the image at path as the batch command hands it to the recognition: any image kind
// it reads, reduced to one bit as it reduces it. False with its message in error.
bool load_page(const std::string& path, Bitmap& page, std::string& error);

// The page scaled by factor in each direction (a pixel is ink where most of the area it
// stands for is): the same print as a scan at another resolution would show it.
Bitmap scale_page(const Bitmap& page, double factor);

// The page with its strokes one pixel bolder (pixels 1: a pixel is ink where any of the 2x2
// square ending at it is) or thinner (pixels -1: where all of it is); as it is for 0. The
// same print as a darker or lighter scan would show it.
Bitmap change_strokes(const Bitmap& page, int pixels);

// The non-blank lines of a transcription, trailing blanks dropped. False when the file
// cannot be read or is not UTF-8.
bool read_transcription(const std::string& path, std::vector<std::u32string>& lines,
                        std::string& error);

// A piece of a page no higher than the recognition's band, its glyph boxes and what each
// should emit (`usable` false for a box left out).
struct PageStrip {
  Bitmap bitmap;
  std::vector<GlyphBox> boxes;
  std::vector<Target> targets;
};

// How a page was matched with its transcription.
struct PageMatch {
  size_t boxes = 0;              // glyph boxes on the page's lines
  size_t placed = 0;             // boxes given a character (or a part of one)
  size_t left_out = 0;           // boxes the alignment could not place with confidence
  int lines = 0;                 // the page's lines
  int lines_left_out = 0;        // page lines no transcription line matched
  int text_lines_unmatched = 0;  // transcription lines no page line matched
};

// Cuts the page into strips, finds their glyph boxes, and matches them with text: the
// page's lines with the transcription's in order, the boxes of a matched line with its
// characters. guide_tree is the tree file whose reading of each box guides the alignment;
// a box is placed where its reading agrees with the character, or where a single box
// stands between agreeing neighbours for a single character.
std::vector<PageStrip> match_scanned_page(Bitmap& page, const std::vector<std::u32string>& text,
                                          Language lang, const std::string& guide_tree,
                                          PageMatch& match);

}  // namespace train

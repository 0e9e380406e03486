// A whole training: pages rendered and read by the recogniser's own segmentation, glyphs
// matched with their characters and measured by every candidate test, a tree grown over
// them and written as a tree file, with the figures of the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "experiments/dag_grower.h"
#include "from_pages.h"
#include "grower.h"
#include "labels.h"

namespace train {

struct TrainOptions {
  Language lang = Language::kEnglish;
  std::string output;              // the tree file written
  std::vector<std::string> fonts;  // empty: default_fonts(lang, wide_fonts)
  bool wide_fonts = false;
  bool many_fonts = false;  // with no fonts: many_fonts(lang) instead of default_fonts
  int shipped_weight = 3;   // many_fonts: times each family of the shipped trees is listed
  std::string word_list;    // empty: default_word_list(lang)
  std::u32string alphabet;  // non-empty: the training text uses only these
  int pages = 400;          // training pages
  int heldout_every = 10;   // every n-th page is held out for measuring
  uint32_t seed = 1;
  int width = 1800;           // page width in pixels
  std::vector<double> sizes;  // empty: random_style's sizes
  std::vector<int> dpis;      // empty: random_style's resolutions
  bool clean_only = false;
  bool more_windows = false;  // Catalogue(true): more local windows to test
  double rough_share = 0;     // share of the pages that are rough scans (random_style)
  double hairline_share = 0;  // share of those that lose their thin strokes (RoughStyle)
  double light_share = 0;     // share of the other pages set light (RoughStyle::light)
  // Faces the rough scans (training and pruning) may be set in besides the page fonts.
  std::vector<std::string> rough_fonts;
  GrowOptions grow;
  // graph.width > 0: the main tree is grown as a graph of at most that many nodes a level
  // (experiments/dag_grower.h) instead of a tree.
  GraphOptions graph{0, 2};
  // Pages rendered after the training pages for pruning: with some, the tree is grown to
  // overgrow times the tests the node table holds and pruned back to them by its errors
  // on these pages and the training pages together.
  int prune_pages = 0;
  double overgrow = 3;
  int prune_weight = 16;  // what an error on a pruning glyph costs against a training one
  // The pruning pages are set in every family of Debian's font packages but the validation
  // set's (default_fonts(lang, true)), so that the tests kept are those that hold on faces
  // the tree is not grown on; and this share of them are rough scans.
  bool prune_wide_fonts = false;
  double prune_rough_share = 0;
  double prune_hairline_share = 0;  // hairline_share of the pruning pages' rough scans
  double prune_light_share = 0;     // light_share of the pruning pages
  // Glyphs weighted by how often prose has their class against how often the training text
  // has it, (prose share / training share) to the power prose_power within
  // [1 / prose_limit, prose_limit]: in the growth's gain and leaves (prose_in_growth) and in
  // the pruning's error count (prose_in_pruning). 0: every glyph weighs the same.
  double prose_power = 0;
  double prose_limit = 8;
  bool prose_in_growth = true, prose_in_pruning = true;
  int reject_tests = 6;  // tests below the reject node
  int check_pages = 20;  // held-out pages read back by a whole recognition
  // Pages set in the families of Debian's font packages the tree is not trained on (nor the
  // validation set's), half of them rough scans, read back by a whole recognition: how the
  // tree does on faces it has never seen, for choosing among trainings.
  int unseen_pages = 0;
  // The unseen pages are set in held_out_fonts(lang) (always so with many_fonts) rather than
  // in the --wide-fonts families not trained on.
  bool held_out_unseen = false;
  bool list_fonts = false;    // print the faces trained on and the unseen pages' faces, and stop
  bool score_only = false;    // no training: the tree in output read on the unseen pages
  bool prose_text = false;    // the training and pruning text closer to prose (training_text.h)
  bool unseen_prose = false;  // so is the unseen pages' text
  size_t noise_keep_one_in = 10;  // one box of pure noise in this many is trained on
  // Scanned pages with their transcriptions, trained on beside the rendered pages: each of
  // their glyphs counts page_weight times. guide_tree: the tree file whose reading guides
  // their alignment with the text (empty: the language's shipped tree).
  std::vector<ScannedPage> scanned;
  int page_weight = 6;
  // Each scanned page is trained on also scaled by these factors, as scans of it at other
  // resolutions: two pages of a book then teach its face at other sizes too.
  std::vector<double> page_scales = {1.0, 0.67, 0.83, 1.2, 1.5};
  // ... and with its strokes made bolder or thinner by these many pixels (0: as scanned),
  // at each of those scales: the face as darker and lighter scans print it.
  std::vector<int> page_strokes = {0};
  std::string guide_tree;
  // Alignments of the scanned pages: after the first, each is guided by the tree the one
  // before it trained, which reads the pages' own face better than any other.
  int align_passes = 2;
  // A default face or the word list missing is an error, not a note.
  bool strict = false;
};

struct TrainFigures {
  size_t samples = 0, heldout = 0, rejected = 0, dropped = 0;
  int classes = 0, nodes = 0, tests = 0;
  double train_error = 0, heldout_error = 0;              // glyph classification, fractions
  size_t check_chars = 0, check_edits = 0;                // the whole-recognition read-back
  size_t check_edits_no_space = 0;                        // the same with every blank taken out
  size_t unseen_chars = 0, unseen_edits = 0;              // the pages in unseen faces
  size_t unseen_rough_chars = 0, unseen_rough_edits = 0;  // their rough half
  std::vector<std::string> confusions;                    // the commonest held-out errors
  // Per class, commonest held-out errors first: its share of the training glyphs, of prose
  // and of the held-out errors, and its held-out error rate.
  std::vector<std::string> error_shares;
  // The held-out glyph error with each class weighted by its share of prose (classes prose
  // has), a fraction.
  double prose_heldout_error = 0;
  // The scanned pages: their glyph boxes, those placed and left out, their lines left out
  // (no transcription line matched them) and transcription lines no page line matched.
  size_t scanned_boxes = 0, scanned_placed = 0, scanned_left_out = 0;
  int scanned_lines = 0, scanned_lines_left_out = 0, text_lines_unmatched = 0;
};

// Trains and writes opt.output; returns false (with a message on stderr) when nothing
// could be trained or the file not written.
bool run_training(const TrainOptions& opt, TrainFigures& figures);

// Prints the figures.
void print_figures(std::FILE* out, const TrainFigures& f);

}  // namespace train

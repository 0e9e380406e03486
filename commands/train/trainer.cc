/*
 * Trains a glyph-recognition tree and writes it to opt.output, then measures how well it reads.
 * Boxes found on rendered pages, and on scanned pages aligned with their transcriptions, become
 * Glyph records. Their emitted sequences are numbered as classes, and measure turns their shapes
 * into a table of levels for growing and pruning. The tree file must be in place before pages are
 * read back, because that reading goes through the file and not through the tree in memory. With
 * several alignment passes run_training calls itself, each pass leaving the tree that guides the
 * next.
 */
#include "trainer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "candidate_tests.h"
#include "core_run.h"
#include "cp866.h"
#include "glyph_match.h"
#include "packages.h"
#include "prose_frequencies.h"
#include "training_page.h"
#include "training_text.h"
#include "trees.h"
#include "trr_file.h"

namespace train {
namespace {

// One box with what the tree should answer for it. The sample sets hold pointers to these records,
// so the vectors that own them must not grow or move once the sets are built.
struct Glyph {
  GlyphLists lists;
  // The sequence to emit, which also identifies the class: empty for noise, one entry for a
  // character, several for a box that holds characters run together.
  ClassEmits emits;
  // From a page kept out of the training set. Scanned glyphs leave this and prune false, so they
  // can only be trained on.
  bool heldout = false;
  bool prune = false;  // from a pruning page
  int copies = 1;      // the times it is trained on (a scanned glyph's weight)
};

// Levels of every candidate for the glyphs, candidate by candidate, on several threads
// (the procedures only read the lists). A glyph listed several times in a row is measured
// once and its levels copied.
Samples measure(const Catalogue& cat, const std::vector<const Glyph*>& glyphs, int threads) {
  Samples s;
  s.count = glyphs.size();
  const size_t nc = cat.candidates().size();
  // Levels are stored candidate by candidate: with 100 glyphs, candidate 2 of glyph 7 is at 2 *
  // 100 + 7 = 207.
  s.levels.assign(nc * s.count, 0);
  // The classes stay 0 here; the caller fills them in, because only it knows the numbering.
  s.cls.assign(s.count, 0);
  // Worker t takes glyphs t, t + step, t + 2 * step and so on. No two workers write the same
  // element and each has its own row, so no lock is needed.
  auto work = [&](size_t t, size_t step) {
    std::vector<uint8_t> row(nc);
    for (size_t i = t; i < s.count; i += step) {
      // A repeat may fall to another worker than its original, whose levels may not be ready yet,
      // so it is left for the pass after the join.
      if (i > 0 && glyphs[i] == glyphs[i - 1]) continue;
      cat.levels(glyphs[i]->lists, row.data());
      for (size_t c = 0; c < nc; ++c) s.levels[c * s.count + i] = row[c];
    }
  };
  // A thread count of zero or less still gives one worker, which is the calling thread itself.
  const size_t n = size_t(std::max(1, threads));
  std::vector<std::thread> pool;
  for (size_t t = 1; t < n; ++t) pool.emplace_back(work, t, n);
  work(0, n);
  for (auto& th : pool) th.join();
  // Must run after the join and in ascending order: for a run of equal pointers at 4, 5 and 6, 5
  // copies from 4 and then 6 from the finished 5.
  for (size_t i = 1; i < s.count; ++i)
    if (glyphs[i] == glyphs[i - 1])
      for (size_t c = 0; c < nc; ++c) s.levels[c * s.count + i] = s.levels[c * s.count + i - 1];
  return s;
}

// The share of samples, from 0 to 1, whose class the tree gets wrong; an empty set counts as 0
// rather than dividing by zero.
double error_rate(const GrownTree& tree, const Samples& s) {
  if (s.count == 0) return 0;
  size_t wrong = 0;
  for (size_t i = 0; i < s.count; ++i)
    if (classify(tree, s, i) != s.cls[i]) ++wrong;
  return double(wrong) / double(s.count);
}

// A page's text as it was set and as the recognition reads it with the tree file tree_path,
// runs of blanks collapsed.
struct ReadBack {
  std::string want, got;
};
// Lines are joined with a blank and both sides collapsed, so a different line break or a wider gap
// is no error. CP866 uses one byte a character, so sizes and edit distances of the results count
// characters.
ReadBack read_back(TrainingPage& page, Language lang, const std::string& tree_path) {
  std::u32string all;
  for (const std::u32string& l : page.lines) all += l + U" ";
  return {collapse_space(encode_cp866(all)),
          collapse_space(recognise_page(page.bitmap, lang, tree_path))};
}

// The faces of the unseen pages: the fixed held-out families, or the --wide-fonts families,
// but any face trained on (fonts, the rough scans' fonts).
std::vector<std::string> unseen_fonts(const TrainOptions& opt,
                                      const std::vector<std::string>& fonts) {
  std::vector<std::string> unseen;
  // Training on many fonts also switches to the held-out families, as does asking for them
  // outright.
  const bool held = opt.held_out_unseen || opt.many_fonts;
  for (const std::string& f : held ? held_out_fonts(opt.lang) : default_fonts(opt.lang, true))
    if (std::find(fonts.begin(), fonts.end(), f) == fonts.end() &&
        std::find(opt.rough_fonts.begin(), opt.rough_fonts.end(), f) == opt.rough_fonts.end())
      unseen.push_back(f);
  return unseen;
}

// Reads opt.unseen_pages pages set in the faces of Debian's font packages that are not among
// fonts (nor the validation set's) with the tree in opt.output, into fig.
void read_unseen(const TrainOptions& opt, const std::vector<std::string>& fonts,
                 const TextSource& text, TrainFigures& fig) {
  // Adds to fig and does not reset it. The tree must already be at opt.output, either just written
  // or, with score_only, from an earlier run.
  if (opt.unseen_pages <= 0) return;
  const char* lang_name = opt.lang == Language::kEnglish ? "eng" : "rus";
  const std::vector<std::string> unseen = unseen_fonts(opt, fonts);
  std::fprintf(stderr, "kelvadra-train %s: reading %d pages in %zu faces not trained on\n",
               lang_name, opt.unseen_pages, unseen.size());
  for (int p = 0; !unseen.empty() && p < opt.unseen_pages; ++p) {
    std::mt19937 rng(0x5eed0000u + uint32_t(p));  // the same pages for every training
    // Even pages are clean and odd pages rough, so the two kinds can be reported apart. With 10
    // pages, 1, 3, 5, 7 and 9 are the rough ones.
    const PageStyle style = random_style(unseen, rng, p % 2 ? 1.0 : 0.0);
    TrainingPage page;
    // A page that cannot be made is skipped and not replaced, so fewer than unseen_pages may be
    // read.
    if (!make_page(style, text, opt.width, max_page_rows(), rng, page)) continue;
    const ReadBack r = read_back(page, opt.lang, opt.output);
    const size_t edits = edit_distance(r.want, r.got);
    fig.unseen_chars += r.want.size();
    fig.unseen_edits += edits;
    // The rough figures are a part of the totals above; print_figures gets the clean ones by
    // subtraction.
    if (p % 2) {
      fig.unseen_rough_chars += r.want.size();
      fig.unseen_rough_edits += edits;
    }
  }
}

// A file made in the folder of path, for writing the tree before it is renamed to path;
// empty with the reason in error when the folder takes no file.
std::string temporary_beside(const std::string& path, std::string& error) {
  const std::filesystem::path p(path);
  // A bare file name has an empty parent path, so "eng.trr" becomes "./.eng.trr.XXXXXX". Staying
  // in the target's folder keeps the later rename within one file system, where it replaces the
  // target in one step.
  const std::filesystem::path dir = p.parent_path().empty() ? "." : p.parent_path();
  std::string name = (dir / ("." + p.filename().string() + ".XXXXXX")).string();
  // mkstemp writes the chosen name over the X's in place. The file then exists, and removing or
  // renaming it is up to the caller.
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return {};
  }
  // The mode a new file gets, not mkstemp's private one.
  const mode_t mask = umask(0);
  // umask returns the old mask only when a new one is set, so it is set to 0 and put straight
  // back. With a mask of 022 the file gets 0666 & ~022 = 0644 instead of 0600.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  return name;
}

// Whether everything the training reads is there and its output can be written, with
// each missing input named (and the package that provides it) on stderr. The default
// faces not found are listed; with strict they are an error.
bool check_inputs(const TrainOptions& opt) {
  bool ok = true;
  // Records the failure without returning, so one run names each missing input instead of stopping
  // at the first.
  auto missing = [&](const char* what, const std::string& file) {
    std::fprintf(stderr, "kelvadra-train: %s not found: %s\n", what, with_package(file).c_str());
    ok = false;
  };
  for (const std::string& f : missing_fonts(opt.fonts)) missing("font file", f);
  for (const std::string& f : missing_fonts(opt.rough_fonts)) missing("font file", f);
  // Only the default set is checked here: fonts named by the user were checked above, and
  // many_fonts does not use the defaults.
  if (opt.fonts.empty() && !opt.many_fonts) {
    const std::vector<std::string> absent = missing_fonts(default_font_files(opt.wide_fonts));
    for (const std::string& f : absent)
      std::fprintf(stderr, "kelvadra-train: %s face not found: %s\n",
                   opt.strict ? "error:" : "note: left out, default", with_package(f).c_str());
    if (opt.strict && !absent.empty()) ok = false;
  }
  // A given alphabet replaces the word list, so no word list is required then.
  if (opt.alphabet.empty()) {
    const std::string words = opt.word_list.empty() ? default_word_list(opt.lang) : opt.word_list;
    if (!std::filesystem::is_regular_file(words)) missing("word list", words);
  }
  // Listing fonts and scoring write no tree. Otherwise a file is really created and removed, so an
  // unwritable folder is found before the long work and not after it.
  if (!opt.list_fonts && !opt.score_only) {
    std::string error;
    const std::string probe = temporary_beside(opt.output, error);
    if (probe.empty()) {
      std::fprintf(stderr, "kelvadra-train: cannot write %s: %s\n", opt.output.c_str(),
                   error.c_str());
      ok = false;
    } else {
      std::remove(probe.c_str());
    }
  }
  return ok;
}

// The tree that guides the alignment of scanned pages with their text: opt.guide_tree, or
// the language's tree where kelvadra-ocr finds it; empty when there is none.
std::string guide_tree(const TrainOptions& opt) {
  // An explicit choice is returned unchecked; add_scanned_pages tests that the file exists.
  if (!opt.guide_tree.empty()) return opt.guide_tree;
  const std::string name = opt.lang == Language::kEnglish ? "eng.trr" : "rus.trr";
  const std::string dir = find_tree(tree_directories(""), name);
  return dir.empty() ? dir : (std::filesystem::path(dir) / name).string();
}

// Adds the glyphs of opt.scanned, each page_weight times, that the alignment with their
// transcriptions placed, of each page as it is, scaled by each of opt.page_scales and its
// strokes changed by each of opt.page_strokes; prints
// per page how many boxes and lines were left out.
bool add_scanned_pages(const TrainOptions& opt, const Catalogue& cat, std::vector<Glyph>& glyphs,
                       std::vector<Glyph>& rejects, TrainFigures& fig) {
  const std::string guide = guide_tree(opt);
  if (guide.empty() || !std::filesystem::is_regular_file(guide)) {
    std::fprintf(stderr,
                 "kelvadra-train: no tree to guide the alignment of the pages with their text "
                 "(%s); give one with --guide-tree FILE\n",
                 guide.empty() ? "none found" : guide.c_str());
    return false;
  }
  auto add_strips = [&](std::vector<PageStrip>& strips) {
    for (PageStrip& s : strips)
      prepare_glyphs(s.bitmap, s.boxes, [&](size_t i, bool usable) {
        // Two flags meet here. The target's says whether the match gave an answer to learn from,
        // and without one the box is dropped; the callback's decides between the main tree's
        // glyphs and the reject tree's.
        if (!s.targets[i].usable) return;
        const GlyphBox& b = s.boxes[i];
        Glyph g;
        g.lists = cat.profile(b.x0, b.y0, b.x1, b.y1, usable);
        g.emits = s.targets[i].emits;
        if (g.emits.size() > 1)
          for (Emit& e : g.emits) e.flags &= uint8_t(~(ATTR_HEIGHT | ATTR_WIDTH | ATTR_SPAN));
        // A weight below 1 counts as 1, so a placed glyph is never lost through its weight.
        g.copies = std::max(1, opt.page_weight);
        (usable ? glyphs : rejects).push_back(std::move(g));
      });
  };
  size_t placed = 0;  // of the pages and their scaled copies
  // A page or transcription that cannot be read ends the whole training, rather than quietly
  // training on fewer pages than were asked for.
  for (const ScannedPage& sp : opt.scanned) {
    Bitmap page;
    std::vector<std::u32string> text;
    std::string error;
    if (!load_page(sp.image, page, error) || !read_transcription(sp.text, text, error)) {
      std::fprintf(stderr, "kelvadra-train: %s\n", error.c_str());
      return false;
    }
    for (const double factor : opt.page_scales)
      for (const int stroke : opt.page_strokes) {
        // Only the unchanged page is reported and counted in fig. Its scaled and restroked
        // variants would count the same boxes again; they add glyphs only. If page_scales lacks
        // 1.0 or page_strokes lacks 0, the scanned figures stay zero.
        const bool as_is = factor == 1.0 && stroke == 0;
        Bitmap source = change_strokes(factor == 1.0 ? page : scale_page(page, factor), stroke);
        PageMatch m;
        std::vector<PageStrip> strips = match_scanned_page(source, text, opt.lang, guide, m);
        // Counts the variants too, so the check at the end fails only when no form of any page
        // matched its text.
        placed += m.placed;
        if (!as_is) {
          add_strips(strips);
          continue;
        }
        std::fprintf(stderr,
                     "kelvadra-train: %s: %d lines, %d left out (no line of the text matched "
                     "them); %d lines of the text unmatched; %zu glyph boxes, %zu placed, %zu left "
                     "out\n",
                     sp.image.c_str(), m.lines, m.lines_left_out, m.text_lines_unmatched, m.boxes,
                     m.placed, m.left_out);
        fig.scanned_boxes += m.boxes;
        fig.scanned_placed += m.placed;
        fig.scanned_left_out += m.left_out;
        fig.scanned_lines += m.lines;
        fig.scanned_lines_left_out += m.lines_left_out;
        fig.text_lines_unmatched += m.text_lines_unmatched;
        add_strips(strips);
      }
  }
  if (placed == 0) {
    std::fprintf(stderr, "kelvadra-train: no glyph box of the pages matched their text\n");
    return false;
  }
  return true;
}

}  // namespace

bool run_training(const TrainOptions& opt, TrainFigures& fig) {
  if (!check_inputs(opt)) return false;
  // With align_passes 3 this branch trains with 2, which in turn trains with 1. The innermost pass
  // aligns with the tree guide_tree finds, and each later one with the tree just trained. Listing
  // and scoring train nothing and skip it.
  if (!opt.scanned.empty() && opt.align_passes > 1 && !opt.list_fonts && !opt.score_only) {
    // The passes before the last train a guide tree only, in a file beside the output.
    std::string error;
    const std::string guide = temporary_beside(opt.output, error);
    if (guide.empty()) {
      std::fprintf(stderr, "kelvadra-train: cannot write %s: %s\n", opt.output.c_str(),
                   error.c_str());
      return false;
    }
    TrainOptions first = opt;
    first.align_passes = opt.align_passes - 1;
    first.output = guide;
    // The guide is judged only by the alignment it gives, so the reading tests are turned off and
    // its figures thrown away.
    first.check_pages = 0;
    // A guide needs to read the pages' face, not every face well: fewer rendered pages.
    first.pages = std::max(1, opt.pages / 3);
    first.prune_pages = opt.prune_pages / 3;
    first.unseen_pages = 0;
    TrainFigures ignored;
    std::fprintf(stderr, "kelvadra-train: alignment pass %d of %d\n", first.align_passes,
                 opt.align_passes);
    const bool trained = run_training(first, ignored);
    // Starts again from opt and not from first, so the last pass has the full page counts, the
    // real output and the reading tests.
    TrainOptions last = opt;
    last.align_passes = 1;
    last.guide_tree = guide;
    if (trained)
      std::fprintf(stderr, "kelvadra-train: alignment pass %d of %d\n", opt.align_passes,
                   opt.align_passes);
    // The last pass is skipped if an earlier one failed. The guide file is removed either way, and
    // only after the last pass has used it.
    const bool ok = trained && run_training(last, fig);
    std::remove(guide.c_str());
    return ok;
  }
  // Fonts named by the user win over many_fonts, which wins over the default set.
  const std::vector<std::string> fonts = !opt.fonts.empty() ? opt.fonts
                                         : opt.many_fonts ? many_fonts(opt.lang, opt.shipped_weight)
                                                          : default_fonts(opt.lang, opt.wide_fonts);
  if (fonts.empty()) {
    std::fprintf(stderr, "kelvadra-train: no font with every character of the language\n");
    return false;
  }
  if (opt.list_fonts) {
    // A face may stand in the list more than once; the count shows how often.
    std::map<std::string, int> times;
    for (const std::string& f : fonts) ++times[f];
    for (const auto& [f, n] : times) std::printf("trained %d %s\n", n, f.c_str());
    for (const std::string& f : unseen_fonts(opt, fonts)) std::printf("unseen %s\n", f.c_str());
    return true;
  }
  const std::vector<std::string> rough_fonts = complete_fonts(opt.lang, opt.rough_fonts);
  if (rough_fonts.size() < opt.rough_fonts.size())
    std::fprintf(stderr,
                 "kelvadra-train: %zu of the rough scans' fonts left out (missing or "
                 "short of characters)\n",
                 opt.rough_fonts.size() - rough_fonts.size());
  // Pruning pages can draw on the wide default set, so that the tree is cut back by faces it was
  // not necessarily grown on.
  const std::vector<std::string> prune_fonts =
      opt.prune_wide_fonts ? default_fonts(opt.lang, true) : fonts;
  std::unique_ptr<TextSource> text =
      opt.alphabet.empty()
          ? std::make_unique<TextSource>(
                opt.lang, opt.word_list.empty() ? default_word_list(opt.lang) : opt.word_list)
          : std::make_unique<TextSource>(opt.lang, opt.alphabet, opt.seed);
  if (!text->ok()) {
    std::fprintf(stderr, "kelvadra-train: no training words in %s\n",
                 (opt.word_list.empty() ? default_word_list(opt.lang) : opt.word_list).c_str());
    return false;
  }
  // The unseen pages keep their own text whatever the training text is.
  std::unique_ptr<TextSource> unseen_text =
      opt.alphabet.empty()
          ? std::make_unique<TextSource>(
                opt.lang, opt.word_list.empty() ? default_word_list(opt.lang) : opt.word_list)
          : std::make_unique<TextSource>(opt.lang, opt.alphabet, opt.seed);
  text->set_prose(opt.prose_text);
  unseen_text->set_prose(opt.unseen_prose);
  // Scoring stops here: it needs the fonts and the text but no samples, and it leaves the tree
  // file as it is.
  if (opt.score_only) {
    read_unseen(opt, fonts, *unseen_text, fig);
    return true;
  }
  const Catalogue cat(opt.more_windows);
  std::vector<Glyph> glyphs, rejects;
  std::vector<TrainingPage> check_pages;
  const char* lang_name = opt.lang == Language::kEnglish ? "eng" : "rus";
  if (!opt.scanned.empty() && !add_scanned_pages(opt, cat, glyphs, rejects, fig)) return false;
  const int progress_every = std::max(50, opt.pages / 10);
  // One loop runs both kinds: with 3000 pages and 600 pruning pages, 0 to 2999 are for training
  // and 3000 to 3599 for pruning.
  for (int p = 0; p < opt.pages + opt.prune_pages; ++p) {
    const bool pruning = p >= opt.pages;
    if (p > 0 && p % progress_every == 0)
      std::fprintf(stderr, "kelvadra-train %s: %d of %d pages read, %zu glyphs\n", lang_name, p,
                   opt.pages + opt.prune_pages, glyphs.size());
    // Each page seeds its own generator, so a page that is skipped or draws more numbers does not
    // shift the draws of later ones. Seed 2 and page 5 give 2000011.
    std::mt19937 rng(opt.seed * 1000003u + uint32_t(p));
    RoughStyle rough;
    rough.share = pruning ? opt.prune_rough_share : opt.rough_share;
    rough.hairline = pruning ? opt.prune_hairline_share : opt.hairline_share;
    rough.extra_fonts = rough_fonts;
    rough.light = pruning ? opt.prune_light_share : opt.light_share;
    // The lists of sizes and resolutions and clean_only below override what the style drew, so
    // they must come after it.
    PageStyle style = random_style(pruning ? prune_fonts : fonts, rng, rough);
    if (!opt.sizes.empty()) style.points = opt.sizes[rng() % opt.sizes.size()];
    if (!opt.dpis.empty()) style.dpi = opt.dpis[rng() % opt.dpis.size()];
    if (opt.clean_only) style.degradation = Degradation{}, style.kind = "clean";
    TrainingPage page;
    if (!make_page(style, *text, opt.width, max_page_rows(), rng, page)) continue;
    // With heldout_every 10, pages 9, 19, 29 and so on are held out. Whole pages are taken, so
    // glyphs of one page never fall on both sides. Pruning pages are never held out.
    const bool heldout =
        !pruning && opt.heldout_every > 0 && p % opt.heldout_every == opt.heldout_every - 1;
    const std::vector<GlyphBox> boxes = find_glyphs(page.bitmap, opt.lang);
    const std::vector<Target> targets = match_glyphs(page.bitmap, page.chars, boxes, opt.lang);
    prepare_glyphs(page.bitmap, boxes, [&](size_t i, bool usable) {
      // Specks look like full stops, and a stop lost costs more than a speck read: only
      // a few of the boxes of pure noise teach the tree to emit nothing.
      if (!targets[i].usable || (targets[i].noise && (i % opt.noise_keep_one_in) != 0)) {
        // The noise test uses the box's index on the page, not a count of noise boxes: with
        // noise_keep_one_in 10, noise at index 20 is kept and at 23 dropped. The value is a
        // divisor and must not be 0.
        ++fig.dropped;
        return;
      }
      const GlyphBox& b = boxes[i];
      Glyph g;
      g.lists = cat.profile(b.x0, b.y0, b.x1, b.y1, usable);
      g.emits = targets[i].emits;
      // A box of several characters neither fixes the guide lines nor has a letter's width.
      if (g.emits.size() > 1)
        for (Emit& e : g.emits) e.flags &= uint8_t(~(ATTR_HEIGHT | ATTR_WIDTH | ATTR_SPAN));
      g.heldout = heldout;
      g.prune = pruning;
      (usable ? glyphs : rejects).push_back(std::move(g));
    });
    // The page is moved away, so this must stay after the glyphs have been taken from its bitmap.
    if (heldout && int(check_pages.size()) < opt.check_pages)
      check_pages.push_back(std::move(page));
  }

  // Classes: one per emitted sequence; sequences seen too rarely are not taught.
  std::map<ClassEmits, int> seen;
  // Copies count towards the threshold of 5: a pair seen on two scanned glyphs of weight 3 counts
  // 6 and gets a class. Pruning glyphs do not count, so a sequence found only there is not taught.
  for (const auto* set : {&glyphs, &rejects})
    for (const Glyph& g : *set)
      if (!g.prune) seen[g.emits] += g.copies;
  std::map<ClassEmits, int> class_of;
  std::vector<ClassEmits> classes;
  for (auto& [em, n] : seen)
    if (em.size() <= 1 || n >= 5) {
      // Numbers run from 0 without gaps, so a class number is also its index in classes. Single
      // characters and the empty sequence get one however rare they are.
      class_of[em] = int(classes.size());
      classes.push_back(em);
    }
  // These sets point into glyphs and rejects, which must not change from here on.
  std::vector<const Glyph*> train_set, held_set, prune_set, reject_set;
  for (const Glyph& g : glyphs) {
    if (!class_of.count(g.emits)) {
      fig.dropped += size_t(g.copies);
      continue;
    }
    auto& set = g.prune ? prune_set : g.heldout ? held_set : train_set;
    // The copies go in next to each other, which lets measure profile the glyph once.
    set.insert(set.end(), size_t(g.copies), &g);
  }
  // The reject tree is neither pruned nor scored on held-out glyphs, so its glyphs from those
  // pages are left out.
  for (const Glyph& g : rejects)
    if (class_of.count(g.emits) && !g.heldout && !g.prune)
      reject_set.insert(reject_set.end(), size_t(g.copies), &g);
  if (train_set.empty()) {
    std::fprintf(stderr, "kelvadra-train: no glyphs to train on\n");
    return false;
  }
  auto fill_classes = [&](Samples& s, const std::vector<const Glyph*>& set) {
    // The lookup with [] would add a missing sequence as class 0; it cannot here, because the sets
    // hold only glyphs whose sequence has a class.
    for (size_t i = 0; i < set.size(); ++i) s.cls[i] = class_of[set[i]->emits];
  };
  std::fprintf(stderr, "kelvadra-train %s: measuring %zu glyphs in %zu classes\n", lang_name,
               train_set.size() + held_set.size() + prune_set.size() + reject_set.size(),
               classes.size());
  Samples train_s = measure(cat, train_set, opt.grow.threads);
  fill_classes(train_s, train_set);
  Samples held_s = measure(cat, held_set, opt.grow.threads);
  fill_classes(held_s, held_set);
  Samples reject_s = measure(cat, reject_set, opt.grow.threads);
  fill_classes(reject_s, reject_set);
  Samples prune_s = measure(cat, prune_set, opt.grow.threads);
  fill_classes(prune_s, prune_set);

  // Nodes kept for the end nodes: one per character, one more per sequence; the rest
  // (and the reject node's tests) go to tests.
  std::map<Emit, int> chars;
  int sequences = 0;
  for (const ClassEmits& c : classes) {
    for (const Emit& e : c) chars[e] = 1;
    if (c.size() > 1) sequences += int(c.size()) - 1;
  }
  // With the classes A, B and A+B, two distinct characters and one extra for the sequence make 3;
  // with 20 reject tests, 23 nodes are reserved and the rest of node_budget goes to the main
  // tree's tests.
  const int reserved = int(chars.size()) + sequences + opt.reject_tests;
  const int budget = opt.grow.node_budget - reserved;
  GrowOptions grow_opt = opt.grow;
  std::vector<double> prune_weights;
  if (opt.prose_power != 0) {
    std::vector<size_t> count(classes.size(), 0);
    // Counts the samples as trained, copies included, so the weights correct the real make-up of
    // the training set.
    for (size_t i = 0; i < train_s.count; ++i) ++count[size_t(train_s.cls[i])];
    const std::vector<double> w =
        prose_weights(prose_shares(opt.lang, classes), count, opt.prose_power, opt.prose_limit);
    if (opt.prose_in_growth || opt.prose_in_pruning) grow_opt.class_weights = w;
    grow_opt.weighted_gain = opt.prose_in_growth;
    if (opt.prose_in_pruning) prune_weights = w;
  }
  std::fprintf(stderr, "kelvadra-train %s: growing the tree (%d nodes)\n", lang_name, budget);
  GrownTree main_tree;
  if (opt.graph.width > 0) {
    // Growing past the budget gives pruning something to choose from: a budget of 400 and an
    // overgrow of 1.5 grow 600 nodes. Factors below 1 count as 1, and without pruning samples
    // there is no overgrowth, since nothing would cut it back.
    const int grown =
        prune_s.count > 0 ? int(double(budget) * std::max(1.0, opt.overgrow)) : budget;
    main_tree = grow_graph(train_s, cat, int(classes.size()), grown, opt.grow, opt.graph);
    if (prune_s.count > 0) {
      std::fprintf(stderr, "kelvadra-train %s: pruning the graph back to %d nodes\n", lang_name,
                   budget);
      main_tree = prune_graph(main_tree, train_s, prune_s, budget, opt.prune_weight);
    }
  } else if (prune_s.count > 0) {
    const int grown = int(double(budget) * std::max(1.0, opt.overgrow));
    main_tree = grow(train_s, cat, int(classes.size()), grown, grow_opt);
    std::fprintf(stderr, "kelvadra-train %s: pruning the tree back to %d nodes\n", lang_name,
                 budget);
    main_tree = prune(main_tree, train_s, prune_s, budget, opt.prune_weight, prune_weights);
  } else {
    main_tree = grow(train_s, cat, int(classes.size()), budget, grow_opt);
  }
  // Marks the candidates with a negative list number; the mask is given to the reject tree's
  // growth alone.
  std::vector<bool> aspect_only(cat.candidates().size(), false);
  for (size_t c = 0; c < cat.candidates().size(); ++c)
    aspect_only[c] = cat.candidates()[c].list < 0;
  GrowOptions quiet = opt.grow;
  quiet.verbose = nullptr;
  GrownTree reject_tree;
  if (reject_s.count > 0) {
    reject_tree =
        grow(reject_s, cat, int(classes.size()), opt.reject_tests - 1, quiet, aspect_only);
  } else {
    // Without reject samples the tree is a single node that answers with the empty sequence's
    // class, or with class 0 if that sequence was never seen.
    reject_tree.nodes.push_back(GrownNode{});
    reject_tree.nodes[0].cls = class_of.count({}) ? class_of[{}] : 0;
  }
  std::vector<TreeNode> records;
  // Joins both trees into one table and is checked against the full node_budget, not the reduced
  // budget the main tree was grown with.
  if (!number_nodes(main_tree, reject_tree, cat, classes, opt.grow.node_budget, records)) {
    std::fprintf(stderr, "kelvadra-train: the tree does not fit the node table\n");
    return false;
  }
  {
    // Written beside the output and renamed, so that a reader never sees half a tree.
    std::string error;
    const std::string temporary = temporary_beside(opt.output, error);
    if (temporary.empty() || !write_tree_file(temporary, records) ||
        std::rename(temporary.c_str(), opt.output.c_str()) != 0) {
      // The text is already set if the temporary file could not be made; otherwise errno is read
      // before the removal below can change it.
      if (error.empty()) error = std::strerror(errno);
      if (!temporary.empty()) std::remove(temporary.c_str());
      std::fprintf(stderr, "kelvadra-train: cannot write %s: %s\n", opt.output.c_str(),
                   error.c_str());
      return false;
    }
  }

  fig.samples = train_s.count;
  fig.heldout = held_s.count;
  fig.rejected = reject_s.count;
  fig.classes = int(classes.size());
  fig.nodes = int(records.size());
  // Counts the main tree's tests only, while fig.nodes covers the whole table, reject tree
  // included.
  for (const GrownNode& n : main_tree.nodes) fig.tests += n.leaf ? 0 : 1;
  fig.train_error = error_rate(main_tree, train_s);
  fig.heldout_error = error_rate(main_tree, held_s);
  std::map<std::pair<int, int>, int> confused;
  for (size_t i = 0; i < held_s.count; ++i) {
    const int got = classify(main_tree, held_s, i);
    if (got != held_s.cls[i]) ++confused[{held_s.cls[i], got}];
  }
  std::vector<std::pair<int, std::pair<int, int>>> order;
  // The count goes first in the pair so that the descending sort puts the commonest confusion on
  // top.
  for (auto& [k, n] : confused) order.push_back({n, k});
  std::sort(order.rbegin(), order.rend());
  // Hex codes joined by plus signs, with a star where flag 0x04 is not set: 41 with the flag and
  // 42 without it give "41+42*", and an empty sequence gives "nothing".
  auto name = [&](int c) {
    std::string s;
    for (const Emit& e : classes[size_t(c)]) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02X%s", e.code, (e.flags & 0x04) ? "" : "*");
      if (!s.empty()) s += '+';
      s += buf;
    }
    return s.empty() ? std::string("nothing") : s;
  };
  for (size_t k = 0; k < order.size() && k < 20; ++k)
    fig.confusions.push_back(name(order[k].second.first) + " -> " + name(order[k].second.second) +
                             ": " + std::to_string(order[k].first));
  {
    const std::vector<double> prose = prose_shares(opt.lang, classes);
    std::vector<size_t> n_train(classes.size(), 0), n_held(classes.size(), 0),
        wrong(classes.size(), 0);
    for (size_t i = 0; i < train_s.count; ++i) ++n_train[size_t(train_s.cls[i])];
    size_t all_wrong = 0;
    for (size_t i = 0; i < held_s.count; ++i) {
      const size_t c = size_t(held_s.cls[i]);
      ++n_held[c];
      if (classify(main_tree, held_s, i) != held_s.cls[i]) ++wrong[c], ++all_wrong;
    }
    // Weights each class's error rate by its share in prose. Shares 0.6 and 0.2 with rates 0.1 and
    // 0.3 give 0.12 / 0.8 = 0.15. Dividing by the sum makes up for classes without held-out
    // samples, which have no rate.
    double sum = 0, err = 0;
    for (size_t c = 0; c < classes.size(); ++c)
      if (prose[c] > 0 && n_held[c] > 0) {
        sum += prose[c];
        err += prose[c] * double(wrong[c]) / double(n_held[c]);
      }
    fig.prose_heldout_error = sum > 0 ? err / sum : 0;
    std::vector<size_t> by(classes.size());
    for (size_t c = 0; c < by.size(); ++c) by[c] = c;
    // The stable sort keeps classes with equal errors in class order. The listing below stops at
    // the first class without errors, since the rest have none either.
    std::stable_sort(by.begin(), by.end(), [&](size_t a, size_t b) { return wrong[a] > wrong[b]; });
    for (size_t k = 0; k < by.size() && k < 30 && wrong[by[k]] > 0; ++k) {
      const size_t c = by[k];
      char buf[160];
      std::snprintf(buf, sizeof buf,
                    "%-12s training %5.2f %%  prose %5.2f %%  errors %5.2f %%  "
                    "error rate %5.2f %%",
                    name(int(c)).c_str(),
                    100.0 * double(n_train[c]) / double(std::max<size_t>(1, train_s.count)),
                    100.0 * prose[c],
                    100.0 * double(wrong[c]) / double(std::max<size_t>(1, all_wrong)),
                    100.0 * double(wrong[c]) / double(std::max<size_t>(1, n_held[c])));
      fig.error_shares.push_back(buf);
    }
  }
  std::fprintf(stderr, "kelvadra-train %s: reading back %zu held-out pages\n", lang_name,
               check_pages.size());
  for (TrainingPage& page : check_pages) {
    const ReadBack r = read_back(page, opt.lang, opt.output);
    fig.check_chars += r.want.size();
    fig.check_edits += edit_distance(r.want, r.got);
    auto no_space = [](std::string t) {
      t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
      return t;
    };
    // Counted again without blanks, so that wrong word gaps can be told from misread characters.
    fig.check_edits_no_space += edit_distance(no_space(r.want), no_space(r.got));
  }
  read_unseen(opt, fonts, *unseen_text, fig);
  return true;
}

void print_figures(std::FILE* out, const TrainFigures& f) {
  std::fprintf(out, "samples %zu (held out %zu, at the reject node %zu, dropped %zu)\n", f.samples,
               f.heldout, f.rejected, f.dropped);
  std::fprintf(out, "classes %d, nodes %d (tests %d)\n", f.classes, f.nodes, f.tests);
  std::fprintf(out, "glyph error: training %.2f %%, held out %.2f %%\n", 100 * f.train_error,
               100 * f.heldout_error);
  if (!f.confusions.empty()) {
    std::fprintf(out, "most confused on held-out glyphs (code, * = class code):\n");
    for (const std::string& c : f.confusions) std::fprintf(out, "  %s\n", c.c_str());
  }
  if (!f.error_shares.empty()) {
    std::fprintf(out, "held-out errors by class (glyph error weighted by prose: %.2f %%):\n",
                 100 * f.prose_heldout_error);
    for (const std::string& e : f.error_shares) std::fprintf(out, "  %s\n", e.c_str());
  }
  // The scanned, read-back and unseen figures are printed only if their counts are not zero, which
  // also keeps the divisions below from dividing by zero.
  if (f.scanned_boxes)
    std::fprintf(out,
                 "scanned pages: %d lines, %d left out, %d lines of the text unmatched; %zu "
                 "glyph boxes, %zu placed, %zu left out\n",
                 f.scanned_lines, f.scanned_lines_left_out, f.text_lines_unmatched, f.scanned_boxes,
                 f.scanned_placed, f.scanned_left_out);
  // CER is edits per character set: 25 edits in 1000 characters give 2.50 %. Insertions count as
  // edits, so it can pass 100 %.
  if (f.check_chars)
    std::fprintf(out,
                 "held-out pages read back: %zu characters, CER %.2f %% (%.2f %% without "
                 "the spaces)\n",
                 f.check_chars, 100.0 * double(f.check_edits) / double(f.check_chars),
                 100.0 * double(f.check_edits_no_space) / double(f.check_chars));
  // Clean is the total less the rough part: 90 edits in 3000 characters, of which 60 in 1000 are
  // rough, give 3 % overall, 1.5 % clean and 6 % rough. The floor of 1 covers a run with pages of
  // one kind only.
  if (f.unseen_chars)
    std::fprintf(
        out,
        "pages in faces not trained on: %zu characters, CER %.2f %% (clean %.2f %%, "
        "rough %.2f %%)\n",
        f.unseen_chars, 100.0 * double(f.unseen_edits) / double(f.unseen_chars),
        100.0 * double(f.unseen_edits - f.unseen_rough_edits) /
            double(std::max<size_t>(1, f.unseen_chars - f.unseen_rough_chars)),
        100.0 * double(f.unseen_rough_edits) / double(std::max<size_t>(1, f.unseen_rough_chars)));
}

}  // namespace train

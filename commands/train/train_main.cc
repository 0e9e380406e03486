// kelvadra-train: builds the recognition tree file of one language.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "labels.h"
#include "trainer.h"

namespace {

// The defaults named in this text are typed by hand, not taken from TrainOptions, so a default
// changed there, or among the --from-pages settings in main(), has to be changed here too. The
// text is itself the format string, so a percent sign added to it would have to be doubled.
void help(std::FILE* out) {
  std::fprintf(
      out,
      "usage: kelvadra-train -l rus|eng -o FILE.trr [options]\n"
      "       kelvadra-train -l rus|eng -o FILE.trr --from-pages PAGE TEXT [PAGE TEXT...]\n"
      "       kelvadra-train -l rus|eng -o FILE.trr --from-pages DIR\n"
      "Grows the recognition tree of a language from pages rendered in fonts, from scanned\n"
      "pages and their transcriptions, or from both, and writes it as a tree file.\n"
      "  --help           print this help and stop\n"
      "  --version        print the version and stop\n"
      "  --from-pages PAGE TEXT... | DIR  train also on scanned pages (any image kind\n"
      "                   kelvadra-ocr reads) and their transcriptions (UTF-8, a line of\n"
      "                   text a line); a folder pairs PAGE.png (.pcx, .tif, .pnm...) with\n"
      "                   PAGE.gt.txt or PAGE.txt. Rendered pages of the shipped faces\n"
      "                   (or of --font) are mixed in; unless said otherwise: --pages\n"
      "                   200 --prune-pages 60 --rough 0.08 --hairline 0.75\n"
      "                   --prune-rough 0.08 --prune-hairline 0.75\n"
      "  --page-weight N  each glyph of the scanned pages counts N times (default 6)\n"
      "  --page-scales F,F...  the pages are trained on also scaled by these factors, as\n"
      "                   scans at other resolutions (default 1,0.67,0.83,1.2,1.5)\n"
      "  --page-strokes D,D...  ... and also with their strokes one pixel bolder (1) or\n"
      "                   thinner (-1), at each of those scales (default 0: as scanned)\n"
      "  --guide-tree FILE  the tree whose reading guides the alignment of the pages with\n"
      "                   their text (default: the language's tree kelvadra-ocr uses)\n"
      "  --align-passes N alignments of the pages with their text; each after the first\n"
      "                   is guided by the tree the one before trained (default 2)\n"
      "  --strict         a default face that is not installed is an error\n"
      "  --pages N        training pages (default 400)\n"
      "  --heldout N      every N-th page is held out for measuring (default 10)\n"
      "  --seed N         seed of text, styles and degradation (default 1)\n"
      "  --threads N      worker threads (default 2)\n"
      "  --rough SHARE    share of rough scans among the pages (default 0)\n"
      "  --hairline SHARE share of the rough scans whose thin strokes are lost, as\n"
      "                   in a light or worn high-contrast face (default 0)\n"
      "  --rough-font PATH  the rough scans may also be set in this font\n"
      "                   (repeatable; training and pruning pages)\n"
      "  --font PATH      train on this font (repeatable; default: Debian fonts)\n"
      "  --wide-fonts     train on every family of Debian's font packages but the\n"
      "                   validation set's (with no --font)\n"
      "  --many-fonts     train on many more of Debian's faces, thin-stroked and\n"
      "                   high-contrast ones most (with no --font; implies\n"
      "                   --held-out-unseen)\n"
      "  --shipped-weight N  with --many-fonts, each family of the shipped trees is\n"
      "                   listed N times, as often set as N faces of weight one\n"
      "                   (default 3)\n"
      "  --light SHARE    share of the other pages set clean at body sizes, 200 and\n"
      "                   300 dpi, their outlines thinned (default 0)\n"
      "  --prune-light SHARE  --light for the pruning pages (default 0)\n"
      "  --list-fonts     print the faces trained on (with how many times each is\n"
      "                   listed) and those of the unseen pages, and stop\n"
      "  --words PATH     word list (default: the language's Debian dictionary)\n"
      "  --prune-pages N  pages rendered for pruning: the tree is grown larger and\n"
      "                   pruned back by its errors on them (default 0: no pruning)\n"
      "  --overgrow F     with pruning, grow F times the tests that fit (default 3)\n"
      "  --prune-weight W an error on a pruning glyph weighs W training ones (default 16)\n"
      "  --prune-wide-fonts  the pruning pages are set in every family --wide-fonts\n"
      "                   names\n"
      "  --prune-rough SHARE share of rough scans among the pruning pages (default 0)\n"
      "  --prune-hairline SHARE  --hairline for the pruning pages' rough scans\n"
      "                   (default 0)\n"
      "  --prose-weights P  weigh each glyph by (prose share / training share) of\n"
      "                   its class to the power P (default 0: every glyph alike)\n"
      "  --prose-limit L  the prose weights stay within 1/L .. L (default 8)\n"
      "  --prose-in WHERE grow, prune or both: where the weights count (default both)\n"
      "  --prose-text     training and pruning text closer to prose: fewer capitals,\n"
      "                   numbers, symbols and possessives\n"
      "  --unseen-prose   the same for the text of the unseen pages\n"
      "  --min-leaf N     fewest glyphs on either side of a split (default 1)\n"
      "  --min-gain BITS  smallest gain worth a test (default 1)\n"
      "  --eval-samples N glyphs a split is chosen on, at most (default 6000)\n"
      "  --noise-keep N   one box of pure noise in N is trained on (default 10)\n"
      "  --check-pages N  held-out pages read back by a whole recognition (default 20)\n"
      "  --more-windows   test eight more local windows: strips along the edges and\n"
      "                   through the middle, and the centre\n"
      "  --graph-width W  grow a graph of at most W nodes a level, its nodes shared\n"
      "                   by several tests, instead of a tree (default 0: a tree)\n"
      "  --graph-passes N passes choosing a level's tests and children again\n"
      "                   (default 2)\n"
      "  --unseen-pages N read back N pages set in Debian's faces not trained on (nor\n"
      "                   the validation set's), half of them rough (default 0)\n"
      "  --held-out-unseen  the unseen pages are set in a fixed set of families no\n"
      "                   training list holds\n"
      "  --score-only     train nothing: read the unseen pages with the tree in -o\n"
      "  --labels         print the language's label table and stop\n"
      "  -v               print each test node's best candidates\n");
}

// Ends the program with status 2, while main() returns 1 when reading pages or training fails, so
// a script can tell a mistyped command from a failed run. Because it does not return, a check can
// stand as a plain if, and the code after it sees only values that passed.
[[noreturn]] void usage_error(const std::string& message) {
  std::fprintf(stderr, "kelvadra-train: %s\nTry 'kelvadra-train --help' for more information.\n",
               message.c_str());
  std::exit(2);
}

// The whole of text as a number, or a usage error naming the option.
long whole_number(const std::string& option, const char* text) {
  // strtol sets errno on overflow but does not clear it on success, so an old error would make a
  // valid number look wrong.
  errno = 0;
  char* end = nullptr;
  // Base 10 is fixed, so "010" means 10. The test below needs the empty string as a case of its
  // own, because there end already points at the closing zero; "12x" is caught because end stops
  // at the x. The bounds are those of int, so that callers can narrow the result without loss.
  const long v = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX)
    usage_error("option " + option + " takes a whole number, not '" + std::string(text) + "'");
  return v;
}

// Works like whole_number(), with one more check: strtod also accepts "inf" and "nan", which would
// pass the end and errno tests, so isfinite() turns them away.
double real_number(const std::string& option, const char* text) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (*text == '\0' || *end != '\0' || errno != 0 || !std::isfinite(v))
    usage_error("option " + option + " takes a number, not '" + std::string(text) + "'");
  return v;
}

}  // namespace

// Reads the options in one pass from left to right, then checks what depends on several of them,
// then does one job: print the labels, list the fonts, or train or score. A repeated option with a
// single value keeps the last one, while --font, --rough-font and --from-pages collect theirs.
int main(int argc, char** argv) {
  train::TrainOptions opt;
  bool labels = false, have_lang = false, have_pages = false;
  std::vector<std::string> from_pages;
  // The names of the options as typed, without their values, since value() steps over those. It is
  // needed after the loop to tell an option that was given from one that only has its default.
  std::set<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    given.insert(a);
    // Advances the loop's own i, so each call takes one more argument and must be made once per
    // value. The next argument is taken whatever it looks like, which is what lets "--page-strokes
    // -1" work.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage_error("option " + a + " needs a value");
      return argv[++i];
    };
    // The cast loses nothing, because whole_number() has refused what does not fit an int.
    auto int_value = [&] { return int(whole_number(a, value())); };
    auto real_value = [&] { return real_number(a, value()); };
    if (a == "-l") {
      const std::string l = value();
      if (l != "rus" && l != "eng") usage_error("-l takes rus or eng, not '" + l + "'");
      opt.lang = l == "eng" ? train::Language::kEnglish : train::Language::kRussian;
      have_lang = true;
    } else if (a == "-o") {
      opt.output = value();
    } else if (a == "--pages") {
      opt.pages = int_value();
      // Remembers that --pages was named, for the smaller default that --from-pages sets after the
      // loop.
      have_pages = true;
    } else if (a == "--help") {
      // Acts at once, so later arguments are not looked at and no language or output is needed; a
      // mistake earlier on the line is still reported first.
      help(stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("kelvadra-train %s\n", KV_VERSION);
      return 0;
    } else if (a == "--from-pages") {
      while (i + 1 < argc && argv[i + 1][0] != '-') from_pages.push_back(argv[++i]);
      // The loop above took every argument up to the next one that begins with '-', so a path
      // beginning so has to be written as ./-name. Lists from several --from-pages join, and
      // therefore this check fails only when none of them has given anything yet.
      if (from_pages.empty()) usage_error("--from-pages needs pages and their texts, or a folder");
    } else if (a == "--page-weight") {
      opt.page_weight = int_value();
      if (opt.page_weight < 1) usage_error("--page-weight takes a number from 1");
    } else if (a == "--page-scales") {
      // Factors separated by commas.
      opt.page_scales.clear();
      // The list given replaces the default factors, which were cleared above, so 1 must be named
      // again if the pages are also wanted at their own size.
      std::string list = value();
      // For "1,0.67", of length 6, the first pass reads "1" and sets from to 2; the second finds
      // no comma, takes the end at 6 instead, reads "0.67" and sets from to 7, which ends the
      // loop. Because the test is <=, a comma at the end leads to one more pass with an empty
      // piece, which real_number() refuses.
      for (size_t from = 0; from <= list.size();) {
        const size_t comma = std::min(list.find(',', from), list.size());
        const double f = real_number(a, list.substr(from, comma - from).c_str());
        if (f < 0.25 || f > 4) usage_error("--page-scales takes factors from 0.25 to 4");
        opt.page_scales.push_back(f);
        from = comma + 1;
      }
    } else if (a == "--page-strokes") {
      // Changes in pixels separated by commas.
      opt.page_strokes.clear();
      std::string list = value();
      // The same walk as for --page-scales. Each piece must be a whole number from -1 to 1, so
      // "-1,0,1" gives three entries and "0.5" is refused.
      for (size_t from = 0; from <= list.size();) {
        const size_t comma = std::min(list.find(',', from), list.size());
        const long d = whole_number(a, list.substr(from, comma - from).c_str());
        if (d < -1 || d > 1) usage_error("--page-strokes takes changes of -1, 0 and 1");
        opt.page_strokes.push_back(int(d));
        from = comma + 1;
      }
    } else if (a == "--align-passes") {
      opt.align_passes = int_value();
      if (opt.align_passes < 1) usage_error("--align-passes takes a number from 1");
    } else if (a == "--guide-tree") {
      opt.guide_tree = value();
    } else if (a == "--strict") {
      opt.strict = true;
    } else if (a == "--heldout") {
      opt.heldout_every = int_value();
    } else if (a == "--seed") {
      // A negative seed wraps, -1 becoming 4294967295, so it is still a seed that can be repeated.
      // Seeds above the range of int are refused before they get here.
      opt.seed = uint32_t(int_value());
    } else if (a == "--threads") {
      opt.grow.threads = int_value();
    } else if (a == "--rough") {
      opt.rough_share = real_value();
    } else if (a == "--hairline") {
      opt.hairline_share = real_value();
    } else if (a == "--rough-font") {
      opt.rough_fonts.push_back(value());
    } else if (a == "--prune-hairline") {
      opt.prune_hairline_share = real_value();
    } else if (a == "--font") {
      opt.fonts.push_back(value());
    } else if (a == "--wide-fonts") {
      opt.wide_fonts = true;
    } else if (a == "--many-fonts") {
      opt.many_fonts = true;
    } else if (a == "--shipped-weight") {
      // A number below 1 is raised to 1 without a message, unlike --page-weight, which reports it.
      // The same holds for --min-leaf and --noise-keep.
      opt.shipped_weight = std::max(1, int_value());
    } else if (a == "--light") {
      opt.light_share = real_value();
    } else if (a == "--prune-light") {
      opt.prune_light_share = real_value();
    } else if (a == "--list-fonts") {
      opt.list_fonts = true;
    } else if (a == "--held-out-unseen") {
      opt.held_out_unseen = true;
    } else if (a == "--words") {
      opt.word_list = value();
    } else if (a == "--prune-pages") {
      opt.prune_pages = int_value();
    } else if (a == "--overgrow") {
      opt.overgrow = real_value();
    } else if (a == "--prune-weight") {
      opt.prune_weight = int_value();
    } else if (a == "--prune-wide-fonts") {
      opt.prune_wide_fonts = true;
    } else if (a == "--prune-rough") {
      opt.prune_rough_share = real_value();
    } else if (a == "--prose-weights") {
      opt.prose_power = real_value();
    } else if (a == "--prose-limit") {
      opt.prose_limit = real_value();
    } else if (a == "--prose-in") {
      const std::string w = value();
      if (w != "grow" && w != "prune" && w != "both")
        usage_error("--prose-in takes grow, prune or both, not '" + w + "'");
      // Each flag is off only when the other place was named: "grow" gives true and false, "prune"
      // false and true, and "both" sets both. A third place would need these two lines rewritten,
      // not only the check above.
      opt.prose_in_growth = w != "prune";
      opt.prose_in_pruning = w != "grow";
    } else if (a == "--prose-text") {
      opt.prose_text = true;
    } else if (a == "--unseen-prose") {
      opt.unseen_prose = true;
    } else if (a == "--min-leaf") {
      opt.grow.min_leaf = std::max(1, int_value());
    } else if (a == "--min-gain") {
      opt.grow.min_gain = real_value();
    } else if (a == "--eval-samples") {
      opt.grow.eval_samples = size_t(long(int_value()));
    } else if (a == "--noise-keep") {
      // The lower bound is applied while the number is still signed; after the conversion to
      // size_t a negative one would be huge and pass the test.
      opt.noise_keep_one_in = size_t(std::max(1L, long(int_value())));
    } else if (a == "--check-pages") {
      opt.check_pages = int_value();
    } else if (a == "--more-windows") {
      opt.more_windows = true;
    } else if (a == "--graph-width") {
      // Negative widths become 0, which means a tree instead of a graph. --graph-passes and
      // --unseen-pages are cut off at 0 in the same way.
      opt.graph.width = std::max(0, int_value());
    } else if (a == "--graph-passes") {
      opt.graph.passes = std::max(0, int_value());
    } else if (a == "--score-only") {
      opt.score_only = true;
    } else if (a == "--unseen-pages") {
      opt.unseen_pages = std::max(0, int_value());
    } else if (a == "--labels") {
      labels = true;
    } else if (a == "-v") {
      // Holds the stream to print to, not a yes or no, so the candidates go to standard output
      // along with the final figures.
      opt.grow.verbose = stdout;
    } else {
      usage_error("unknown option '" + a + "'");
    }
  }
  // The language is required for every job, even for --labels and --list-fonts, since both depend
  // on it. The output is not needed for those two, but is for --score-only, which reads its tree
  // from there.
  if (!have_lang) usage_error("no language given (-l rus or -l eng)");
  if (!labels && !opt.list_fonts && opt.output.empty())
    usage_error("no output given (-o FILE.trr)");
  // Waits until the whole command line has been read, so that the settings below do not depend on
  // whether --from-pages came before or after the options they touch.
  if (!from_pages.empty()) {
    std::string error;
    // Comes before --labels and --list-fonts are acted on, so pages that cannot be used end the
    // program with status 1 even when only one of those was asked for.
    if (!train::scanned_pages(from_pages, opt.scanned, error)) {
      std::fprintf(stderr, "kelvadra-train: %s\n", error.c_str());
      return 1;
    }
    // Beside the book's pages, rendered pages as the shipped trees' recipe has them (a few
    // rough and hairline scans, pruning), fewer of them: a training of about two minutes.
    if (!have_pages) opt.pages = 200;
    // The test is whether the option was named, not what its value is: "--from-pages DIR --rough
    // 0" keeps 0, although 0 is also the usual default. An option added to this set needs the same
    // test, or it would override the user's choice.
    if (!given.count("--prune-pages")) opt.prune_pages = 60;
    if (!given.count("--rough")) opt.rough_share = 0.08;
    if (!given.count("--hairline")) opt.hairline_share = 0.75;
    if (!given.count("--prune-rough")) opt.prune_rough_share = 0.08;
    if (!given.count("--prune-hairline")) opt.prune_hairline_share = 0.75;
  }
  // Needs no fonts, word list or output, so it is done before any training starts; together with
  // --list-fonts, this one wins.
  if (labels) {
    std::fputs(train::format_table(opt.lang).c_str(), stdout);
    return 0;
  }
  train::TrainFigures fig;
  // No message is added here on failure; only the exit status is set.
  if (!train::run_training(opt, fig)) return 1;
  // The font list is asked for through run_training(), so this comes after the call. Returning
  // here keeps the figures, which would describe no training, from being printed.
  if (opt.list_fonts) return 0;
  // The tree file's name leads the line, and print_figures() continues it from what run_training()
  // put into fig.
  std::printf("%s: ", opt.output.c_str());
  train::print_figures(stdout, fig);
  return 0;
}

/*
 * Turns the command line into an Options in one pass from left to right, then checks what can be
 * judged only once every argument has been seen. Each argument is first sorted into page or
 * option, then split into a name and an inline value, and last matched against the known names,
 * where a lambda fetches the value from the next argument if none was inline. Errors go through
 * one helper that prints the message and gives the exit status, so a failing branch returns at
 * once. No page or list file is opened here.
 */
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The defaults told here are written by hand and stand a second time as the member initialisers of
// Options, so a change to one needs the same change to the other.
const char kUsage[] =
    "usage: kelvadra-ocr [OPTION]... PAGE...\n"
    "Recognises each page (PNG, TIFF, PBM/PGM/PPM, PCX, JPEG, BMP, GIF, WebP or PAM; - for\n"
    "standard input) and writes its text to standard output, a form feed between pages.\n"
    "Every image of a TIFF is a page; FILE[N] or FILE[N-M] reads some; @LIST reads the\n"
    "files named in LIST, one a line.\n"
    "  -l, --lang eng|rus      language of the pages (default eng)\n"
    "  -o, --output FILE       write the text to FILE (- for standard output)\n"
    "  --encoding utf8|cp866   utf8 (default; LF line ends) or cp866 (CR LF line ends)\n"
    "  --layout plain|page     plain (default): lines flush left, one blank line between\n"
    "                          paragraphs; page: the text file the program itself writes\n"
    "  --order columns|rows    columns (default): each column top to bottom, the columns\n"
    "                          left to right; rows: the lines as they are read\n"
    "  -f, --format txt|hocr|alto|tsv\n"
    "                          txt (default): the text; hocr, alto, tsv: the text with\n"
    "                          each word's place on the page (hOCR, ALTO 4, TSV)\n"
    "  -j, --jobs N            pages recognised at once (default: one a CPU it may use)\n"
    "  --trees DIR             directory holding eng.trr and rus.trr\n"
    "  --pages N-M             pages N to M of each file (also N, N-, and lists: 1,3-4)\n"
    "  --list LIST             read the files named in LIST, one a line (as @LIST)\n"
    "  --threshold auto|otsu|local\n"
    "                          grey pages to one bit: one global threshold (otsu), one for\n"
    "                          each pixel's surroundings (local), or local only where the\n"
    "                          light is uneven (auto, the default)\n"
    "  --trees auto            read each page with the tree of the shelf (DIR/shelf/NAME/)\n"
    "                          that reads its first lines best\n"
    "  --trees book            the same choice made once, by the first three pages, for all\n"
    "  --tree NAME             read with the shelf's tree NAME (general: DIR's own)\n"
    "  --mend off|auto|bridge|fill\n"
    "                          broken strokes: read as they stand (off, the default);\n"
    "                          auto: a page with few words of the word list is read again\n"
    "                          mended each way; a reading with clearly more known words\n"
    "                          is kept;\n"
    "                          bridge or fill: every page mended one way\n"
    "  --no-words              read each word as the tree reads its glyphs (without it, a\n"
    "                          word not in DIR's eng.words or rus.words is read again with\n"
    "                          other groupings of its glyphs)\n"
    "  -v, --verbose           tell on standard error which tree read each page\n"
    "  -h, --help              this text\n"
    "  --version               the version\n"
    "Without --trees the trees come from $KELVADRA_TREES, then share/kelvadra beside the\n"
    "program's own installation, then the current directory.\n"
    "Exit status: 0 every page recognised, 1 a page or the output failed, 2 a usage error\n"
    "(also -o naming one of the pages).\n";

// One line saying what is wrong, and where the whole usage is: the usage itself would bury
// the line in a terminal or a log.
int usage_error(const std::string& what) {
  // Standard error keeps the complaint out of recognised text that a caller may be piping from
  // standard output.
  std::fprintf(stderr, "kelvadra-ocr: %s\nTry 'kelvadra-ocr --help' for more information.\n",
               what.c_str());
  // Returned rather than exited with, so that a caller can report and leave in one statement.
  return 2;
}

}  // namespace

// *o is not reset first: an option that isn't given leaves its field as the caller passed it. A
// repeated option such as -l keeps its last value, while pages add up in the order given. After an
// error *o holds whatever was stored before it.
int parse_options(int argc, char** argv, Options* o) {
  bool only_pages = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A lone "-" is a page, standard input, though it begins like an option. An empty argument is
    // also kept as a page name.
    if (only_pages || a == "-" || a.empty() || a[0] != '-') {
      o->pages.push_back(a);
      continue;
    }
    if (a == "--") {
      // From here on even "-x.png" or a second "--" is taken as a page.
      only_pages = true;
      continue;
    }
    // --name=value and -xVALUE are taken as --name value and -x VALUE.
    std::string value;
    // Kept apart from value because an inline value may be empty: "--output=" has one, and must
    // not swallow the next argument in its place.
    bool inline_value = false;
    if (a.rfind("--", 0) == 0) {
      // Only the first '=' splits, so "--output=a=b" names the file "a=b".
      const size_t eq = a.find('=');
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
        a.resize(eq);
        inline_value = true;
      }
    } else if (a.size() > 2) {
      // "-j4" becomes "-j" with "4". Short options therefore can't be bundled: "-vh" is -v with
      // the value "h", which the branch for -v refuses, and "-lang" asks for the language "ang".
      value = a.substr(2);
      a.resize(2);
      inline_value = true;
    }
    // Leaves the option's value in value. On false the error has already been printed, so the
    // caller only has to return 2.
    auto take = [&](const char* what) {
      if (inline_value) return true;
      if (i + 1 >= argc) {
        usage_error(a + " needs " + what);
        return false;
      }
      // Moving i on keeps the loop from reading the value as an argument of its own. It is taken
      // even when it begins with '-', which is what lets "-o -" work.
      value = argv[++i];
      return true;
    };
    // Answered as soon as it is reached: an error further left wins over it, and whatever follows
    // is never looked at.
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return kParsedDone;
    } else if (a == "--version") {
      std::printf("kelvadra-ocr %s\n", KV_VERSION);
      return kParsedDone;
    } else if (a == "-l" || a == "--lang") {
      if (!take("a language")) return 2;
      if (value == "eng") {
        o->language = 1;
      } else if (value == "rus") {
        o->language = 0;
      } else {
        return usage_error("unknown language: " + value + " (eng or rus)");
      }
    } else if (a == "-o" || a == "--output") {
      if (!take("a file name")) return 2;
      // An empty name is refused because an empty out already means standard output.
      if (value.empty()) return usage_error("-o needs a file name");
      o->out = value;
    } else if (a == "--encoding") {
      if (!take("utf8 or cp866")) return 2;
      if (value == "utf8" || value == "utf-8") {
        o->utf8 = true;
      } else if (value == "cp866") {
        o->utf8 = false;
      } else {
        return usage_error("unknown encoding: " + value + " (utf8 or cp866)");
      }
    } else if (a == "--layout") {
      if (!take("plain or page")) return 2;
      if (value == "plain") {
        o->layout = Layout::kPlain;
      } else if (value == "page") {
        o->layout = Layout::kPage;
      } else {
        return usage_error("unknown layout: " + value + " (plain or page)");
      }
    } else if (a == "-f" || a == "--format") {
      if (!take("txt, hocr, alto or tsv")) return 2;
      if (value == "txt") {
        o->format = Format::kTxt;
      } else if (value == "hocr") {
        o->format = Format::kHocr;
      } else if (value == "alto") {
        o->format = Format::kAlto;
      } else if (value == "tsv") {
        o->format = Format::kTsv;
      } else {
        return usage_error("unknown format: " + value + " (txt, hocr, alto or tsv)");
      }
    } else if (a == "--order") {
      if (!take("columns or rows")) return 2;
      if (value == "columns") {
        o->order = TextOrder::Columns;
      } else if (value == "rows") {
        o->order = TextOrder::Rows;
      } else {
        return usage_error("unknown order: " + value + " (columns or rows)");
      }
    } else if (a == "-j" || a == "--jobs") {
      if (!take("a number")) return 2;
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      // strtol stops at the first character it can't use, so "4x" leaves end on the 'x' and is
      // refused. A number too big for long comes back as the largest long and fails the upper
      // bound, and the range makes the cast to int below lossless.
      if (value.empty() || *end != 0 || n < 1 || n > 1024)
        return usage_error("-j needs a number from 1 to 1024: " + value);
      o->jobs = static_cast<int>(n);
    } else if (a == "--trees") {
      if (!take("a directory")) return 2;
      // These two words are not directories, so --trees may be given twice, once for the directory
      // and once for the choice. A directory really called "auto" can be given as "./auto".
      if (value == "auto" || value == "book") {
        o->choose_tree = true;
        o->book = value == "book";
      } else {
        o->trees = value;
      }
    } else if (a == "--tree") {
      if (!take("a tree's name")) return 2;
      // An empty tree stands for no --tree at all, which the check after the loop relies on.
      if (value.empty()) return usage_error("--tree needs a tree's name");
      o->tree = value;
    } else if (a == "--no-words") {
      // The word list.
      if (inline_value) return usage_error("unknown option: " + std::string(argv[i]));
      o->words = false;
    } else if (a == "-v" || a == "--verbose") {
      // A flag takes no value, so "--verbose=1" is refused. The message quotes argv[i], since a
      // has been cut down to the bare name by now.
      if (inline_value) return usage_error("unknown option: " + std::string(argv[i]));
      o->verbose = true;
    } else if (a == "--pages") {
      // Pages and their images.
      if (!take("pages, as N-M")) return 2;
      if (!parse_page_ranges(value, &o->page_ranges))
        return usage_error("--pages needs pages as N, N-M, N- or a list of them: " + value);
    } else if (a == "--list") {
      if (!take("a list file")) return 2;
      if (value.empty()) return usage_error("--list needs a file name");
      // Stored just as "@LIST" would be, so the list keeps its place among the pages and counts as
      // one below.
      o->pages.push_back("@" + value);
    } else if (a == "--threshold") {
      if (!take("auto, otsu or local")) return 2;
      if (value == "auto") {
        o->threshold = Threshold::kAuto;
      } else if (value == "otsu") {
        o->threshold = Threshold::kOtsu;
      } else if (value == "local") {
        o->threshold = Threshold::kLocal;
      } else {
        return usage_error("unknown threshold: " + value + " (auto, otsu or local)");
      }
    } else if (a == "--mend") {
      // Broken strokes.
      if (!take("off, auto, bridge or fill")) return 2;
      if (value == "off") {
        o->mend = Mend::kOff;
      } else if (value == "auto") {
        o->mend = Mend::kAuto;
      } else if (value == "bridge") {
        o->mend = Mend::kBridge;
      } else if (value == "fill") {
        o->mend = Mend::kFill;
      } else {
        return usage_error("unknown mending: " + value + " (off, auto, bridge or fill)");
      }
    } else {
      return usage_error("unknown option: " + std::string(argv[i]));
    }
  }
  // Checked after the loop so that the order of the two options doesn't matter. --trees with a
  // directory leaves choose_tree alone and goes together with --tree.
  if (o->choose_tree && !o->tree.empty())
    return usage_error("--trees auto or book and --tree NAME exclude each other");
  if (o->pages.empty()) return usage_error("no page given");
  int from_stdin = 0;
  // Each comparison adds 1 for a page that is exactly "-". Standard input can be read through only
  // once, so a second one would find nothing left.
  for (const std::string& p : o->pages) from_stdin += p == "-";
  if (from_stdin > 1) return usage_error("standard input (-) can be given only once");
  return kParsedRun;
}

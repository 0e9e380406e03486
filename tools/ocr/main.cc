// kelvadra-ocr: recognises PCX pages with the program's own recognition run and writes the
// text to standard output or a file.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "classify/tree.h"
#include "cp866.h"
#include "ocr_page.h"
#include "recognition/recogntc.h"

namespace fs = std::filesystem;

namespace {

// Goes to standard output for -h and to standard error after a usage error, so the text has to
// read well in both places.
const char kUsage[] =
    "usage: kelvadra-ocr [-l eng|rus] [-o OUT] [--encoding utf8|cp866] [--trees DIR] "
    "PAGE.pcx...\n"
    "Recognises each page and writes its text to standard output (or OUT).\n"
    "  -l eng|rus          language of the pages (default eng)\n"
    "  -o OUT              write the text to OUT instead of standard output\n"
    "  --encoding ENC      utf8 (default; LF line ends) or cp866 (the program's own bytes,\n"
    "                      CR LF line ends)\n"
    "  --trees DIR         directory holding eng.trr and rus.trr (default: the installed\n"
    "                      data directory when it holds the tree, else the current one)\n";

// Filled by parse() and read-only after it. The pages stay as typed because messages show them in
// that form, while the run gets absolute copies.
struct Options {
  int16_t language = 1;
  bool utf8 = true;
  std::string out;
  std::string trees;
  std::vector<std::string> pages;
};

// Returns 2 so that parse() can report and leave in one statement. A null arg drops the ": " and
// the value from the message.
int usage_error(const char* what, const char* arg) {
  std::fprintf(stderr, "kelvadra-ocr: %s%s%s\n%s", what, arg ? ": " : "", arg ? arg : "", kUsage);
  return 2;
}

// 0 when parsed, else the exit status.
int parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the option and moves i onto it, so the loop's own ++i then steps
    // past it. The next argument is taken even when it starts with a dash: "-o -l" sets the output
    // name to "-l". Null means the option came last.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      // Not an exit status: -1 lets main() tell a help request, which ends with 0, from a
      // successful parse, which goes on.
      return -1;
    } else if (a == "-l") {
      const char* v = value("-l");
      if (v == nullptr) return usage_error("-l needs a language", nullptr);
      if (std::strcmp(v, "eng") == 0) {
        o.language = 1;
      } else if (std::strcmp(v, "rus") == 0) {
        o.language = 0;
      } else {
        return usage_error("unknown language", v);
      }
    } else if (a == "-o") {
      const char* v = value("-o");
      if (v == nullptr) return usage_error("-o needs a file name", nullptr);
      o.out = v;
    } else if (a == "--encoding") {
      const char* v = value("--encoding");
      if (v == nullptr) return usage_error("--encoding needs utf8 or cp866", nullptr);
      if (std::strcmp(v, "utf8") == 0) {
        o.utf8 = true;
      } else if (std::strcmp(v, "cp866") == 0) {
        o.utf8 = false;
      } else {
        return usage_error("unknown encoding", v);
      }
    } else if (a == "--trees") {
      const char* v = value("--trees");
      if (v == nullptr) return usage_error("--trees needs a directory", nullptr);
      o.trees = v;
    } else if (a == "--") {
      // Shares i with the outer loop, so taking the remaining arguments as pages also ends the
      // parsing. This is how a page whose name starts with a dash can be given.
      for (++i; i < argc; ++i) o.pages.push_back(argv[i]);
    } else if (!a.empty() && a[0] == '-') {
      // A lone "-" lands here too; it does not stand for standard input.
      return usage_error("unknown option", a.c_str());
    } else {
      o.pages.push_back(a);
    }
  }
  if (o.pages.empty()) return usage_error("no page given", nullptr);
  return 0;
}

// The trees' directory: --trees, else the installed data directory when it holds the tree
// of the language, else the current directory.
std::string tree_directory(const Options& o) {
  if (!o.trees.empty()) return o.trees;
  std::error_code ec;
  // The error_code overload makes a missing directory count as false instead of throwing.
  if (fs::is_regular_file(fs::path(KV_DATA_DIR) / TreeFileName(o.language), ec)) return KV_DATA_DIR;
  return ".";
}

// A file the run writes each page into; short enough for the program's 82-character path.
std::string make_run_output() {
  std::string dir = "/tmp";
  const char* tmp = std::getenv("TMPDIR");
  // At most 49 characters pass, and the 13 of "/kvocr-XXXXXX" make 62, well below 82. A longer
  // TMPDIR is ignored in favour of /tmp.
  if (tmp != nullptr && *tmp != 0 && std::strlen(tmp) < 50) dir = tmp;
  std::string pattern = dir + "/kvocr-XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable buffer with a terminating
  // zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  int fd = mkstemp(name.data());
  if (fd < 0) return "";
  // Only the name is needed from here on. The file itself stays, which keeps the name taken until
  // main() removes it.
  close(fd);
  return name.data();
}

// Strips spaces at both ends: for "  ab " a is 2 and b is 3, giving substr(2, 2). A message of
// spaces only, or an empty one, comes back unchanged.
std::string trimmed(const std::string& message) {
  size_t a = message.find_first_not_of(' ');
  size_t b = message.find_last_not_of(' ');
  return a == std::string::npos ? message : message.substr(a, b - a + 1);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  int parsed = parse(argc, argv, o);
  if (parsed == -1) return 0;
  if (parsed != 0) return parsed;

  // Every path is made absolute before the run changes into the trees' directory, where
  // it looks for its tree.
  std::error_code ec;
  std::vector<std::string> pages;
  for (const std::string& p : o.pages) pages.push_back(fs::absolute(p, ec).string());
  // An empty name must stay empty, since that is what selects standard output below.
  std::string out_path = o.out.empty() ? "" : fs::absolute(o.out, ec).string();
  std::string trees = tree_directory(o);
  // Checked before the output is opened, because "wb" would already have emptied an existing file.
  if (!fs::is_directory(trees, ec)) {
    std::fprintf(stderr, "kelvadra-ocr: %s: not a directory\n", trees.c_str());
    return 2;
  }

  std::FILE* out = stdout;
  if (!out_path.empty()) {
    out = std::fopen(out_path.c_str(), "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "kelvadra-ocr: %s: ASCII file can't be open. (%s)\n", o.out.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }
  std::string run_output = make_run_output();
  if (run_output.empty()) {
    std::fprintf(stderr, "kelvadra-ocr: cannot create a temporary file: %s\n",
                 std::strerror(errno));
    return 1;
  }
  // From here on relative names resolve against the trees' directory, so o.out and o.pages serve
  // only for messages.
  if (chdir(trees.c_str()) != 0) {
    std::fprintf(stderr, "kelvadra-ocr: %s: %s\n", trees.c_str(), std::strerror(errno));
    std::remove(run_output.c_str());
    return 2;
  }

  const bool progress = pages.size() > 1 && isatty(STDERR_FILENO);
  int failures = 0;
  bool output_failed = false;
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string& shown = o.pages[i];
    // The carriage return and the erase code redraw one line in place, leaving no tail of a longer
    // earlier name.
    if (progress) std::fprintf(stderr, "\r[%zu/%zu] %s\x1b[K", i + 1, pages.size(), shown.c_str());
    // One temporary file serves all pages in turn, so its text has to be taken before the next
    // call.
    PageOutcome page = recognise_page(pages[i], o.language, run_output);
    // Whatever the run wrote stands, also when it stopped early.
    std::string text = o.utf8 ? cp866_to_utf8(page.text, true) : page.text;
    if (o.utf8 && !text.empty()) text += '\n';
    // Flushing after each page brings a write error out at the page that caused it. After the
    // first one nothing more is written, but the remaining pages are still run so that their
    // failures get reported.
    if (!output_failed && !text.empty() &&
        (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)) {
      output_failed = true;
      std::fprintf(stderr, "%skelvadra-ocr: %s: cannot write the text: %s\n", progress ? "\n" : "",
                   o.out.empty() ? "standard output" : o.out.c_str(), std::strerror(errno));
    }
    if (!page.recognised) {
      ++failures;
      // The program's message for a stalled run reads like success; say what it means.
      const char* stalled = page.code == RUN_STALLED
                                ? " (stopped early: a band could not be finished, the rest of "
                                  "the page is not recognised)"
                                : "";
      std::fprintf(stderr, "%skelvadra-ocr: %s: %s%s\n", progress ? "\n" : "", shown.c_str(),
                   trimmed(page.message).c_str(), stalled);
    }
  }
  if (progress) std::fputs("\r\x1b[K", stderr);
  std::remove(run_output.c_str());
  // Closing can bring out a late write error. The fclose comes before the output_failed test so
  // that the file is closed in either case, while the error is reported only once.
  if (out != stdout && std::fclose(out) != 0 && !output_failed) {
    output_failed = true;
    std::fprintf(stderr, "kelvadra-ocr: %s: cannot write the text: %s\n", o.out.c_str(),
                 std::strerror(errno));
  }
  // One failed page is enough for status 1, even though the text of the others was written.
  return failures > 0 || output_failed ? 1 : 0;
}

// kelvadra-ocr: recognises page images with the program's own recognition run and writes the
// text to standard output or a file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "classify/known_words.h"
#include "classify/tree.h"
#include "formats.h"
#include "layout.h"
#include "mending.h"
#include "ocr_page.h"
#include "options.h"
#include "page_input.h"
#include "page_list.h"
#include "platform/dos_file.h"
#include "recognition/recogntc.h"
#include "run_files.h"
#include "tree_choice.h"
#include "trees.h"
#include "workers.h"

namespace fs = std::filesystem;

namespace {

std::string trimmed(const std::string& message) {
  size_t a = message.find_first_not_of(' ');
  size_t b = message.find_last_not_of(' ');
  return a == std::string::npos ? message : message.substr(a, b - a + 1);
}

std::string joined(const std::vector<std::string>& dirs) {
  std::string s;
  for (const std::string& d : dirs) s += (s.empty() ? "" : ", ") + d;
  return s;
}

struct Batch {
  Options options;
  std::vector<std::string> paths;  // absolute, or "-"
  std::vector<PageEntry> entries;  // each page's file, image and failure before any run
  mutable StreamPage stdin_page;   // taken over by its page's run
  std::string tree_path;           // as shown in messages
  // With --trees auto or --tree NAME: the language's trees (absolute paths).
  std::vector<ShelfTree> shelf;
  int forced = -1;  // --tree NAME, or the choice of --trees book: its place in shelf
  // The language's word list, read once for the batch: the tree choice and --mend auto judge
  // readings by it, and the runs check their words against it (unless --no-words).
  WordList words;
  // What the runs are given to check their words against: the list, or none.
  const KnownWords* run_words() const {
    return options.words && !words.known().empty() ? &words.known() : nullptr;
  }
  // The trees a page may be read with, as the document's head names them: every tree of
  // the shelf when each page chooses, the forced one alone, none without the shelf.
  std::vector<std::string> head_trees() const {
    std::vector<std::string> names;
    if (forced >= 0) {
      names.push_back(shelf[static_cast<size_t>(forced)].name);
    } else if (options.choose_tree) {
      for (const ShelfTree& t : shelf) names.push_back(t.name);
    }
    return names;
  }
};

// Keeps every line's record of a page, and its pictures.
class CollectedLines : public LineSink {
 public:
  void line(LineRecord&& record) override { page.lines.push_back(std::move(record)); }
  void picture(const PageBox& box) override { page.pictures.push_back(box); }
  PageLines page;
};

// The pages --trees book chooses the tree of the whole batch by.
constexpr size_t kBookPages = 3;

// --trees book: the tree most of the first kBookPages pages (those not read from standard
// input) choose, on a tie the one the earliest of them chose, into batch->forced; the
// choices, for -v, in *told.
void choose_for_book(Batch* batch, std::string* told) {
  std::vector<int> votes(batch->shelf.size(), 0), first(batch->shelf.size(), -1);
  int asked = 0;
  for (size_t i = 0; i < batch->paths.size() && asked < static_cast<int>(kBookPages); ++i) {
    if (batch->paths[i] == "-" || !batch->entries[i].error.empty()) continue;
    RunPage page;
    std::string error;
    PageChoice choice;
    choice.image = batch->entries[i].image;
    choice.threshold = batch->options.threshold;
    if (!prepare_page(batch->paths[i], nullptr, batch->options.pages[i], choice, &page, &error))
      continue;
    const size_t best =
        choose_tree(page.name, batch->options.language, batch->shelf, batch->words, nullptr);
    if (page.in_memory) dos_memory_file_forget(page.name);
    ++votes[best];
    if (first[best] < 0) first[best] = asked;
    ++asked;
    *told += (told->empty() ? "" : ", ") + batch->options.pages[i] + " " + batch->shelf[best].name;
  }
  int chosen = 0;
  for (size_t k = 1; k < votes.size(); ++k)
    if (votes[k] > votes[chosen] ||
        (votes[k] == votes[chosen] && votes[k] > 0 && first[k] < first[chosen]))
      chosen = static_cast<int>(k);
  batch->forced = chosen;
}

// The tree a page is read with under --trees auto or --tree NAME, into *result, and its
// number among the head's trees (from 1; 0 for none) into *number; its file, or null for the
// run's default (the language's file in the trees' directory).
const char* tree_for(const Batch& batch, const std::string& page, PageResult* result,
                     size_t* number) {
  *number = 0;
  if (batch.forced >= 0) {
    result->tree = batch.shelf[static_cast<size_t>(batch.forced)].name;
    *number = 1;
    return batch.shelf[static_cast<size_t>(batch.forced)].path.c_str();
  }
  if (!batch.options.choose_tree || batch.shelf.empty()) return nullptr;
  std::vector<ReadingScore> scores;
  const size_t best = choose_tree(page, batch.options.language, batch.shelf, batch.words, &scores);
  result->tree = batch.shelf[best].name;
  *number = best + 1;
  for (size_t i = 0; i < scores.size(); ++i)
    result->choice += (i > 0 ? ", " : "") + batch.shelf[i].name + " " +
                      std::to_string(scores[i].known_letters) + "/" +
                      std::to_string(scores[i].letters);
  return batch.shelf[best].path.c_str();
}

// How the first reading of a page mends its strokes.
StrokeMending first_mending(Mend mend) {
  if (mend == Mend::kBridge) return StrokeMending::Bridge;
  if (mend == Mend::kFill) return StrokeMending::Fill;
  return StrokeMending::Off;
}

// --mend auto, for a page whose reading *outcome (its lines in *collected when positions)
// knows few words: the page read again with each mending; a reading with clearly more letters
// in known words (mended_reads_better) replaces *outcome and *collected.
void read_mended(const Batch& batch, const std::string& page, int run_file, const char* tree_file,
                 bool positions, PageOutcome* outcome, CollectedLines* collected) {
  const Options& o = batch.options;
  const ReadingScore first = score_text(outcome->text, batch.words);
  ReadingScore best = first;
  for (const StrokeMending m : {StrokeMending::Bridge, StrokeMending::Fill}) {
    CollectedLines lines;
    PageOutcome again = recognise_page(page, o.language, run_file, tree_file, o.order,
                                       positions ? &lines : nullptr, m, batch.run_words());
    if (!again.recognised) continue;
    const ReadingScore s = score_text(again.text, batch.words);
    if (!mended_reads_better(s, best, first)) continue;
    best = s;
    *outcome = std::move(again);
    collected->page = std::move(lines.page);
  }
}

PageResult recognise(const Batch& batch, size_t i) {
  const Options& o = batch.options;
  const std::string& shown = o.pages[i];
  const bool from_stdin = batch.paths[i] == "-";
  PageResult result;
  RunPage page;
  const PageEntry& entry = batch.entries[i];
  if (!entry.error.empty()) {
    result.error = entry.error;
    return result;
  }
  PageChoice choice;
  choice.image = entry.image;
  choice.threshold = o.threshold;
  if (!prepare_page(batch.paths[i], from_stdin ? &batch.stdin_page : nullptr,
                    from_stdin ? "standard input" : shown, choice, &page, &result.error))
    return result;
  const int run_file = make_run_file(&result.error);
  if (run_file < 0) {
    if (page.in_memory) dos_memory_file_forget(page.name);
    return result;
  }
  size_t tree_number = 0;
  const char* tree_file = tree_for(batch, page.name, &result, &tree_number);
  // Only a format with positions asks the run for its lines' records.
  CollectedLines collected;
  const bool positions = o.format != Format::kTxt;
  PageOutcome outcome =
      recognise_page(page.name, o.language, run_file, tree_file, o.order,
                     positions ? &collected : nullptr, first_mending(o.mend), batch.run_words());
  if (o.mend == Mend::kAuto && outcome.recognised && worth_mending(outcome.text, batch.words))
    read_mended(batch, page.name, run_file, tree_file, positions, &outcome, &collected);
  close(run_file);
  if (page.in_memory) dos_memory_file_forget(page.name);
  // Whatever the run wrote stands, also when it stopped early.
  if (o.format == Format::kTxt) {
    result.text = lay_out(outcome.text, o.layout, o.utf8);
  } else {
    collected.page.width = Head.width != 0 ? Head.width : 8 * Head.bytes_per_line;
    collected.page.height = Head.y_max + 1;  // Ymax is the last row
    collected.page.scale = page.scale;
    // A page that failed before any line was written has no place in the document.
    if (outcome.recognised || !collected.page.lines.empty())
      result.text = document_page(o.format, collected.page, i + 1, from_stdin ? "-" : shown,
                                  o.language == 1 ? "eng" : "rus", result.tree, tree_number);
  }
  result.ok = outcome.recognised;
  if (!outcome.recognised) {
    // The program's message for a stalled run reads like success; say what it means.
    const char* stalled = outcome.code == RUN_STALLED
                              ? " (stopped early: a band could not be finished, the rest of "
                                "the page is not recognised)"
                              : "";
    // A page the run's 16-bit coordinates cannot span gets the program's message too; say
    // the limit.
    const char* too_wide =
        outcome.code == RUN_NOT_ONE_PLANE && Head.bytes_per_line > MAX_RUN_BYTES_PER_LINE
            ? " (its rows are wider than the 4095 bytes, 32,760 pixels, the "
              "recognition reads)"
            : "";
    const std::string& about = outcome.tree_failed ? batch.tree_path : shown;
    result.error = about + ": " + trimmed(outcome.message) + stalled + too_wide;
  }
  return result;
}

// The page among paths (shown by its name in shown) that is the same file as out: the same
// device and inode, whichever path or link leads to it; empty when none is.
std::string page_that_is(const std::string& out, const std::vector<std::string>& paths,
                         const std::vector<std::string>& shown) {
  struct stat out_st {};
  if (stat(out.c_str(), &out_st) != 0) return "";
  for (size_t i = 0; i < paths.size(); ++i) {
    struct stat st {};
    if (paths[i] != "-" && stat(paths[i].c_str(), &st) == 0 && st.st_dev == out_st.st_dev &&
        st.st_ino == out_st.st_ino)
      return shown[i];
  }
  return "";
}

// Whether out could be opened for writing: the file when it exists, else its directory.
bool output_writable(const std::string& out) {
  if (access(out.c_str(), F_OK) == 0) return access(out.c_str(), W_OK) == 0;
  const fs::path dir = fs::path(out).parent_path();
  return access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

// The output has one writer at a time: a regular file is held under an exclusive lock from
// when it is opened until the command ends, so that a second command on the same file stops
// before it writes anything. A device or a FIFO is written unlocked.
enum class Hold { kHeld, kInUse, kFailed };

// Opens out for writing without emptying it, creating it when create is set, and locks it;
// the descriptor in *fd. Without create, a missing out is kHeld with *fd -1. A file system
// that has no locks leaves the file open unlocked.
Hold hold_output(const std::string& out, bool create, int* fd) {
  *fd = open(out.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (*fd < 0) return !create && errno == ENOENT ? Hold::kHeld : Hold::kFailed;
  struct stat st {};
  if (fstat(*fd, &st) == 0 && S_ISREG(st.st_mode) && flock(*fd, LOCK_EX | LOCK_NB) != 0 &&
      errno == EWOULDBLOCK) {
    close(*fd);
    *fd = -1;
    return Hold::kInUse;
  }
  return Hold::kHeld;
}

void say_in_use(const std::string& out) {
  std::fprintf(stderr, "kelvadra-ocr: %s is in use by another process; nothing written\n",
               out.c_str());
}

}  // namespace

// Under an address-space limit (ulimit -v) a stack that must grow after the heap has taken
// what is left ends the process with a segmentation fault instead of the run's message;
// the stack a run needs (under 200 KiB) is therefore grown once, at the start. Touching the
// lowest byte is enough: the stack's mapping is extended over the whole reserve, which
// costs address space but no memory.
[[gnu::noinline]] void grow_stack() {
  [[maybe_unused]] volatile char reserve[512 * 1024];
  reserve[0] = 0;
}

int main(int argc, char** argv) {
  grow_stack();
  Batch batch;
  Options& o = batch.options;
  const int parsed = parse_options(argc, argv, &o);
  if (parsed == kParsedDone) return 0;
  if (parsed != kParsedRun) return parsed;

  const std::string tree_name =
      TreeFileName(o.language == 1 ? TextLanguage::English : TextLanguage::Russian);
  const std::vector<std::string> dirs = tree_directories(o.trees);
  const std::string trees = find_tree(dirs, tree_name);
  if (trees.empty()) {
    std::fprintf(stderr, "kelvadra-ocr: cannot find %s: looked in %s; use --trees\n",
                 tree_name.c_str(), joined(dirs).c_str());
    return 1;
  }
  batch.tree_path = (fs::path(trees) / tree_name).string();
  std::error_code ec;
  // The language's word list beside the trees, read at most once, by the first that needs it.
  const std::string words_name = o.language == 1 ? "eng.words" : "rus.words";
  int words_read = -1;  // not tried yet; then 0 or 1
  const auto load_words = [&] {
    if (words_read < 0)
      words_read = batch.words.load((fs::absolute(trees, ec) / words_name).string()) ? 1 : 0;
    return words_read == 1;
  };
  if (o.choose_tree || !o.tree.empty()) {
    batch.shelf = shelf_trees(fs::absolute(trees, ec).string(), tree_name);
    for (size_t i = 0; i < batch.shelf.size(); ++i)
      if (batch.shelf[i].name == o.tree) batch.forced = static_cast<int>(i);
    if (!o.tree.empty() && batch.forced < 0) {
      std::string names;
      for (const ShelfTree& t : batch.shelf) names += " " + t.name;
      std::fprintf(stderr, "kelvadra-ocr: no tree %s for %s in %s; the trees are:%s\n",
                   o.tree.c_str(), tree_name.c_str(), trees.c_str(), names.c_str());
      return 2;
    }
    if (o.choose_tree && batch.shelf.size() > 1 && !load_words()) {
      std::fprintf(stderr,
                   "kelvadra-ocr: cannot read %s: the pages are read with the general tree\n",
                   (fs::path(trees) / words_name).string().c_str());
      batch.shelf.resize(1);
    }
  }

  if (o.mend == Mend::kAuto && !load_words())
    std::fprintf(stderr, "kelvadra-ocr: cannot read %s: the pages are read as they stand\n",
                 (fs::path(trees) / words_name).string().c_str());
  if (o.words) load_words();

  // Every path is made absolute before the run changes into the trees' directory, where it
  // looks for its tree.
  const std::vector<InputFile> files = input_files(o.pages);
  o.pages.clear();
  for (const InputFile& f : files) {
    o.pages.push_back(f.shown);
    batch.paths.push_back(f.path);
  }
  const bool to_stdout = o.out.empty() || o.out == "-";
  // The output is created, or emptied, only once a page has been read, so that a batch whose
  // pages all fail leaves no file behind and an existing one as it was; what would make it
  // fail is told before any run. An existing file is held from here on.
  std::string out_path;
  int out_fd = -1;
  if (!to_stdout) {
    out_path = fs::absolute(o.out, ec).string();
    const std::string page = page_that_is(out_path, batch.paths, o.pages);
    if (!page.empty()) {
      std::fprintf(stderr, "kelvadra-ocr: -o %s is the page %s; nothing written\n", o.out.c_str(),
                   page.c_str());
      return 2;
    }
    if (!output_writable(out_path)) {
      std::fprintf(stderr, "kelvadra-ocr: cannot open %s: %s\n", o.out.c_str(),
                   std::strerror(errno));
      return 1;
    }
    struct stat st {};
    const Hold hold = stat(out_path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                          ? hold_output(out_path, false, &out_fd)
                          : Hold::kHeld;
    if (hold == Hold::kInUse) {
      say_in_use(o.out);
      return 1;
    }
    if (hold == Hold::kFailed) {
      std::fprintf(stderr, "kelvadra-ocr: cannot open %s: %s\n", o.out.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }

  install_run_file_cleanup();
  for (const std::string& p : batch.paths) {
    if (p == "-" && !read_stream(STDIN_FILENO, &batch.stdin_page)) {
      std::fprintf(stderr, "kelvadra-ocr: cannot read standard input: %s\n", std::strerror(errno));
      return 1;
    }
  }
  // Each file's pages: every image of a TIFF of many, or those chosen.
  batch.entries = pages_of(files, o.page_ranges, &batch.stdin_page);
  o.pages.clear();
  batch.paths.clear();
  for (const PageEntry& e : batch.entries) {
    o.pages.push_back(e.shown);
    batch.paths.push_back(e.path);
  }
  std::FILE* out = to_stdout ? stdout : nullptr;
  if (chdir(trees.c_str()) != 0) {
    std::fprintf(stderr, "kelvadra-ocr: cannot enter %s: %s\n", trees.c_str(),
                 std::strerror(errno));
    return 1;
  }

  if (o.book && batch.shelf.size() > 1) {
    std::string told;
    choose_for_book(&batch, &told);
    if (o.verbose)
      std::fprintf(stderr, "kelvadra-ocr: tree %s for every page (chosen by the first pages: %s)\n",
                   batch.shelf[static_cast<size_t>(batch.forced)].name.c_str(), told.c_str());
  }

  int jobs = o.jobs;
  if (jobs == 0) jobs = usable_cpus();
  const size_t count = o.pages.size();
  const bool progress = count > 1 && isatty(STDERR_FILENO);
  const std::string out_name = to_stdout ? "standard output" : o.out;
  int failures = 0;
  bool output_failed = false;
  bool in_use = false;
  const std::string head =
      document_head(o.format, count == 1 ? o.pages[0] : std::string(), batch.head_trees());
  bool head_written = false;
  auto deliver = [&](size_t i, const PageResult& page) {
    if (progress) std::fputs("\r\x1b[K", stderr);
    if (o.verbose && !page.tree.empty())
      std::fprintf(stderr, "kelvadra-ocr: %s: tree %s%s%s%s\n", o.pages[i].c_str(),
                   page.tree.c_str(),
                   page.choice.empty() ? "" : " (letters in known words: ", page.choice.c_str(),
                   page.choice.empty() ? "" : ")");
    if (!page.ok) {
      ++failures;
      std::fprintf(stderr, "kelvadra-ocr: %s\n", page.error.c_str());
    }
    if (out == nullptr && !output_failed && (page.ok || !page.text.empty())) {
      const Hold hold = out_fd >= 0 ? Hold::kHeld : hold_output(out_path, true, &out_fd);
      if (hold == Hold::kInUse) {
        say_in_use(o.out);
        in_use = true;
        return false;
      }
      struct stat st {};
      if (hold == Hold::kHeld && fstat(out_fd, &st) == 0 && S_ISREG(st.st_mode) &&
          ftruncate(out_fd, 0) != 0) {
        const int err = errno;
        close(out_fd);
        out_fd = -1;
        errno = err;
      }
      out = out_fd >= 0 ? fdopen(out_fd, "wb") : nullptr;
      if (out == nullptr && out_fd >= 0) {
        const int err = errno;
        close(out_fd);
        out_fd = -1;
        errno = err;
      }
      if (out == nullptr) {
        output_failed = true;
        std::fprintf(stderr, "kelvadra-ocr: cannot open %s: %s\n", o.out.c_str(),
                     std::strerror(errno));
      }
    }
    // The text formats put a form feed between pages; the others their document's head
    // before the first page written and its tail after the last.
    // A page of hOCR is large: it is written as it is, after the head, not copied.
    std::string text;
    const std::string* write = &text;
    if (o.format == Format::kTxt) {
      text = i > 0 ? "\f" + page.text : page.text;
    } else if (!page.text.empty()) {
      if (!head_written) text = head;
      head_written = true;
      if (text.empty())
        write = &page.text;
      else
        text += page.text;
    }
    if (out != nullptr && !output_failed && !write->empty() &&
        (std::fwrite(write->data(), 1, write->size(), out) != write->size() ||
         std::fflush(out) != 0)) {
      output_failed = true;
      std::fprintf(stderr, "kelvadra-ocr: cannot write to %s: %s\n", out_name.c_str(),
                   std::strerror(errno));
    }
    if (progress && i + 1 < count)
      std::fprintf(stderr, "[%zu/%zu pages] %s\x1b[K", i + 1, count, o.pages[i].c_str());
    return true;
  };
  if (progress) std::fprintf(stderr, "[0/%zu pages]", count);
  run_pages(
      count, jobs, [&](size_t i) { return recognise(batch, i); }, deliver);
  if (progress) std::fputs("\r\x1b[K", stderr);
  const std::string tail = document_tail(o.format);
  if (head_written && out != nullptr && !output_failed && !tail.empty() &&
      (std::fwrite(tail.data(), 1, tail.size(), out) != tail.size() || std::fflush(out) != 0)) {
    output_failed = true;
    std::fprintf(stderr, "kelvadra-ocr: cannot write to %s: %s\n", out_name.c_str(),
                 std::strerror(errno));
  }
  if (out != nullptr && out != stdout && std::fclose(out) != 0 && !output_failed) {
    output_failed = true;
    std::fprintf(stderr, "kelvadra-ocr: cannot write to %s: %s\n", out_name.c_str(),
                 std::strerror(errno));
  }
  if (out == nullptr && out_fd >= 0) close(out_fd);
  return failures > 0 || output_failed || in_use ? 1 : 0;
}

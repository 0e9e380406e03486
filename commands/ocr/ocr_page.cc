#include "ocr_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "classify/tree.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "recognition/deskew.h"
#include "recognition/recogntc.h"
#include "recognition/run.h"
#include "recognition/run_messages.h"
#include "recognition/somepcx.h"
#include "shell/pcx_v.h"
#include "shell/viewexe.h"

namespace {

// Hands the run the command's own file, emptied, where a view would create one by name: the
// run's handle is a duplicate of it, which the run closes when it ends.
class HeldOutput : public RunView {
 public:
  explicit HeldOutput(int fd) : fd_(fd) {}
  int16_t open_output(const char*) override {
    if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) return -1;
    const int handle = dup(fd_);
    if (handle > INT16_MAX) close(handle);
    return handle < 0 || handle > INT16_MAX ? -1 : static_cast<int16_t>(handle);
  }

 private:
  int fd_;
};

// Opens nothing real: the text is taken from the lines shown.
int16_t open_null() {
  const int handle = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (handle > INT16_MAX) close(handle);
  return handle < 0 || handle > INT16_MAX ? -1 : static_cast<int16_t>(handle);
}

// Collects the recognised lines instead of an output file.
class ShownLines : public RunView {
 public:
  int16_t open_output(const char*) override { return open_null(); }
  void show_line(const char* text) override { text_ += text; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

bool has_ink(const std::vector<uint8_t>& row) {
  for (const uint8_t b : row)
    if (b != 0) return true;
  return false;
}

int ink(const std::vector<uint8_t>& row) {
  int n = 0;
  for (const uint8_t b : row) n += __builtin_popcount(b);
  return n;
}

// Gathers the page's top from its decoded rows: from just above the first ink to the blank
// row after the last line wanted, with where each run of inked rows ends.
class TopRows {
 public:
  explicit TopRows(int lines) : lines_(lines) {}
  // Takes the next row of the page; true once the top is complete.
  bool add(const uint8_t* bits, uint16_t bytes_per_line) {
    const std::vector<uint8_t> row(bits, bits + bytes_per_line);
    const bool inked = has_ink(row);
    if (top_.rows.empty() && !inked) {
      above_ = row;
      return false;
    }
    if (top_.rows.empty()) top_.rows.push_back(above_.empty() ? row : above_);
    top_.rows.push_back(row);
    if (inked && !in_line_) ++seen_lines_;
    if (!inked && in_line_) {
      top_.line_ends.push_back(static_cast<int16_t>(top_.rows.size() - 1));
      if (seen_lines_ >= lines_) complete_ = true;
    }
    in_line_ = inked;
    if (!complete_ && top_.rows.size() >= static_cast<size_t>(RING_ROWS)) cut_at_least_ink();
    return complete_;
  }
  PageTop take(uint16_t bytes_per_line) {
    if (!complete_ && !top_.rows.empty() && top_.rows.size() >= static_cast<size_t>(RING_ROWS))
      cut_at_least_ink();
    // A run that the page's end or the cut ends has no blank row after it.
    const size_t after = top_.line_ends.empty() ? 0 : top_.line_ends.back() + 1;
    for (size_t k = after; k < top_.rows.size(); ++k) {
      if (has_ink(top_.rows[k])) {
        top_.line_ends.push_back(static_cast<int16_t>(top_.rows.size() - 1));
        break;
      }
    }
    top_.bytes_per_line = static_cast<int16_t>(bytes_per_line);
    return std::move(top_);
  }

 private:
  // Ends the top at the row with the least ink among its last quarter.
  void cut_at_least_ink() {
    size_t best = top_.rows.size() - 1;
    for (size_t k = top_.rows.size() * 3 / 4; k < top_.rows.size(); ++k) {
      if (ink(top_.rows[k]) < ink(top_.rows[best])) best = k;
      // Ink among the rows looked at: text the top cuts off, not the blank rows below a
      // page's few lines.
      if (has_ink(top_.rows[k])) top_.cut = true;
    }
    top_.rows.resize(best + 1);
    while (!top_.line_ends.empty() && top_.line_ends.back() >= static_cast<int>(best))
      top_.line_ends.pop_back();
    complete_ = true;
  }

  int lines_;
  PageTop top_;
  std::vector<uint8_t> above_;
  int seen_lines_ = 0;
  bool in_line_ = false;
  bool complete_ = false;
};

// Opens the page at page_path into Head for a run: PCX_OK when it is ready, else InfoPcx's
// code (negative) or ADRESS_TOO_MANY_ROWS, and the page is closed.
int16_t open_page(const std::string& page_path) {
  // Paths are the host's own: no DOS drive stands between the command and its files.
  drives_reset();
  Head = PcxInfo{};
  Head.file_name = page_path.c_str();
  const int16_t loaded = InfoPcx(Head);
  if (loaded != PCX_OK) return loaded;
  if (Head.y_max > static_cast<uint16_t>(MAX_PAGE_ROWS)) {
    // The program's viewer holds no more rows; neither does the batch command.
    dos_close(Head.handle);
    Head.handle = -1;
    return ADRESS_TOO_MANY_ROWS;
  }
  return PCX_OK;
}

std::string read_file(int fd) {
  std::string text;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

}  // namespace

PageOutcome recognise_page(const std::string& page_path, int16_t language, int run_file,
                           const char* tree_file, TextOrder order, LineSink* lines,
                           StrokeMending mending, const KnownWords* words) {
  PageOutcome outcome;
  HeldOutput held(run_file);
  const int16_t opened = open_page(page_path);
  if (opened == ADRESS_TOO_MANY_ROWS) {
    outcome.code = ADRESS_TOO_MANY_ROWS;
    outcome.message = adress_result_message(ADRESS_TOO_MANY_ROWS);
  } else if (opened != PCX_OK) {
    outcome.code = opened;
    outcome.message = load_result_message(opened);
  } else {
    RunRequest request;
    request.language = language == 1 ? TextLanguage::English : TextLanguage::Russian;
    request.tree_file = tree_file;
    request.output = "the run file";  // a name for the view; the file is held
    request.view = &held;
    request.order = order;
    request.lines = lines;
    request.mending = mending;
    request.words = words;
    const RunOutcome run = run_page(request);
    dos_close(Head.handle);
    Head.handle = -1;
    outcome.code = run.code;
    outcome.tree_failed = run.code != RUN_DONE && run.tree != TREE_LOADED;
    if (run.code == RUN_DONE && run.write_failed) {
      outcome.message = OUTPUT_WRITE_MESSAGE;
    } else if (run.code == RUN_DONE) {
      outcome.recognised = true;
    } else {
      const char* message = start_result_message(run.code);
      outcome.message = message != nullptr ? message : " Recognition was cancelled ";
    }
  }
  outcome.text = read_file(run_file);
  return outcome;
}

PageOutcome recognise_page(const std::string& page_path, int16_t language,
                           const std::string& run_output) {
  const int fd = open(run_output.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    PageOutcome outcome;
    outcome.message = " ASCII file can't be open. ";
    outcome.code = RUN_NO_OUTPUT;
    return outcome;
  }
  PageOutcome outcome = recognise_page(page_path, language, fd);
  close(fd);
  return outcome;
}

PageTop read_page_top(const std::string& page_path, int lines) {
  if (open_page(page_path) != PCX_OK) return {};
  // The rows are decoded here, as the run decodes them, and no further than the top: a run
  // would decode a whole band and measure its slant first.
  TopRows top(lines);
  const uint16_t row_bytes = Head.bytes_per_line;
  if (Head.planes == 1 && row_bytes >= 1 && row_bytes <= MAX_RUN_BYTES_PER_LINE) {
    std::vector<uint8_t> chunk(static_cast<size_t>(CHUNK_SIZE));
    std::vector<uint8_t> row(row_bytes);
    int32_t offset = PCX_HEADER_SIZE, at = 0, valid = -1;
    for (uint16_t j = 0; j < Head.y_max; ++j) {
      if (valid < 0 || at + 2 * row_bytes > CHUNK_SIZE) {
        // The bytes past the file's end decode as paper, as the run's do.
        if (dos_seek(Head.handle, offset, DOS_SEEK_SET) == -1) break;
        valid = dos_read(Head.handle, chunk.data(), static_cast<unsigned>(CHUNK_SIZE));
        if (valid < 0) break;
        std::fill(chunk.begin() + valid, chunk.end(), 0xFF);
        at = 0;
      }
      const uint16_t used = UnCompress(chunk.data() + at, row.data(), Head);
      if (at + used > valid) break;  // the file ends before this row does
      at += used;
      offset += used;
      if (top.add(row.data(), row_bytes)) break;
    }
  }
  dos_close(Head.handle);
  Head.handle = -1;
  return top.take(row_bytes);
}

bool straighten_top(PageTop* top) {
  const size_t count = top->rows.size();
  if (count == 0 || count > static_cast<size_t>(RING_ROWS) || top->bytes_per_line <= 0)
    return false;
  std::vector<uint8_t*> ring;
  for (std::vector<uint8_t>& row : top->rows) ring.push_back(row.data());
  const SkewMeasure slant =
      measure_skew(ring.data(), static_cast<int16_t>(count), top->bytes_per_line);
  if (slant.drop == 0) return false;
  Shear shear;
  if (!shear.set(slant, top->bytes_per_line)) return false;
  shear.refine(ring.data(), static_cast<int16_t>(count), 0);
  const size_t bytes = static_cast<size_t>(top->bytes_per_line);
  PageTop level;
  level.bytes_per_line = top->bytes_per_line;
  level.cut = top->cut;
  std::vector<uint8_t> row(bytes);
  bool in_line = false;
  const int32_t made = static_cast<int32_t>(count) + shear.depth();
  for (int32_t y = 0; y < made && level.rows.size() < static_cast<size_t>(RING_ROWS); ++y) {
    shear.build(row.data(), y, ring.data(), static_cast<int16_t>(count), 0,
                static_cast<int32_t>(count));
    const bool inked = has_ink(row);
    // One blank row above the first ink, as the top itself begins.
    if (!inked && level.rows.size() <= 1 && !in_line) {
      level.rows.assign(1, row);
      continue;
    }
    if (level.rows.empty()) level.rows.emplace_back(bytes, 0);
    level.rows.push_back(row);
    if (!inked && in_line) level.line_ends.push_back(static_cast<int16_t>(level.rows.size() - 1));
    in_line = inked;
  }
  if (in_line && !level.line_ends.empty()) {
    // A line the top's end cuts through reads as pieces: it is left out.
    level.rows.resize(static_cast<size_t>(level.line_ends.back()) + 1);
  } else if (in_line) {
    level.line_ends.push_back(static_cast<int16_t>(level.rows.size() - 1));
  }
  *top = std::move(level);
  return true;
}

std::string read_rows(const PageTop& top, int16_t language, const std::string& tree_file,
                      size_t from, size_t to) {
  to = std::min(to, top.rows.size());
  if (from >= to || to - from > static_cast<size_t>(RING_ROWS)) return "";
  // The run may write into its rows: it reads a copy.
  std::vector<std::vector<uint8_t>> copy(top.rows.begin() + static_cast<ptrdiff_t>(from),
                                         top.rows.begin() + static_cast<ptrdiff_t>(to));
  std::vector<uint8_t*> pointers;
  for (std::vector<uint8_t>& row : copy) pointers.push_back(row.data());
  RunRows rows;
  rows.rows = pointers.data();
  rows.count = static_cast<int16_t>(pointers.size());
  rows.bytes_per_line = top.bytes_per_line;
  ShownLines view;
  RunRequest request;
  request.rows = &rows;
  request.language = language == 1 ? TextLanguage::English : TextLanguage::Russian;
  request.tree_file = tree_file.c_str();
  request.output = "the page's top";  // a name for the view; nothing is written
  request.view = &view;
  const RunOutcome run = run_page(request);
  return run.tree == TREE_LOADED ? view.text() : "";
}

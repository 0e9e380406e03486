#include "ocr_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "classify/tree.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "recognition/recogntc.h"
#include "recognition/run.h"
#include "recognition/run_messages.h"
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
                           TextOrder order, LineSink* lines) {
  PageOutcome outcome;
  HeldOutput held(run_file);
  // Paths are the host's own: no DOS drive stands between the command and its files.
  drives_reset();
  Head = PcxInfo{};
  Head.file_name = page_path.c_str();
  const int16_t loaded = InfoPcx(Head);
  if (loaded != PCX_OK) {
    outcome.code = loaded;
    outcome.message = load_result_message(loaded);
  } else if (Head.y_max > static_cast<uint16_t>(MAX_PAGE_ROWS)) {
    // The program's viewer holds no more rows; neither does the batch command.
    dos_close(Head.handle);
    Head.handle = -1;
    outcome.code = ADRESS_TOO_MANY_ROWS;
    outcome.message = adress_result_message(ADRESS_TOO_MANY_ROWS);
  } else {
    RunRequest request;
    request.language = language == 1 ? TextLanguage::English : TextLanguage::Russian;
    request.output = "the run file";  // a name for the view; the file is held
    request.view = &held;
    request.order = order;
    request.lines = lines;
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

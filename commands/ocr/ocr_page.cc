#include "ocr_page.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "classify/tree.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "recognition/recogntc.h"
#include "recognition/run.h"
#include "recognition/run_messages.h"
#include "shell/pcx_v.h"
#include "shell/viewexe.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

PageOutcome recognise_page(const std::string& page_path, int16_t language,
                           const std::string& run_output) {
  PageOutcome outcome;
  if (run_output.size() >= sizeof ascii_file_name) {
    outcome.message = " ASCII file can't be open. ";
    outcome.code = RUN_NO_OUTPUT;
    return outcome;
  }
  // The run asks before it writes into an existing output file; each page starts with none,
  // so the run creates it.
  if (unlink(run_output.c_str()) != 0 && errno != ENOENT) {
    outcome.message = " ASCII file can't be open. ";
    outcome.code = RUN_NO_OUTPUT;
    return outcome;
  }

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
    request.output = run_output.c_str();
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
  outcome.text = read_file(run_output);
  return outcome;
}

// One recognition run from its request: the page opened or handed over, the run, and the
// release of everything it held.
#include "recognition/run.h"

#include "classify/raspstr.h"
#include "classify/tree.h"
#include "formstr/columns.h"
#include "model/band.h"
#include "platform/dos_file.h"
#include "recognition/line_records.h"
#include "recognition/obrbuf.h"
#include "recognition/recogntc.h"
#include "recognition/text_output.h"

int16_t QuietView::open_output(const char* path) {
  return static_cast<int16_t>(dos_create(path));
}

namespace {

// A page in memory is one band, the last of its page.
int16_t run_rows(const RunRows& page, const RunRequest& request) {
  AsciiFile = -1;
  OutputWriteFailed = false;
  if (page.count < 1 || page.count > RING_ROWS || page.bytes_per_line < 1) return RUN_NOT_ONE_PLANE;
  set_band(page.rows, page.count, page.bytes_per_line);
  if (request.without_tree) {
    InitResult = InitPageModel();
    FreeDerevo();  // with no tree every walk ends at once
  } else {
    InitResult = InitAll(request.tree_file);
  }
  if (InitResult != TREE_LOADED) return tree_failure_code(InitResult);
  if (request.output != nullptr) {
    const int16_t file = CurrentView->open_output(request.output);
    if (file == -2) return RUN_CANCELLED;
    if (file < 0) return RUN_NO_OUTPUT;
    AsciiFile = file;
  }
  CurrentView->clear_panes();
  ObrabBuf(1);
  if (FirstFullStr <= 0) return RUN_STALLED;
  CurrentView->end_rows();
  return RUN_DONE;
}

}  // namespace

RunOutcome run_page(const RunRequest& request) {
  QuietView quiet;
  CurrentView = request.view != nullptr ? request.view : &quiet;
  CurrentOutput = request.output;
  CurrentTree = request.tree_file;
  RunLanguage = request.language;
  RunWords = request.words;
  RunTextOrder = request.order;
  RunMending = request.mending;
  reset_mending();
  CurrentLines = request.lines;
  line_read_hook = request.lines != nullptr ? record_line : nullptr;
  picture_hook = request.lines != nullptr ? record_picture : nullptr;
  forget_pictures();
  if (request.rows != nullptr) {
    LinePageWidth = 8 * int32_t{request.rows->bytes_per_line};
    LinePageRows = request.rows->count;
  } else {
    LinePageWidth = Head.width != 0 ? Head.width : 8 * int32_t{Head.bytes_per_line};
    LinePageRows = Head.y_max;
  }

  RunOutcome outcome;
  outcome.code = request.rows != nullptr ? run_rows(*request.rows, request) : recognition_exe();
  outcome.tree = InitResult;
  // The held lines of a column-ordered page, whatever ended the run: what was read stands.
  if (RunTextOrder == TextOrder::Columns) WriteHeldLines();
  if (CurrentLines != nullptr) hand_pictures();
  RunTextOrder = TextOrder::Rows;
  RunMending = StrokeMending::Off;
  reset_mending();
  RunWords = nullptr;
  CloseAll();
  if (AsciiFile != -1) {
    dos_close(AsciiFile);
    AsciiFile = -1;
  }
  outcome.write_failed = OutputWriteFailed;
  CurrentView = nullptr;
  CurrentOutput = nullptr;
  CurrentTree = nullptr;
  CurrentLines = nullptr;
  line_read_hook = nullptr;
  picture_hook = nullptr;
  return outcome;
}

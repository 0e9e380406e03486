#include "ocr_page.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "platform/dos_file.h"
#include "platform/host/headless.h"
#include "recognition/obrbuf.h"
#include "recognition/recogntc.h"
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

  // The run polls the keyboard for Esc once a band, however many bands the page has.
  headless_start();
  headless_keep_polling(true);
  bool ended = false;
  headless_run([&] {
    InitEGAgraphics(1);
    DefineFont(myfont8x14, 14, 0);
    set_layout(LAYOUT_ASCII);
    Language = language;

    Head = PcxInfo{};
    Head.file_name = page_path.c_str();
    int16_t loaded = InfoPcx(Head);
    if (loaded != PCX_OK) {
      outcome.code = loaded;
      outcome.message = load_result_message(loaded);
      ended = true;
      return 1;
    }
    int16_t array = init_adress_array(static_cast<int16_t>(Head.y_max));
    if (array != 0) {
      LeavePCXView(&PSW);
      outcome.code = array;
      outcome.message = adress_result_message(array);
      ended = true;
      return 1;
    }
    InitPSWStruct(&PSW);
    std::strcpy(ascii_file_name, run_output.c_str());

    int16_t result = recognition_exe();
    CloseAll();
    if (AsciiFile != -1) {
      dos_close(AsciiFile);
      AsciiFile = -1;
    }
    LeavePCXView(&PSW);
    outcome.code = result;
    outcome.tree_failed = result != RUN_DONE && InitResult != 0;
    if (result == RUN_DONE && OutputWriteFailed) {
      outcome.message = OUTPUT_WRITE_MESSAGE;
    } else if (result == RUN_DONE) {
      outcome.recognised = true;
    } else {
      const char* message = start_result_message(result);
      outcome.message = message != nullptr ? message : " Recognition was cancelled ";
    }
    ended = true;
    return 0;
  });
  headless_stop();
  if (!ended) outcome.message = " The emulated PC ended the run ";
  outcome.text = read_file(run_output);
  return outcome;
}

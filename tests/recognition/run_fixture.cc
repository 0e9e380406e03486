/*
 * Plays one recognition run on a headless screen and keyboard and collects what it left behind.
 * Each fixture has a temporary directory for the tree and the page; write_page has to come before
 * run_page, which enters that directory, queues the keys, sets up the screen and starts the run.
 * The page header, page view and row addresses are globals of the program, so the results are
 * copied out before the view is closed, and two runs must not overlap.
 */
#include "run_fixture.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "platform/bios.h"
#include "platform/dos_file.h"
#include "platform/host/headless.h"
#include "platform/keyboard.h"
#include "recognition/recogntc.h"
#include "recognition/run.h"
#include "shell/pcx_v.h"
#include "shell/screen_def.h"
#include "shell/screen_view.h"
#include "shell/viewexe.h"

void draw_glyphs(Bitmap& page, int x, int top, int count, int width, int height, int gap) {
  // Boxes are inclusive, hence the - 1: from x 16, width 8 and gap 4 give columns 16 to 23, then
  // 28 to 35.
  for (int k = 0; k < count; ++k) {
    int left = x + k * (width + gap);
    page.box(left, top, left + width - 1, top + height - 1);
  }
}

std::vector<trr::Record> every_glyph_tree(uint8_t code) {
  return {trr::End(1, code, 0x05), trr::End(1099, '?', 0x04)};
}

RunFixture::RunFixture() {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) != nullptr) old_cwd_ = cwd;
  tree(every_glyph_tree());
}

RunFixture::~RunFixture() {
  // dir_ is destroyed after this body, so the process has left the directory by the time it is
  // removed.
  if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) std::perror("chdir");
}

void RunFixture::tree(const std::vector<trr::Record>& records) {
  trr::Write(dir_.file("eng.trr"), records);
}

void RunFixture::write_page(const std::vector<uint8_t>& pcx) {
  write_bytes(dir_.file("page.pcx"), pcx);
}

RunResult RunFixture::run_page(const RunOptions& options) {
  std::string output = options.output.empty() ? dir_.file("out.txt") : options.output;
  if (options.output.empty()) {
    // An earlier run of the same fixture may have left this file, which would bring up the prompt.
    std::remove(output.c_str());
    if (!options.keep_text.empty())
      write_bytes(output, std::vector<uint8_t>(options.keep_text.begin(), options.keep_text.end()));
  }
  std::string page = dir_.file("page.pcx");
  RunResult result;
  if (chdir(dir_.path().c_str()) != 0) return result;
  headless_start();
  // An existing output file is answered with Enter in the run's prompt: Add, the choice it
  // starts on.
  if (std::filesystem::exists(output)) headless_key(kKeyEnter);
  // The test's keys come after that Enter, so the prompt does not take one of them.
  for (uint16_t key : options.keys) headless_key(key);
  headless_run([&] {
    InitEGAgraphics(1);
    DefineFont(myfont8x14, 14, 0);
    set_layout(options.layout);
    define_screen();
    InitWindows();
    if (options.layout != LAYOUT_ASCII) {
      // What the main loop's layout switch does for the page view's bar.
      InitWindows();
      DefineScrollBar(608, my.graph_top - 1, my.graph_height, &vsbar);
      EnableScrollBarAreas(&vsbar);
      DrawScrollBar(&vsbar);
    }
    Head = PcxInfo{};
    Head.file_name = page.c_str();
    result.code = InfoPcx(Head);
    if (result.code != PCX_OK || init_adress_array(static_cast<int16_t>(Head.y_max)) != 0) {
      LeavePCXView(&PSW);
      LeaveWindows();
      return 0;
    }
    InitPSWStruct(&PSW);
    std::strncpy(ascii_file_name, output.c_str(), sizeof ascii_file_name - 1);
    // What " Start " does: the run shown on the program's screen.
    ScreenView screen;
    RunRequest request;
    request.language = static_cast<TextLanguage>(options.language);
    request.output = ascii_file_name;
    request.view = &screen;
    // The :: is needed: inside this member the plain name finds the fixture's own run_page.
    const RunOutcome outcome = ::run_page(request);
    result.code = outcome.code;
    result.write_failed = outcome.write_failed;
    result.view_top = PSW.top;
    result.adresses.assign(cur_adress, cur_adress + Head.y_max + 1);
    LeavePCXView(&PSW);
    LeaveWindows();
    return 0;
  });
  headless_stop();
  // A device such as /dev/full is passed over here, as reading it would not come to an end.
  if (std::filesystem::is_regular_file(output)) {
    std::vector<uint8_t> text = read_bytes(output);
    result.text.assign(text.begin(), text.end());
  }
  return result;
}

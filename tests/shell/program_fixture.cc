#include "program_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "mouse/msmouse.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "platform/pc.h"
#include "recognition/recogntc.h"
#include "shell/pcx_v.h"
#include "shell/screen_def.h"
#include "shell/viewexe.h"
#include "support/program_reset.h"
#include "toolkit/mwindows.h"

namespace steps {

// A box that waits for the user first empties the keyboard, which takes a poll: the key
// comes one frame later so that it is not emptied away with the rest.
std::string dismiss() {
  return "wait 1\n" + key("Enter");
}

std::string close_about() {
  return dismiss();
}

std::string during_run() {
  std::string s;
  for (int k = 0; k < 40; ++k) s += "wait 1\n";
  return s;
}

// Every key is followed by a frame of time, as a person types: code that empties the
// keyboard buffer after acting on a key (a box closing, a scroll step) polls once more, and
// would take the next key of the script away with it.
std::string key(const std::string& name) {
  return "key " + name + "\nwait 1\n";
}

std::string click(int x, int y, const char* button) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + " " + button + "\nwait 1\n";
}

std::string press(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) +
         "\ndown left\nwait 1\nup left\nwait 1\n";
}

std::string file_item(int n) {
  std::string s = key("Enter");
  for (int k = 0; k < n; ++k) s += key("Down");
  return s + key("Enter");
}

std::string type_path(const std::string& path) {
  // The field starts editing at the character under the pointer: the first one.
  std::string s = "click 260 120\n";
  for (int k = 0; k < 80; ++k) s += "key Del\n";
  return s + "type " + path + "\n" + key("Enter");
}

std::string ok() {
  return key("Tab") + key("Enter");
}

std::string load_pcx(const std::string& path) {
  return file_item(0) + type_path(path) + ok();
}

std::string bar_item(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += key("Right");
  return s + key("Enter");
}

}  // namespace steps

void ProgramTest::SetUp() {}

void ProgramTest::TearDown() {
  reset_program();
}

void ProgramTest::reset_program() {
  reset_program_state();
}

int ProgramTest::run(const std::string& script, const std::function<void()>& before) {
  reset_program();
  std::string error;
  EXPECT_TRUE(headless_start(script, nullptr, &error)) << error;
  drives_standard(dir_.path());
  drives_append(KV_SOURCE_DATA_DIR);
  if (before) before();
  const int status = headless_run([] { return program_main(); });
  // KV_TEST_SNAPSHOTS=DIR keeps the screen of every run, to see what a failing test saw.
  if (const char* keep = std::getenv("KV_TEST_SNAPSHOTS")) {
    static int runs = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        std::string(keep) + "/" + test->name() + "-" + std::to_string(++runs) + ".png";
    headless_snapshot(name.c_str());
  }
  return status;
}

void ProgramTest::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  write_bytes(file(name), bytes);
}

std::string ProgramTest::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ProgramTest::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

void ProgramTest::copy_sample(const std::string& name) const {
  std::filesystem::copy_file(KV_SAMPLE_PAGE, file(name),
                             std::filesystem::copy_options::overwrite_existing);
}

bool ProgramTest::pane_ink(int x, int y) {
  return ega_pixel(x, y) == 0;
}

::testing::AssertionResult ProgramTest::pane_shows(const Bitmap& page, int pane_y, int pane_rows,
                                                   int top, int left) {
  const int width = std::min(576, (page.bytes_per_line - left) * 8);
  for (int r = 0; r < pane_rows && top + r < page.rows; ++r) {
    for (int c = 0; c < width; ++c) {
      const bool want = page.ink(left * 8 + c, top + r);
      if (pane_ink(32 + c, pane_y + r) != want)
        return ::testing::AssertionFailure()
               << "pane pixel (" << c << ", " << r << ") shows " << (want ? "paper" : "ink")
               << " for page pixel (" << left * 8 + c << ", " << top + r << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

Bitmap patterned_page(uint16_t bytes_per_line, uint16_t rows) {
  Bitmap page(bytes_per_line, rows);
  for (int y = 2; y + 6 < rows; y += 9) {
    for (int x = (y * 7) % 23; x + 5 < bytes_per_line * 8; x += 11 + (x + y) % 13) {
      page.box(x, y, x + 2 + (x * y) % 4, y + 3 + (x + y) % 3);
    }
  }
  return page;
}

/*
 * Builds a throwaway host directory tree per test, boots the headless PC over it with a key and
 * mouse script, and runs code as that PC's program. SetUp must come before start, since start maps
 * the c and d directories it makes, and start before run. Screens come back as PNG files, which
 * are turned into EGA plane bits again so that the text readers work on them as on a live screen.
 */
#include "dialog_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "filedialog/scandirs.h"
#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "mouse/msmouse.h"
#include "platform/bios.h"
#include "platform/dos_dir.h"
#include "platform/drives.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "platform/host/png_io.h"
#include "shell/screen_def.h"
#include "support/screen_text.h"
#include "toolkit/mwindows.h"
#include "toolkit/toolkit_test_support.h"

namespace fs = std::filesystem;

void DialogTest::SetUp() {
  static int counter = 0;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id and the counter keep roots apart between processes and between tests of one
  // process.
  root_ = (fs::temp_directory_path() / ("kelvadra-dialog-" + std::to_string(getpid()) + "-" +
                                        std::to_string(++counter) + "-" + info->name()))
              .string();
  fs::remove_all(root_);
  make_dir("c");
  make_dir("d");
}

void DialogTest::TearDown() {
  dos_set_critical_handler(nullptr);
  drives_reset();
  free_irgb_buff(&dirbar.track_image);  // a run that ended inside the dialog left it
  reset_toolkit();
  mdir_hl = AreaHighlight{};
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void DialogTest::make_file(const std::string& relative) {
  fs::create_directories(fs::path(host(relative)).parent_path());
  std::ofstream(host(relative)) << "x";
}

void DialogTest::make_dir(const std::string& relative) {
  fs::create_directories(host(relative));
}

void DialogTest::start(const std::string& script, int diskettes) {
  std::string error;
  // The first poll of the program (the dialog empties the keyboard buffer before it draws)
  // takes this step, so that a snapshot at the head of the script sees the screen drawn.
  ASSERT_TRUE(headless_start("move 630 340\n" + script, nullptr, &error)) << error;
  set_diskette_drives(diskettes);
  bios_single_drive = 0;
  drives_standard(host("d"));
  ASSERT_TRUE(drives_map({'C', host("c"), false}, &error)) << error;
  // A test may call start several times, so globals left by the previous run are put back here.
  reset_toolkit();
  mdir_hl = AreaHighlight{};
  cursor_type = 0;
  define_screen();
  InitWindows();
  InitEGAgraphics(1);
  DefineFont(myfont8x14, 14, 0);
  ResetMouse();
  mouse = MouseState{};
  define_cursor(1);
  PositionMouseCursor(630, 340);  // off the dialog, so snapshots read clean
}

bool DialogTest::run(const std::function<void()>& body) {
  // Stays false unless body returns, so a script that ends the run early is told apart from a
  // normal finish.
  bool finished = false;
  headless_run([&] {
    body();
    finished = true;
    return 0;
  });
  return finished;
}

int16_t DialogTest::run_dialog(char* path, const char* ext) {
  int16_t result = -99;
  run([&] { result = read_file_name(path, ext); });
  return result;
}

std::string DialogTest::snapshot_path(const std::string& name) const {
  // The file lies beside root_, not in it, so TearDown does not remove it; load_snapshot does, and
  // a snapshot can therefore be loaded only once.
  return root_ + "-" + name;
}

void DialogTest::load_snapshot(const std::string& path) {
  std::vector<uint32_t> rgb;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(read_png_rgb(path.c_str(), &rgb, &w, &h, &error)) << error;
  ASSERT_EQ(w, kEgaWidth);
  ASSERT_EQ(h, kEgaHeight);
  // The pixels below are ORed in, so old bits must be cleared first.
  for (auto& plane : ega.plane) std::fill(plane, plane + kEgaRowBytes * kEgaHeight, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int color = 0;
      while (color < 16 && palette_rgb(color) != rgb[y * w + x]) ++color;
      // Bit p of the colour goes to plane p, leftmost pixel in the high bit: colour 5 at x = 10
      // sets 0x20 in byte 1 of planes 0 and 2.
      for (int p = 0; p < 4; ++p) {
        if ((color >> p) & 1) ega.plane[p][y * kEgaRowBytes + x / 8] |= 0x80 >> (x % 8);
      }
    }
  }
  ega_touch();
  fs::remove(path);
}

bool DialogTest::snapshot_shows(const std::string& path, const std::string& text) {
  if (!fs::exists(path)) return false;
  load_snapshot(path);
  return screen_shows(text);
}

std::string click(int x, int y) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string cur_dir_of(char letter) {
  char dir[80] = {};
  // Drives count from 1 here, so 'D' gives 4.
  if (dos_get_cur_dir(letter - 'A' + 1, dir) != 0) return "?";
  return dir;
}

std::string snap(const std::string& shot) {
  return "move 630 340\nsnapshot " + shot + "\n";
}

std::string close_message(const std::string& shot) {
  return (shot.empty() ? std::string() : snap(shot)) + "wait 1\nkey Enter\n";
}

// The single-diskette check and the critical-error request: the texts, the answers, and
// Retry and Abort on an empty diskette drive through the drive layer.
#include "platform/drives.h"

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "filedialog/scandirs.h"
#include "filedialog/scandirs_state.h"
#include "platform/bios.h"
#include "platform/dos_dir.h"
#include "platform/host/headless.h"
#include "support/screen_text.h"

namespace {

using DrivesTest = DialogTest;

int alarms() {
  int n = 0;
  for (const HeadlessTone& t : headless_tones()) n += t.frequency == 500;
  return n;
}

// Letters asked for in turn, and the message each shows on a machine with one diskette
// drive ("" for none).
struct Ask {
  char letter;
  const char* message;
};
const Ask kAsks[] = {
    {'B', " Insert diskette for drive B "},
    {'B', ""},
    {'A', " Insert diskette for drive A "},
    {'A', ""},
    {'b', " Insert diskette for drive B "},
    {'a', " Insert diskette for drive A "},
    {'C', ""},
    {'D', ""},
    {'B', " Insert diskette for drive B "},
};

TEST_F(DrivesTest, OneDisketteDriveAsksForTheDiskOfTheOtherLetter) {
  std::string script;
  std::vector<std::string> shots;
  for (const Ask& a : kAsks) {
    if (a.message[0] == 0) continue;
    shots.push_back(snapshot_path("ask" + std::to_string(shots.size()) + ".png"));
    script += close_message(shots.back());
  }
  start(script, 1);
  ASSERT_TRUE(run([] {
    for (const Ask& a : kAsks) check_phantom_diskette(a.letter);
  }));
  EXPECT_EQ(alarms(), static_cast<int>(shots.size()));
  EXPECT_EQ(bios_single_drive, 1);  // the last letter was B
  size_t shot = 0;
  for (const Ask& a : kAsks) {
    if (a.message[0] == 0) continue;
    EXPECT_TRUE(snapshot_shows(shots[shot], a.message)) << shot;
    ++shot;
  }
}

TEST_F(DrivesTest, SetDiskAndChDirAskBeforeTheyChange) {
  make_file("d/SUB/F.PCX");
  std::string b = snapshot_path("b.png"), a = snapshot_path("a.png");
  start(close_message(b) + close_message(a), 1);
  int16_t drives = 0, to_sub = 0, to_none = 0;
  ASSERT_TRUE(run([&] {
    drives = set_disk(1);  // B:
    set_disk(1);
    set_disk(0);  // A:
    set_disk(3);  // back to D:
    to_sub = ch_dir("\\SUB");
    to_none = ch_dir("\\NONE");
  }));
  EXPECT_EQ(drives, dos_drive_count());
  EXPECT_EQ(alarms(), 2);
  EXPECT_TRUE(snapshot_shows(b, " Insert diskette for drive B "));
  EXPECT_TRUE(snapshot_shows(a, " Insert diskette for drive A "));
  EXPECT_EQ(to_sub, 0);
  EXPECT_EQ(to_none, -1);
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_EQ(cur_dir_of('D'), "SUB");
}

TEST_F(DrivesTest, TwoDisketteDrivesNeverAsk) {
  start("", 2);
  ASSERT_TRUE(run([] {
    for (const Ask& a : kAsks) check_phantom_diskette(a.letter);
    set_disk(1);
    set_disk(0);
    set_disk(3);
  }));
  EXPECT_EQ(alarms(), 0);
  EXPECT_EQ(bios_single_drive, 0);
}

TEST(CriticalErrorTextTest, DriveLetterForDisksThenTheTextOfTheCode) {
  const char* texts[] = {
      " is write-protected",   " unknown unit ID",        " is not ready",
      " unknown command",      " data error (bad CRC)",   " bad request length",
      " seek error",           " unknown disk media",     " disk sector not found",
      " Printer out of paper", " Write fault error",      " Read fault error",
      " general failure",      " unknown critical error",
  };
  for (uint16_t code = 0; code < 14; ++code) {
    char text[48];
    critical_error_text(0x0000, code, text);  // drive A:, a disk
    EXPECT_EQ(std::string(text), std::string("Drive A") + texts[code]) << code;
    critical_error_text(0x1A02, static_cast<uint16_t>(0x0700 | code), text);  // C:; DI high
    EXPECT_EQ(std::string(text), std::string("Drive C") + texts[code]) << code;
    critical_error_text(0x8000, code, text);  // a character device: no drive
    EXPECT_EQ(std::string(text), texts[code]) << code;
  }
  char text[48];
  for (uint16_t code : {13, 14, 0x7F, 0xFF}) {
    critical_error_text(0x0001, code, text);
    EXPECT_STREQ(text, "Drive B unknown critical error") << code;
  }
  critical_error_text(0x00FF, 2, text);  // no such drive letter: no stray character
  EXPECT_STREQ(text, "Drive ? is not ready");
}

TEST_F(DrivesTest, RequestAnswersRetryOrFail) {
  std::string shot = snapshot_path("request.png");
  start("snapshot " + shot + "\nkey Enter\nkey Right\nkey Enter\n");
  int retry = 0, fail = 0;
  ASSERT_TRUE(run([&] {
    retry = critical_error(0x0001, DOS_CRIT_WRITE_PROTECTED);
    fail = critical_error(0x8000, 9);
  }));
  EXPECT_EQ(retry, DOS_CRIT_RETRY);
  EXPECT_EQ(fail, DOS_CRIT_FAIL);
  load_snapshot(shot);
  EXPECT_TRUE(screen_shows("Drive B is write-protected"));
  EXPECT_TRUE(screen_shows("Retry"));
  EXPECT_TRUE(screen_shows("Abort"));
}

// The handler the tests install: the program's own, counted; on the first Retry the
// diskette is put into drive A.
int handler_calls = 0;
std::string diskette_dir;
int counting_handler(uint16_t ax, uint16_t di) {
  ++handler_calls;
  int answer = critical_error(ax, di);
  if (answer == DOS_CRIT_RETRY && !diskette_dir.empty()) {
    std::string error;
    drives_map({'A', diskette_dir, false}, &error);
    diskette_dir.clear();
  }
  return answer;
}

TEST_F(DrivesTest, AbortOnAnEmptyDriveListsNothing) {
  std::string shot = snapshot_path("not_ready.png");
  // The search for directories asks and is aborted; the search for files then asks nothing.
  start("snapshot " + shot + "\nkey Right\nkey Enter\n");
  handler_calls = 0;
  diskette_dir.clear();
  dos_set_critical_handler(counting_handler);
  ASSERT_TRUE(run([] { fill_file_list("A:\\*.PCX", ".PCX"); }));
  EXPECT_EQ(handler_calls, 1);
  EXPECT_EQ(dir_next_entry, 0);
  EXPECT_TRUE(snapshot_shows(shot, "Drive A is not ready"));
}

TEST_F(DrivesTest, RetryAfterTheDisketteIsInReadsIt) {
  make_file("floppy/DISK.PCX");
  make_dir("floppy/DOCS");
  start("key Enter\n");
  handler_calls = 0;
  diskette_dir = host("floppy");
  dos_set_critical_handler(counting_handler);
  ASSERT_TRUE(run([] { fill_file_list("A:\\*.PCX", ".PCX"); }));
  EXPECT_EQ(handler_calls, 1);
  ASSERT_EQ(dir_next_entry, 2);
  EXPECT_STREQ(dir_list[0], "DOCS\\");
  EXPECT_STREQ(dir_list[1], "DISK.PCX");
}

}  // namespace

namespace {

TEST_F(DrivesTest, AbortInsideTheDialogReturnsToItWithAnEmptyList) {
  make_file("d/SCANS/S1.PCX");
  std::string request = snapshot_path("request.png"), after = snapshot_path("after.png");
  std::string script = click(kFieldX, kFieldY);
  for (int i = 0; i < 20; ++i) script += "key Del\n";
  // Every request answered by a click on Abort (the dialog has nothing there); then Cancel.
  script += "type a:\nkey Enter\n" + snap(request);
  for (int i = 0; i < 6; ++i) script += click(440, 170);
  script += snap(after) + click(kCancelX, kCancelY);
  start(script);
  handler_calls = 0;
  diskette_dir.clear();
  dos_set_critical_handler(counting_handler);
  char path[kPathBytes] = "D:\\SCANS\\S1.PCX";
  EXPECT_EQ(run_dialog(path, ".PCX"), 0);
  EXPECT_STREQ(path, "D:\\SCANS\\S1.PCX");
  EXPECT_EQ(handler_calls, 1);  // typing a: is one action, asked once
  EXPECT_EQ(dir_next_entry, 0);
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_TRUE(snapshot_shows(request, "Drive A is not ready"));
  load_snapshot(after);
  EXPECT_EQ(screen_text_at(259, 116, 30), "A:\\*.PCX" + std::string(22, ' '));
}

}  // namespace

// The file dialog driven as a user drives it: keys and clicks from a script on the headless
// PC, over a temporary tree mapped as DOS drives; the screen read back from snapshots taken
// while the dialog is open.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "filedialog/scandirs.h"
#include "filedialog/scandirs_state.h"
#include "platform/cp866.h"
#include "platform/dos_dir.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "platform/host_fs.h"
#include "support/screen_text.h"

namespace {

class FileDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Made in an order unlike the sorted one.
    for (const char* f : {"d/PAGE02.PCX", "d/B.PCX", "d/NOTES.TXT", "d/PAGE01.PCX",
                          "d/SCANS/S1.PCX", "d/SCANS/BOOK/CH1.PCX", "c/X.PCX", "c/WORK/W.PCX"}) {
      make_file(f);
    }
    make_dir("d/SCANS/EMPTY");
    make_dir("d/A_DIR");
  }

  std::vector<std::string> entries() const {
    return std::vector<std::string>(dir_list, dir_list + dir_next_entry);
  }

  // Runs the dialog from `start_path` under `script`; the result (-99: the run ended inside).
  int16_t dialog(const std::string& script, const char* start_path = "") {
    start(script);
    std::strcpy(path_, start_path);
    return run_dialog(path_, ".PCX");
  }

  char path_[kPathBytes] = {};
};

using Entries = std::vector<std::string>;

// The field and the list lines of a snapshot.
std::string field_text() {
  std::string text = screen_text_at(259, 116, 30);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
std::string list_line(int i) {
  return screen_text_at(260, line_top(i), 13);
}

TEST_F(FileDialogTest, EmptyPathListsTheCurrentDirectoryDirectoriesFirst) {
  std::string shot = snapshot_path("open.png");
  EXPECT_EQ(dialog(snap(shot) + "click 630 340 right\n"), 0);
  EXPECT_STREQ(path_, "");  // cancelled: unchanged
  EXPECT_EQ(entries(), (Entries{"A_DIR\\", "SCANS\\", "B.PCX", "PAGE01.PCX", "PAGE02.PCX"}));
  load_snapshot(shot);
  EXPECT_EQ(field_text(), "D:\\*.PCX");
  const char* lines[] = {"A_DIR\\       ", "SCANS\\       ", "B.PCX        ", "PAGE01.PCX   ",
                         "PAGE02.PCX   ",  "             ",  "             "};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list_line(i), lines[i]) << i;
  EXPECT_TRUE(screen_shows("Ok"));
  EXPECT_TRUE(screen_shows("Cancel"));
}

TEST_F(FileDialogTest, KeyboardEntersADirectoryClimbsBackAndPicksAFile) {
  std::string shot = snapshot_path("scans.png");
  // Down to SCANS\, Enter: D:\SCANS\ lists "..\", BOOK\, EMPTY\, S1.PCX. Down to BOOK\ and in,
  // then "..\" back up, then Down three times to S1.PCX, Enter, Tab to OK, Enter.
  std::string script = "key Down\nkey Enter\n" + snap(shot) +
                       "key Down\nkey Enter\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Enter\n"
                       "key Tab\nkey Enter\n";
  EXPECT_EQ(dialog(script), 1);
  EXPECT_STREQ(path_, "D:\\SCANS\\S1.PCX");
  EXPECT_EQ(entries(), (Entries{"..\\", "BOOK\\", "EMPTY\\", "S1.PCX"}));
  load_snapshot(shot);
  EXPECT_EQ(field_text(), "D:\\SCANS\\*.PCX");
  EXPECT_EQ(list_line(0), "..\\          ");
  EXPECT_EQ(list_line(3), "S1.PCX       ");
}

TEST_F(FileDialogTest, MouseSelectsWithOneClickAndActivatesWithTheSecond) {
  std::string script = click(kLineX, line_y(1)) + click(kLineX, line_y(1)) +  // into SCANS
                       click(kLineX, line_y(3)) + click(kLineX, line_y(3)) +  // S1.PCX
                       click(kOkX, kOkY);
  EXPECT_EQ(dialog(script), 1);
  EXPECT_STREQ(path_, "D:\\SCANS\\S1.PCX");
}

TEST_F(FileDialogTest, ClickOnAnotherLineOnlyMovesTheHighlight) {
  // One click on SCANS\, one on B.PCX, one more on B.PCX: B.PCX, never SCANS, is taken.
  std::string script = click(kLineX, line_y(1)) + click(kLineX, line_y(2)) +
                       click(kLineX, line_y(2)) + click(kOkX, kOkY);
  EXPECT_EQ(dialog(script), 1);
  EXPECT_STREQ(path_, "D:\\B.PCX");
}

TEST_F(FileDialogTest, DirectoryFromAFileNameListsItWithTheDefaultPattern) {
  std::string shot = snapshot_path("book.png");
  // Starting from a file, BOOK\ (line 1 of D:\SCANS) is entered with "*.PCX".
  EXPECT_EQ(
      dialog("key Down\nkey Enter\n" + snap(shot) + "click 630 340 right\n", "D:\\SCANS\\S1.PCX"),
      0);
  EXPECT_STREQ(path_, "D:\\SCANS\\S1.PCX");
  load_snapshot(shot);
  EXPECT_EQ(field_text(), "D:\\SCANS\\BOOK\\*.PCX");
  EXPECT_EQ(entries(), (Entries{"..\\", "CH1.PCX"}));
}

TEST_F(FileDialogTest, OkWithAPatternBeepsAndStays) {
  EXPECT_EQ(dialog(click(kOkX, kOkY) + "key Tab\nkey Enter\n" + click(kCancelX, kCancelY)), 0);
  int beeps = 0;
  for (const HeadlessTone& t : headless_tones()) beeps += t.frequency == 500;
  EXPECT_EQ(beeps, 2);  // the click on OK and Enter on OK
  EXPECT_STREQ(path_, "");
}

TEST_F(FileDialogTest, CancelLeavesThePathAndTheCurrentPlaces) {
  const std::string ways[] = {
      click(kCancelX, kCancelY), "key Tab\nkey Tab\nkey Enter\n",
      "move 100 100\ndown right\nup right\n",  // anywhere, even off the dialog
  };
  for (const std::string& way : ways) {
    // Browse into SCANS\ and pick S1.PCX, then cancel.
    std::string script = "key Down\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Enter\n" + way;
    EXPECT_EQ(dialog(script, "D:\\B.PCX"), 0) << way;
    EXPECT_STREQ(path_, "D:\\B.PCX") << way;
    EXPECT_EQ(dos_get_drive(), 3);
    EXPECT_EQ(cur_dir_of('D'), "");
  }
}

TEST_F(FileDialogTest, TypedPathIsUpperCasedCompletedAndMadeAbsolute) {
  // The field clicked at its first character; the old text deleted; a relative name without
  // extension typed in lower case, with refused characters between.
  std::string script = click(kFieldX, kFieldY);
  for (int i = 0; i < 9; ++i) script += "key Del\n";
  script += "type sc+ans\\s 1\nkey Enter\nkey Tab\nkey Enter\n";
  EXPECT_EQ(dialog(script), 1);
  EXPECT_STREQ(path_, "D:\\SCANS\\S1.PCX");
  EXPECT_EQ(entries(), (Entries{"..\\", "BOOK\\", "EMPTY\\", "S1.PCX"}));  // reloaded
  int buzzes = 0;
  for (const HeadlessTone& t : headless_tones()) buzzes += t.frequency == 100;
  EXPECT_EQ(buzzes, 2);  // '+' and ' '
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_EQ(cur_dir_of('D'), "");
}

// Code page 866 of UTF-8 text: a DOS name as the source spells it.
std::string cp866(const std::string& utf8) {
  std::string text;
  for (char32_t cp : utf8_to_u32(utf8)) text.push_back(static_cast<char>(cp866_from_unicode(cp)));
  return text;
}

TEST_F(FileDialogTest, CyrillicNamesAreListedInTheScreenFontAndTyped) {
  make_file("d/страница.pcx");
  make_file("d/страница вторая.pcx");
  const std::string list = snapshot_path("list.png");
  const std::string field = snapshot_path("field.png");
  std::string script = snap(list) + click(kFieldX, kFieldY);
  for (int i = 0; i < 9; ++i) script += "key Del\n";
  // Typed in lower case from the Russian layout; the field shows it in upper case.
  script += "type страница\nkey Enter\n" + snap(field) + "key Tab\nkey Enter\n";
  EXPECT_EQ(dialog(script), 1);
  EXPECT_EQ(std::string(path_), cp866("D:\\СТРАНИЦА.PCX"));
  load_snapshot(list);
  EXPECT_EQ(entries(), (Entries{"A_DIR\\", "SCANS\\", "B.PCX", "PAGE01.PCX", "PAGE02.PCX",
                                cp866("СТРАНИ~1.PCX"), cp866("СТРАНИЦА.PCX")}));
  EXPECT_TRUE(screen_shows_utf8("СТРАНИЦА.PCX"));
  EXPECT_TRUE(screen_shows_utf8("СТРАНИ~1.PCX"));
  load_snapshot(field);
  EXPECT_EQ(screen_text_at_utf8(259, 116, 15), "D:\\СТРАНИЦА.PCX");
  int buzzes = 0;
  for (const HeadlessTone& t : headless_tones()) buzzes += t.frequency == 100;
  EXPECT_EQ(buzzes, 0);
}

TEST_F(FileDialogTest, ANameTypedLongerThanDosTakesIsCut) {
  const struct {
    const char* typed;
    std::string path;
  } cases[] = {
      {"longnameplus.pcxx", "D:\\LONGNAME.PCX"},
      {"scans\\s1andmore.pcx", "D:\\SCANS\\S1ANDMOR.PCX"},
      {"страницадлинная", cp866("D:\\СТРАНИЦА.PCX")},
  };
  for (const auto& c : cases) {
    std::string script = click(kFieldX, kFieldY);
    for (int i = 0; i < 9; ++i) script += "key Del\n";
    script += std::string("type ") + c.typed + "\nkey Enter\nkey Tab\nkey Enter\n";
    EXPECT_EQ(dialog(script), 1) << c.typed;
    EXPECT_EQ(std::string(path_), c.path) << c.typed;
  }
}

TEST_F(FileDialogTest, DriveAloneCompletesAgainstThatDrivesCurrentDirectory) {
  // C:'s current directory is \WORK: "C:" lists it, from a working path on D:.
  std::string shot = snapshot_path("c.png");
  std::string script = click(kFieldX, kFieldY);
  for (int i = 0; i < 20; ++i) script += "key Del\n";
  script += "type c:\nkey Enter\n" + snap(shot) + "key Tab\nkey Tab\nkey Enter\n";
  start(script);
  std::strcpy(path_, "D:\\SCANS\\*.PCX");
  bool ran = run([&] {
    ASSERT_EQ(dos_chdir("C:\\WORK"), 0);
    EXPECT_EQ(read_file_name(path_, ".PCX"), 0);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(entries(), (Entries{"..\\", "W.PCX"}));
  EXPECT_EQ(cur_dir_of('C'), "WORK");  // the drive's own directory is kept
  EXPECT_EQ(dos_get_drive(), 3);
  load_snapshot(shot);
  EXPECT_EQ(field_text(), "C:\\WORK\\*.PCX");
}

TEST_F(FileDialogTest, NameWithoutExtensionInTheSameDirectoryDoesNotReload) {
  for (int i = 0; i < 20; ++i) make_file("d/MANY/F" + std::to_string(10 + i) + ".PCX");
  // PgDn shows entries 7..13; "F12" typed stays in D:\MANY, the list keeps its place.
  std::string script = "key PgDn\n" + click(kFieldX, kFieldY);
  for (int i = 0; i < 20; ++i) script += "key Del\n";
  script += "type f12\nkey Enter\nkey Tab\nkey Enter\n";
  EXPECT_EQ(dialog(script, "D:\\MANY\\*.PCX"), 1);
  EXPECT_STREQ(path_, "D:\\MANY\\F12.PCX");
  EXPECT_EQ(dir_cur_entry, 7);
}

TEST_F(FileDialogTest, ParentEntryClimbsOneLevelAndKeepsThePattern) {
  std::string shot = snapshot_path("up.png");
  EXPECT_EQ(
      dialog("key Enter\n" + snap(shot) + click(kCancelX, kCancelY), "D:\\SCANS\\BOOK\\*.PC?"), 0);
  load_snapshot(shot);
  EXPECT_EQ(field_text(), "D:\\SCANS\\*.PC?");
  EXPECT_EQ(entries(), (Entries{"..\\", "BOOK\\", "EMPTY\\", "S1.PCX"}));
}

class ScrollTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    // D:\MANY: "..\" and F10.PCX .. F29.PCX, 21 entries.
    for (int i = 0; i < 20; ++i) make_file("d/MANY/F" + std::to_string(10 + i) + ".PCX");
  }
};

TEST_F(ScrollTest, KeysScrollAtTheEndsOfTheSevenLines) {
  struct Case {
    const char* keys;
    int first;          // dir_cur_entry afterwards
    const char* taken;  // the file under the highlight, activated and confirmed
  } cases[] = {
      {"Down Down Down Down Down Down", 0, "F15.PCX"},
      {"Down Down Down Down Down Down Down", 1, "F16.PCX"},
      {"Down Down Down Down Down Down Down Down Down", 3, "F18.PCX"},
      {"Down Down Down Down Down Down Down Up Up Up Up Up Up", 1, "F10.PCX"},
      {"Down Down Down Down Down Down Down Up Up Up Up Up Up Up Up Down", 0, "F10.PCX"},
      {"PgDn", 7, "F16.PCX"},
      {"PgDn PgDn PgDn PgDn", 14, "F23.PCX"},  // stops where the last entry is on line 7
      {"PgDn PgDn PgUp Down", 7, "F17.PCX"},
      {"Up Up PgUp Down", 0, "F10.PCX"},
  };
  for (const Case& c : cases) {
    std::string script;
    std::string keys = c.keys;
    for (size_t at = 0; at < keys.size();) {
      size_t end = keys.find(' ', at);
      if (end == std::string::npos) end = keys.size();
      script += "key " + keys.substr(at, end - at) + "\n";
      at = end + 1;
    }
    script += "key Enter\nkey Tab\nkey Enter\n";
    EXPECT_EQ(dialog(script, "D:\\MANY\\*.PCX"), 1) << c.keys;
    EXPECT_EQ(dir_cur_entry, c.first) << c.keys;
    EXPECT_EQ(std::string(path_), std::string("D:\\MANY\\") + c.taken) << c.keys;
  }
}

TEST_F(ScrollTest, HighlightStaysWholeWhenTheLinesScrollUnderIt) {
  // Down seven times: the list scrolls by one with the highlight on the last line, whose text
  // is drawn anew; the highlight must still cover that line's text and margins, and only it.
  std::string shot = snapshot_path("highlight.png");
  std::string script;
  for (int i = 0; i < 7; ++i) script += "key Down\n";
  EXPECT_EQ(dialog(script + snap(shot) + click(kCancelX, kCancelY), "D:\\MANY\\*.PCX"), 0);
  load_snapshot(shot);
  for (int line = 0; line < 7; ++line) {
    int paper = line == 6 ? (11 ^ 15) : 11;
    EXPECT_EQ(ega_pixel(262, line_top(line) + 1), paper) << line;  // inside the text
    EXPECT_EQ(ega_pixel(258, line_top(line) + 1), paper) << line;  // the margin
  }
  EXPECT_EQ(list_line(6), "F16.PCX      ");
}

TEST_F(ScrollTest, SevenEntriesOrFewerDoNotScroll) {
  EXPECT_EQ(dialog("key Up\nkey PgDn\n" + click(kBarX, kBarDownY) + click(kCancelX, kCancelY),
                   "D:\\SCANS\\*.PCX"),
            0);
  EXPECT_EQ(dir_cur_entry, 0);
  EXPECT_EQ(entries().size(), 4u);
}

TEST_F(ScrollTest, ScrollBarArrowsPageAndThumb) {
  std::string shot = snapshot_path("bar.png");
  // Down arrow: 7 on; down arrow again: 14; up arrow: 7. The lines follow.
  std::string script = click(kBarX, kBarDownY) + click(kBarX, kBarDownY) + click(kBarX, kBarUpY) +
                       snap(shot) + click(kCancelX, kCancelY);
  EXPECT_EQ(dialog(script, "D:\\MANY\\*.PCX"), 0);
  EXPECT_EQ(dir_cur_entry, 7);
  load_snapshot(shot);
  EXPECT_EQ(list_line(0), "F16.PCX      ");
  EXPECT_EQ(list_line(6), "F22.PCX      ");

  // A click on the track below the thumb makes the view end at the entry under the pointer:
  // (220 - 156) * 21 / 78 = 17 is the last line, entry 10 the first.
  EXPECT_EQ(dialog(click(kBarX, 220) + click(kCancelX, kCancelY), "D:\\MANY\\*.PCX"), 0);
  EXPECT_EQ(dir_cur_entry, 10);

  // The thumb dragged down: the list follows while the button is held.
  script = "move " + std::to_string(kBarX) + " 160\ndown left\n";
  for (int i = 0; i < 12; ++i) script += "move " + std::to_string(kBarX) + " 230\n";
  script += "up left\n" + click(kCancelX, kCancelY);
  EXPECT_EQ(dialog(script, "D:\\MANY\\*.PCX"), 0);
  EXPECT_GT(dir_cur_entry, 0);
  EXPECT_LE(dir_cur_entry, 14);
}

TEST_F(FileDialogTest, AtMostFourHundredEntriesDirectoriesFirst) {
  for (int i = 0; i < 10; ++i) make_dir("d/BIG/DIR" + std::to_string(i));
  for (int i = 0; i < 450; ++i) make_file("d/BIG/F" + std::to_string(1000 + i) + ".PCX");
  start("");
  ASSERT_TRUE(run([] { fill_file_list("D:\\BIG\\*.PCX", ".PCX"); }));
  ASSERT_EQ(dir_next_entry, 400);
  EXPECT_STREQ(dir_list[0], "..\\");
  EXPECT_STREQ(dir_list[1], "DIR0\\");
  EXPECT_STREQ(dir_list[10], "DIR9\\");
  for (int i = 11; i < 400; ++i) {
    EXPECT_EQ(std::strlen(dir_list[i]), 9u) << i;  // F1xxx.PCX
    EXPECT_LT(std::strcmp(dir_list[i - 1], dir_list[i]), 0) << i;
  }
}

struct RefusalCase {
  const char* typed;
  const char* message;
};

class RefusalTest : public FileDialogTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ShowsTheMessageAndKeepsTheWorkingPath) {
  const RefusalCase& c = GetParam();
  std::string shot = snapshot_path("refused.png");
  std::string field = snapshot_path("field.png");
  std::string script = click(kFieldX, kFieldY);
  for (int i = 0; i < 20; ++i) script += "key Del\n";
  script += std::string("type ") + c.typed + "\nkey Enter\n" + close_message(shot) + snap(field) +
            click(kCancelX, kCancelY);
  EXPECT_EQ(dialog(script, "D:\\SCANS\\*.PCX"), 0);
  EXPECT_TRUE(snapshot_shows(shot, c.message)) << c.typed;
  load_snapshot(field);
  EXPECT_EQ(field_text(), "D:\\SCANS\\*.PCX") << c.typed;
  EXPECT_EQ(entries(), (Entries{"..\\", "BOOK\\", "EMPTY\\", "S1.PCX"}));
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_EQ(cur_dir_of('D'), "");
}

INSTANTIATE_TEST_SUITE_P(
    Typed, RefusalTest,
    ::testing::Values(RefusalCase{"Q:", " This disk can't be setted "},
                      RefusalCase{"\\NOSUCH\\", " Invalid drive or directory "},
                      RefusalCase{"NOSUCH\\X", " Invalid drive or directory "},
                      RefusalCase{"\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF"
                                  "\\GGGGGGGG\\H\\X",
                                  " Path is too long "}));

TEST_F(FileDialogTest, DirectoryTooDeepToEnterIsRefused) {
  // Seven levels of eight letters make a 64-character directory; one more does not fit.
  std::string deep = "d";
  for (char c = 'A'; c < 'A' + 7; ++c) deep += "/" + std::string(8, c);
  make_dir(deep + "/HHHHHHHH");
  std::string dos_deep = "D:";
  for (char c = 'A'; c < 'A' + 7; ++c) dos_deep += "\\" + std::string(8, c);
  std::string start_path = dos_deep + "\\*.PCX";
  std::string shot = snapshot_path("deep.png");
  EXPECT_EQ(dialog("key Down\nkey Enter\n" + close_message(shot) + click(kCancelX, kCancelY),
                   start_path.c_str()),
            0);
  EXPECT_TRUE(snapshot_shows(shot, " Path is too long "));
  EXPECT_EQ(entries(), (Entries{"..\\", "HHHHHHHH\\"}));
}

TEST_F(FileDialogTest, OverlongStartingPathIsRefusedAndTheDialogOpensOnTheCurrentDirectory) {
  std::string shot = snapshot_path("long.png");
  std::string start_path = "D:\\" + std::string(90, 'A');
  start(close_message(shot) + click(kCancelX, kCancelY));
  char long_path[128];
  std::strcpy(long_path, start_path.c_str());
  EXPECT_EQ(run_dialog(long_path, ".PCX"), 0);
  EXPECT_EQ(std::string(long_path), start_path);
  EXPECT_TRUE(snapshot_shows(shot, " Path is too long "));
  EXPECT_EQ(entries(), (Entries{"A_DIR\\", "SCANS\\", "B.PCX", "PAGE01.PCX", "PAGE02.PCX"}));
}

// The system's file system, except that the first listing of a directory whose host path ends
// in `doomed` finds it removed just before: a directory that went between the listing that
// showed it and the opening of it.
class VanishingFs : public HostFsWrapper {
 public:
  explicit VanishingFs(std::string doomed) : doomed_(std::move(doomed)) {}
  int list_dir(const std::string& dir, std::vector<std::string>* names) override {
    if (!doomed_.empty() && dir.size() >= doomed_.size() &&
        dir.compare(dir.size() - doomed_.size(), doomed_.size(), doomed_) == 0) {
      std::filesystem::remove_all(dir);
      doomed_.clear();
    }
    return HostFsWrapper::list_dir(dir, names);
  }

 private:
  std::string doomed_;
};

// Steps that type text into the emptied path field and take it.
std::string type_field(const std::string& text) {
  std::string s = click(kFieldX, kFieldY);
  for (int i = 0; i < 20; ++i) s += "key Del\n";
  return s + "type " + text + "\nkey Enter\n";
}

TEST_F(FileDialogTest, ACurrentDirectoryGoneFallsBackToItsParentAndTheOtherDrivesWork) {
  const std::string gone = snapshot_path("gone.png"), parent = snapshot_path("parent.png"),
                    other = snapshot_path("other.png");
  start(close_message(gone) + snap(parent) + type_field("c:") + snap(other) +
        click(kCancelX, kCancelY));
  bool ran = run([&] {
    ASSERT_EQ(dos_chdir("D:\\SCANS\\BOOK"), 0);
    std::filesystem::remove_all(host("d/SCANS/BOOK"));  // deleted while the program runs
    EXPECT_EQ(read_file_name(path_, ".PCX"), 0);
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(snapshot_shows(gone, " Directory not found: back to D:\\SCANS "));
  load_snapshot(parent);
  EXPECT_EQ(field_text(), "D:\\SCANS\\*.PCX");
  EXPECT_EQ(list_line(1), "EMPTY\\       ");
  load_snapshot(other);
  EXPECT_EQ(field_text(), "C:\\*.PCX");
  EXPECT_EQ(entries(), (Entries{"WORK\\", "X.PCX"}));
  EXPECT_EQ(cur_dir_of('D'), "SCANS");
  EXPECT_EQ(dos_get_drive(), 3);
}

TEST_F(FileDialogTest, ADirectoryGoneBetweenListingAndOpeningListsItsParent) {
  VanishingFs vanishing("d/SCANS/BOOK");
  host_fs_set(&vanishing);
  const std::string gone = snapshot_path("gone.png"), field = snapshot_path("field.png");
  // Down to BOOK\ and Enter: BOOK is removed as it is opened.
  EXPECT_EQ(dialog("key Down\nkey Enter\n" + close_message(gone) + snap(field) +
                       click(kCancelX, kCancelY),
                   "D:\\SCANS\\*.PCX"),
            0);
  host_fs_set(nullptr);
  EXPECT_TRUE(snapshot_shows(gone, " Directory not found: back to D:\\SCANS "));
  load_snapshot(field);
  EXPECT_EQ(field_text(), "D:\\SCANS\\*.PCX");
  EXPECT_EQ(entries(), (Entries{"..\\", "EMPTY\\", "S1.PCX"}));
}

TEST_F(FileDialogTest, ADriveWhoseRootIsGoneIsRefusedAndTheOtherDrivesWork) {
  const std::string refused = snapshot_path("refused.png"), again = snapshot_path("again.png"),
                    other = snapshot_path("other.png");
  start(close_message(refused) + type_field("d:\\") + close_message(again) + type_field("c:") +
        snap(other) + type_field("WORK\\") + "key Tab\nkey Tab\nkey Enter\n");
  bool ran = run([&] {
    std::filesystem::remove_all(host("d"));
    EXPECT_EQ(read_file_name(path_, ".PCX"), 0);
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(snapshot_shows(refused, " Invalid drive or directory "));
  EXPECT_TRUE(snapshot_shows(again, " Invalid drive or directory "));
  load_snapshot(other);
  EXPECT_EQ(field_text(), "C:\\*.PCX");
  EXPECT_EQ(entries(), (Entries{"..\\", "W.PCX"}));  // C:\WORK, typed relative to C:
}

}  // namespace

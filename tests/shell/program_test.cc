// The whole program driven as a person drives it, on the headless PC: what the screen says
// and what the files hold afterwards.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <utility>

#include "ocr_page.h"
#include "platform/bios.h"
#include "platform/drives.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "platform/host_fs.h"
#include "program_fixture.h"
#include "run_fixture.h"
#include "shell/viewexe.h"
#include "support/screen_text.h"

using namespace steps;

namespace {

// What the batch command's run writes for a page, with the program's own trees.
std::string batch_text(const std::string& page) {
  TempDir out;
  char cwd[4096];
  // The current directory belongs to the whole process, so it is saved here and put back before
  // returning. The change comes before the page is opened, so a relative page path would be looked
  // up in the data directory. A failure gives an empty text, which cannot equal the text of a page
  // that was read.
  if (getcwd(cwd, sizeof cwd) == nullptr || chdir(KV_SOURCE_DATA_DIR) != 0) return "";
  const PageOutcome outcome = recognise_page(page, 1, out.file("page.txt"));
  if (chdir(cwd) != 0) return "";
  return outcome.text;
}

// Counts the recorded tones of exactly this frequency. The tests use 500 to count how often a
// drive box asked, and compare totals across runs, which relies on the record starting afresh with
// each run.
int tones_of(unsigned frequency) {
  int n = 0;
  for (const HeadlessTone& t : headless_tones()) n += t.frequency == frequency ? 1 : 0;
  return n;
}

// The system's file system, where the directory changes under the running program: change
// runs once, just after the first open of a path that ends in watched.
class ChangingFs : public HostFsWrapper {
 public:
  // Does not install itself: the test passes the object to host_fs_set in the callback that run
  // calls after its reset and before the program starts.
  ChangingFs(std::string watched, std::function<void()> change)
      : watched_(std::move(watched)), change_(std::move(change)) {}
  // Takes the wrapper out again, so that no pointer to this local object is left behind when its
  // block ends.
  ~ChangingFs() override { host_fs_set(nullptr); }

  // The real open comes first, so the watched file is already open when the directory changes
  // around it. The descriptor is not checked, so a failed open triggers the change as well.
  int open(const std::string& path, int flags) override {
    const int fd = HostFsWrapper::open(path, flags);
    // The length test has to come before the subtraction, which would wrap around for a path
    // shorter than watched_. std::exchange empties change_ before the call is made, so neither a
    // later open nor one made by the change itself runs it a second time.
    if (change_ && path.size() >= watched_.size() &&
        path.compare(path.size() - watched_.size(), watched_.size(), watched_) == 0)
      std::exchange(change_, nullptr)();
    return fd;
  }

 private:
  // Compared with the end of the path. A leading slash, as in "/scanner page.pcx", makes it match
  // a whole file name and not the tail of a longer one.
  std::string watched_;
  // Empty once it has run; open tests for that.
  std::function<void()> change_;
};

}  // namespace

TEST_F(ProgramTest, StartsWithTheAboutWindowOverTheMainScreen) {
  // The script runs out while the window waits for a key, which run also reports as 0.
  EXPECT_EQ(run("wait 2\n"), 0);
  EXPECT_TRUE(screen_shows(" About "));
  EXPECT_TRUE(screen_shows("Kelvadra"));
  EXPECT_TRUE(screen_shows("Version 1.0"));
  EXPECT_TRUE(screen_shows(" Recognition "));

  // Each run starts the program again from its initial state, so the steps begin anew with the
  // About window.
  run(close_about());
  EXPECT_FALSE(screen_shows("Version 1.0"));
  for (const char* item : {" File ", " Screen ", " Language ", " Start "})
    EXPECT_TRUE(screen_shows(item)) << item;
}

TEST_F(ProgramTest, ExitGoesBackToTextModeWithStatusZero) {
  EXPECT_EQ(run(close_about() + file_item(2)), 0);
  // The mode can still be read here because the program's state is reset at the next run or in
  // TearDown, not when run returns.
  EXPECT_EQ(bios_get_video_mode(), kBiosTextMode);
}

TEST_F(ProgramTest, LoadPcxByTypingAPathShowsThePageAndTheTitle) {
  const Bitmap page = patterned_page(100, 400);
  write("page.pcx", pcx_file(page));
  run(close_about() + load_pcx("PAGE.PCX"));
  EXPECT_TRUE(screen_shows("Recognition from D:\\PAGE.PCX to D:\\PAGE.TXT"));
  // The pane starts at screen row 148 and has 174 rows of 576 pixels. The page, 800 pixels by 400
  // rows, is larger both ways, so the whole pane is compared.
  EXPECT_TRUE(pane_shows(page, 148, 174, 0, 0));
}

TEST_F(ProgramTest, LoadPcxByClickingThroughDirectoriesToALongName) {
  const Bitmap page = patterned_page(60, 300);
  std::filesystem::create_directory(file("scans"));
  write("scans/Scanned page one.pcx", pcx_file(page));
  write("notes.txt", {'x'});
  // Line 1 of the list is highlighted when the dialog opens, so one click enters SCANS\;
  // there line 2 (the file, after ..\) takes a click to highlight and one to choose.
  run(close_about() + file_item(0) + click(300, 143) + click(300, 157) + click(300, 157) +
      click(420, 188));
  // The long name appears as its first six letters and a number, and the name of the text file is
  // made from that alias.
  EXPECT_TRUE(screen_shows("Recognition from D:\\SCANS\\SCANNE~1.PCX to D:\\SCANS\\SCANNE~1.TXT"));
  EXPECT_TRUE(pane_shows(page, 148, 174, 0, 0));
}

TEST_F(ProgramTest, ThePageScrollsByBothBarsAndByTheArrowKeysAfterTab) {
  // Large enough that no step below is cut off at an edge: the pane shows 174 rows and 72 bytes,
  // so the view can move by 626 rows and 78 bytes.
  const Bitmap page = patterned_page(150, 800);
  write("page.pcx", pcx_file(page));
  struct Case {
    const char* what;
    std::string steps;
    int top, left;
  };
  // The expected offsets follow from the pane's size: half of 174 rows is 87, half of 72 bytes is
  // 36, and three quarters of 174 is 130 after rounding down. Down, Down, Up therefore ends at 87
  // + 87 - 87 = 87.
  const Case cases[] = {
      {"Down after Tab: half the pane", key("Tab") + key("Down"), 87, 0},
      {"Down, Down, Up", key("Tab") + key("Down") + key("Down") + key("Up"), 87, 0},
      {"Right after Tab: half the pane's bytes", key("Tab") + key("Right"), 0, 36},
      {"Tab twice gives the keys back to the bar", key("Tab") + key("Tab") + key("Down"), 0, 0},
      {"down arrow of the bar", press(615, 310), 87, 0},
      {"a quick click on the down arrow: press and release before the next poll", click(615, 310),
       87, 0},
      {"right arrow of the bar twice, then left",
       press(598, 327) + press(598, 327) + press(42, 327), 0, 36},
      {"track below the thumb, right after loading: three quarters", press(615, 290), 130, 0},
  };
  for (const Case& c : cases) {
    run(close_about() + load_pcx("PAGE.PCX") + c.steps);
    EXPECT_TRUE(pane_shows(page, 148, 174, c.top, c.left)) << c.what;
    TearDown();
  }
}

TEST_F(ProgramTest, ThreeLayouts) {
  const Bitmap page = patterned_page(100, 400);
  write("page.pcx", pcx_file(page));
  const std::string load = close_about() + load_pcx("PAGE.PCX");
  // Opens the Screen menu from the bar with File highlighted. The menu starts on its first item
  // whatever layout is in force: Enter takes Graphics, one Down leads to All and two to ASCII.
  const std::string screen = key("Right") + key("Enter");

  run(load + screen + key("Enter"));  // Graphics
  // Without the text pane the image starts 100 rows higher and gains those 100 rows; both layouts
  // end at row 48 + 274 = 148 + 174 = 322.
  EXPECT_TRUE(pane_shows(page, 48, 274, 0, 0));
  EXPECT_EQ(ega_pixel(31, 140), 0) << "frame";

  run(load + screen + key("Down") + key("Down") + key("Enter"));  // ASCII
  // Two opposite corners of the frame. The loop below covers exactly the area inside them, columns
  // 32 to 621 and rows 48 to 332, and counts every pixel that is not colour 15.
  EXPECT_EQ(ega_pixel(31, 47), 0);
  EXPECT_EQ(ega_pixel(622, 333), 0);
  int ink = 0;
  for (int y = 48; y <= 332; ++y)
    for (int x = 32; x <= 621; ++x) ink += ega_pixel(x, y) != 15;
  EXPECT_EQ(ink, 0) << "the ASCII layout shows neither the page nor scroll bars";

  // Back to All from Graphics: the page is drawn again from where it was.
  run(load + screen + key("Enter") + key("Enter") + key("Down") + key("Enter"));
  // Screen is still highlighted after a layout is chosen, so the next Enter opens its menu again,
  // and Down moves from Graphics to All.
  EXPECT_TRUE(pane_shows(page, 148, 174, 0, 0));
  EXPECT_EQ(ega_pixel(100, 139), 0) << "the line between the panes";
}

TEST_F(ProgramTest, LoadingInTheAsciiLayoutShowsThePageWhenTheLayoutChanges) {
  const Bitmap page = patterned_page(100, 400);
  write("page.pcx", pcx_file(page));
  const std::string screen = key("Right") + key("Enter");
  // The Left matters: load_pcx expects File to be highlighted, while choosing a layout leaves the
  // bar on Screen. The last two Enters open the menu and take Graphics, hence the taller pane
  // checked below.
  run(close_about() + screen + key("Down") + key("Down") + key("Enter") + key("Left") +
      load_pcx("PAGE.PCX") + key("Right") + key("Enter") + key("Enter"));
  EXPECT_TRUE(pane_shows(page, 48, 274, 0, 0));
}

TEST_F(ProgramTest, StartRecognisesTheSamplePageIntoItsTextFile) {
  copy_sample("sample.pcx");
  run(close_about() + load_pcx("SAMPLE.PCX") + bar_item(3) + during_run());
  EXPECT_TRUE(screen_shows(" Successful recognition "));
  ASSERT_TRUE(exists("sample.txt"));
  const std::string text = read("sample.txt");
  EXPECT_NE(text.find("Kelvadra reads a printed page one band of rows at a time.\r\n"),
            std::string::npos)
      << text;
  // With a start position of 0, rfind can match only at the very beginning of the text.
  EXPECT_EQ(text.rfind("\r\n", 0), 0u) << "every line starts with its line break";
  // The same bytes as the batch command's run of the page.
  EXPECT_EQ(text, batch_text(KV_SAMPLE_PAGE));
  // The text pane shows the last lines as they were recognised.
  EXPECT_TRUE(screen_shows("The text of each line appears on the screen as soon as it is read,"));
}

TEST_F(ProgramTest, LoadTxtChoosesTheOutputFileOfTheNextStart) {
  // With no page loaded, the title names the output alone.
  run(close_about() + file_item(1) + type_path("OUT.TXT") + ok());
  EXPECT_TRUE(screen_shows("Recognition to D:\\OUT.TXT"));

  copy_sample("sample.pcx");
  // The page is loaded first, which by itself would give SAMPLE.TXT as the output; the name typed
  // afterwards has to replace it, and the last check makes sure that no SAMPLE.TXT was written as
  // well.
  run(close_about() + load_pcx("SAMPLE.PCX") + file_item(1) + type_path("OUT.TXT") + ok() +
      bar_item(3) + during_run());
  EXPECT_TRUE(screen_shows("Recognition from D:\\SAMPLE.PCX to D:\\OUT.TXT"));
  EXPECT_TRUE(screen_shows(" Successful recognition "));
  EXPECT_NE(read("out.txt").find("Kelvadra reads"), std::string::npos);
  EXPECT_FALSE(exists("sample.txt"));
}

TEST_F(ProgramTest, TheOutputFilePromptReplacesAddsOrCancels) {
  copy_sample("sample.pcx");
  const std::string start = close_about() + load_pcx("SAMPLE.PCX") + bar_item(3);
  const std::string run_ = during_run();
  const std::string old = "an earlier run\r\n";

  write("sample.txt", std::vector<uint8_t>(old.begin(), old.end()));
  // The script ends while the box is open, so its text can be checked before any choice is made.
  run(start);
  EXPECT_TRUE(screen_shows(" ASCII file already exist "));
  EXPECT_TRUE(screen_shows("New"));
  EXPECT_TRUE(screen_shows("Cancel"));

  run(start + key("Left") + key("Enter") + run_);  // New
  // Kept as the reference for the Add case, where the file must hold the old bytes followed by
  // exactly these.
  const std::string fresh = read("sample.txt");
  EXPECT_NE(fresh.find("Kelvadra reads"), std::string::npos);
  EXPECT_TRUE(screen_shows(" Successful recognition "));

  // The run before has replaced the contents, so the earlier text is put back for the next choice.
  write("sample.txt", std::vector<uint8_t>(old.begin(), old.end()));
  run(start + key("Enter") + run_);  // Add, the choice it starts on
  EXPECT_EQ(read("sample.txt"), old + fresh);

  write("sample.txt", std::vector<uint8_t>(old.begin(), old.end()));
  run(start + key("Right") + key("Enter") + "wait 2\n");  // Cancel
  EXPECT_EQ(read("sample.txt"), old);
  EXPECT_FALSE(screen_shows(" Successful recognition "));
}

TEST_F(ProgramTest, TheRussianChoiceReadsTheRussianTree) {
  copy_sample("sample.pcx");
  // A tree in the current directory wins over the one on the data search path.
  trr::Write(file("rus.trr"), every_glyph_tree(0x90));
  // Russian is the first item of the Language menu, so Enter takes it. Right then moves on to
  // Start. Once the result box is closed, Left and Enter open the Language menu again and leave it
  // on the screen for the checks at the end.
  run(close_about() + load_pcx("SAMPLE.PCX") + bar_item(2) + key("Enter") + key("Right") +
      key("Enter") + during_run() + dismiss() + key("Left") + key("Enter"));
  const std::string text = read("sample.txt");
  // The written tree reads every glyph as the byte 0x90, so a run of them can only come from that
  // tree, and the sample's own words must not appear.
  EXPECT_NE(text.find("\x90\x90\x90"), std::string::npos);
  EXPECT_EQ(text.find("Kelvadra"), std::string::npos);
  // The menu, opened again, carries the mark on the choice.
  EXPECT_TRUE(screen_shows("\xFB  Russian"));
  EXPECT_TRUE(screen_shows("   English"));
}

TEST_F(ProgramTest, TheExitStatusSaysWhetherEveryStartSucceeded) {
  std::vector<uint8_t> cut = pcx_file(patterned_page(100, 400));
  // Keeps the header and the first rows, so the page loads and the failure comes during the run.
  cut.resize(cut.size() / 3);
  const std::string start_sample = load_pcx("SAMPLE.PCX") + bar_item(3) + during_run();
  const std::string start_cut = load_pcx("CUT.PCX") + bar_item(3) + during_run();
  // Closes the result box, then goes Left three times from Start to File, because file_item counts
  // from there.
  const std::string exit = dismiss() + key("Left") + key("Left") + key("Left") + file_item(2);
  // Only a Start that began and failed changes the status: one refused because no page is loaded
  // still leaves 0. The failed Start is remembered until Exit, and it also shows when the script
  // just runs out.
  struct Case {
    const char* what;
    std::string steps;
    bool broken_tree;
    // Null where no box is expected, as in the cases that leave through Exit.
    const char* message;
    int status;
  };
  const Case cases[] = {
      {"no Start", "wait 2\n", false, nullptr, 0},
      {"Start without a page", bar_item(3) + "wait 2\n", false, " Graphic file not load ", 0},
      {"a successful Start", start_sample, false, " Successful recognition ", 0},
      {"a page cut short", start_cut, false, " Data reading error  ", kStartFailedStatus},
      {"no tree", start_sample, true, " File .TRR cant be open ", kStartFailedStatus},
      {"Exit after a failed Start", start_cut + exit, false, nullptr, kStartFailedStatus},
      {"Exit after a successful Start", start_sample + exit, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    copy_sample("sample.pcx");
    write("cut.pcx", cut);
    // Both languages are blocked, so the case does not depend on which one is in force.
    if (c.broken_tree) {  // a directory where the tree would be found first
      std::filesystem::create_directory(file("rus.trr"));
      std::filesystem::create_directory(file("eng.trr"));
    }
    EXPECT_EQ(run(close_about() + c.steps), c.status) << c.what;
    if (c.message != nullptr) {
      EXPECT_TRUE(screen_shows(c.message)) << c.what;
    }
    // Removing a name that does not exist is no error, so this runs after every case, with or
    // without the directories.
    std::filesystem::remove(file("rus.trr"));
    std::filesystem::remove(file("eng.trr"));
    TearDown();
  }
}

TEST_F(ProgramTest, StartWithoutAPageSaysSo) {
  run(close_about() + bar_item(3));
  EXPECT_TRUE(screen_shows(" Graphic file not load "));
}

TEST_F(ProgramTest, BadPagesGiveTheirMessageAndTheProgramGoesOn) {
  std::vector<uint8_t> truncated = pcx_file(patterned_page(100, 400));
  truncated.resize(truncated.size() / 3);
  // Longer than the 128 bytes of a PCX header, so it is refused for its contents; the empty file
  // covers the one that is too short.
  std::vector<uint8_t> garbage(300, 0x5A);
  // A header with no rows after it, so the message has to come from the size it declares.
  std::vector<uint8_t> too_long = pcx_header(10, 8001);
  std::filesystem::create_directory(file("folder.pcx"));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // Tells a file with no bytes from no file at all: EMPTY.PCX is written with an empty vector,
    // MISSING.PCX is not written, and FOLDER.PCX is already there as a directory.
    bool write;
    const char* message;
  };
  const Case cases[] = {
      {"MISSING.PCX", {}, false, " File can't be open "},
      {"FOLDER.PCX", {}, false, " File can't be open "},
      {"EMPTY.PCX", {}, true, " Invalid PCX format "},
      {"GARBAGE.PCX", garbage, true, " Invalid PCX format "},
      {"LONG.PCX", too_long, true, " File is very large "},
  };
  for (const Case& c : cases) {
    if (c.write) {
      std::string host = c.name;
      // The host file gets a lower-case name while the script types capitals, so the load also has
      // to find it regardless of case.
      for (char& ch : host) ch = static_cast<char>(std::tolower(ch));
      write(host, c.bytes);
    }
    run(close_about() + load_pcx(c.name));
    EXPECT_TRUE(screen_shows(c.message)) << c.name << " should say " << c.message;
    // No page is open afterwards, and the program goes on.
    run(close_about() + load_pcx(c.name) + dismiss() + bar_item(3));
    EXPECT_TRUE(screen_shows(" Graphic file not load ")) << c.name;
    TearDown();
  }

  // A page whose data is noise loads, shows the noise and is read as a page of noise.
  std::vector<uint8_t> hostile = pcx_header(100, 400);
  uint32_t seed = 7;
  for (int k = 0; k < 30000; ++k)
    hostile.push_back(uint8_t((seed = seed * 1103515245u + 12345u) >> 16));
  write("noise.pcx", hostile);
  run(close_about() + load_pcx("NOISE.PCX") + bar_item(3) + during_run());
  EXPECT_TRUE(screen_shows("Recognition from D:\\NOISE.PCX to D:\\NOISE.TXT"));
  // Which of these ends the run depends on how the noise decodes, so each is accepted; what counts
  // is that the program reaches one of its own messages.
  EXPECT_TRUE(screen_shows(" Successful recognition ") ||
              screen_shows(" Recognition is completed ") || screen_shows(" Data reading error  "));

  // A page cut short loads (its header is whole) and its run stops at the cut.
  write("cut.pcx", truncated);
  run(close_about() + load_pcx("CUT.PCX") + bar_item(3) + during_run());
  EXPECT_TRUE(screen_shows(" Data reading error  "));
}

TEST_F(ProgramTest, AnAliasKeepsNamingItsPageWhileFilesComeAndGo) {
  const Bitmap first = patterned_page(100, 400);
  const Bitmap added = patterned_page(60, 300);
  write("scanner page.pcx", pcx_file(first));
  {
    // A page sorted before it arrives once the first is open: SCANNE~1.PCX is still the first.
    ChangingFs fs("/scanner page.pcx", [&] { write("scanned_aaa.pcx", pcx_file(added)); });
    run(close_about() + load_pcx("SCANNE~1.PCX") + load_pcx("SCANNE~1.PCX"),
        [&] { host_fs_set(&fs); });
  }
  EXPECT_TRUE(screen_shows("Recognition from D:\\SCANNE~1.PCX to D:\\SCANNE~1.TXT"));
  EXPECT_TRUE(pane_shows(first, 148, 174, 0, 0));

  // Another run: the first page goes and a third comes; the third takes a new number.
  const Bitmap third = patterned_page(80, 350);
  {
    // Numbering starts over in this run: scanned_aaa.pcx is ~1 and the scanner page ~2. During the
    // first load ~1 is deleted and scanned_bbb.pcx arrives; it must become ~3 and not inherit the
    // number just freed.
    ChangingFs fs("/scanner page.pcx", [&] {
      std::filesystem::remove(file("scanned_aaa.pcx"));
      write("scanned_bbb.pcx", pcx_file(third));
    });
    run(close_about() + load_pcx("SCANNE~2.PCX") + load_pcx("SCANNE~3.PCX"),
        [&] { host_fs_set(&fs); });
  }
  EXPECT_TRUE(screen_shows("Recognition from D:\\SCANNE~3.PCX to D:\\SCANNE~3.TXT"));
  EXPECT_TRUE(pane_shows(third, 148, 174, 0, 0));
}

TEST_F(ProgramTest, ACyrillicPageIsReadIntoATextFileOfItsOwnName) {
  // The names are UTF-8 and typed without an extension, so .PCX has to be supplied. The screen
  // shows capitals, but the text file follows the host name of the page, in its own case and, for
  // an alias, at full length.
  const struct {
    const char* typed;
    const char* page;
    const char* title;
    const char* text;
  } cases[] = {
      {"страница", "страница.pcx", "Recognition from D:\\СТРАНИЦА.PCX to D:\\СТРАНИЦА.TXT",
       "страница.txt"},
      {"ДОКУМЕНТ", "ДОКУМЕНТ.PCX", "Recognition from D:\\ДОКУМЕНТ.PCX to D:\\ДОКУМЕНТ.TXT",
       "ДОКУМЕНТ.TXT"},
      {"страни~1", "страница вторая.pcx", "Recognition from D:\\СТРАНИ~1.PCX to D:\\СТРАНИ~1.TXT",
       "страница вторая.txt"},
  };
  for (const auto& c : cases) {
    copy_sample(c.page);
    run(close_about() + load_pcx(c.typed) + bar_item(3) + during_run());
    EXPECT_TRUE(screen_shows_utf8(c.title)) << c.page;
    EXPECT_TRUE(screen_shows(" Successful recognition ")) << c.page;
    EXPECT_EQ(read(c.text), batch_text(KV_SAMPLE_PAGE)) << c.page;
  }
  // The same names in the other case must not exist beside the files read above. This tells
  // something only on a host file system that distinguishes case.
  EXPECT_FALSE(exists("СТРАНИЦА.TXT"));
  EXPECT_FALSE(exists("документ.txt"));
}

TEST_F(ProgramTest, NoOutputIsWrittenThroughALinkThatLeavesTheDrive) {
  TempDir outside;
  write_bytes(outside.file("secret.txt"), {'s'});
  // The link lies on drive D: but its target does not, so opening it for writing would change a
  // file outside the drive.
  std::filesystem::create_symlink(outside.file("secret.txt"), file("FLINK.TXT"));
  copy_sample("sample.pcx");
  run(close_about() + load_pcx("SAMPLE.PCX") + file_item(1) + type_path("FLINK.TXT") + ok() +
      bar_item(3) + during_run());
  EXPECT_TRUE(screen_shows(" ASCII file can't be open. "));
  // The lower-case name checks that no new file was created in place of the refused link.
  EXPECT_FALSE(exists("flink.txt"));
  EXPECT_EQ(read_bytes(outside.file("secret.txt")), std::vector<uint8_t>{'s'});
}

TEST_F(ProgramTest, ADriveAboveTheRootIsTheRoot) {
  run(close_about() + file_item(0) + type_path("..\\..\\*.PCX"));
  // Both steps up from the root are dropped, leaving exactly the eight characters D:\*.PCX.
  EXPECT_EQ(screen_text_at(259, 116, 8), "D:\\*.PCX");
}

TEST_F(ProgramTest, OneDisketteDriveAsksForTheDisketteOfTheOtherLetter) {
  TempDir diskette;
  for (int drives : {1, 2}) {
    // Both letters lead to the same directory, so the number of drives is the only thing that
    // differs between the two passes.
    run(close_about() + file_item(0) + type_path("B:"), [&] {
      set_diskette_drives(drives);
      DriveMapping a{'A', diskette.path(), false};
      DriveMapping b{'B', diskette.path(), false};
      ASSERT_TRUE(drives_map(a, nullptr));
      ASSERT_TRUE(drives_map(b, nullptr));
    });
    EXPECT_EQ(screen_shows(" Insert diskette for drive B "), drives == 1) << drives;
    TearDown();
  }
}

TEST_F(ProgramTest, AnEmptyDisketteDriveAsksRetryOrAbortOncePerAction) {
  const std::string open_a = close_about() + file_item(0) + type_path("A:");
  run(open_a);
  EXPECT_TRUE(screen_shows("Drive A is not ready"));
  EXPECT_TRUE(screen_shows("Retry"));
  EXPECT_TRUE(screen_shows("Abort"));
  // The tones of a single request, used below as the measure for whether a drive was asked again.
  const int asked_once = tones_of(500);

  run(open_a + key("Enter"));  // Retry: the drive is asked again
  EXPECT_TRUE(screen_shows("Drive A is not ready"));
  EXPECT_GT(tones_of(500), asked_once);

  // Abort gives the drive up for what the user did: the list's search for files does not ask
  // again after its search for directories was aborted. So with one diskette drive.
  const std::string abort = key("Right") + key("Enter");
  for (int drives : {1, 2}) {
    run(open_a + abort + "wait 2\n", [&] { set_diskette_drives(drives); });
    EXPECT_FALSE(screen_shows("Drive A is not ready")) << drives;
    // The same count as for one box: the first request sounded and nothing after the Abort did.
    EXPECT_EQ(tones_of(500), asked_once) << drives;
    EXPECT_TRUE(screen_shows("A:\\*.PCX")) << drives;
    EXPECT_TRUE(screen_shows("Ok")) << "back in the file dialog, " << drives;
    TearDown();
  }
}

TEST_F(ProgramTest, OneDisketteDriveAsksOncePerChangeOfLetter) {
  TempDir diskette;
  // Returns the callback that run calls before the program starts. The inner lambda captures
  // drives by value because it outlives this call's parameter; the directory is captured by
  // reference and lives until the end of the test.
  auto map = [&](int drives) {
    return [&, drives] {
      set_diskette_drives(drives);
      ASSERT_TRUE(drives_map({'A', diskette.path(), false}, nullptr));
      ASSERT_TRUE(drives_map({'B', diskette.path(), false}, nullptr));
    };
  };
  // From A: to B: asks once, B: again asks nothing, back to A: asks once.
  const std::string to_a = close_about() + file_item(0) + type_path("A:");
  run(to_a + "wait 2\n", map(1));
  const int before = tones_of(500);  // A: served as A: already
  const std::string to_b = to_a + type_path("B:");
  run(to_b + dismiss() + "wait 2\n", map(1));
  // Every run replays the walk from the start, so the count holds the tones of A: plus one for the
  // change to B:.
  EXPECT_EQ(tones_of(500), before + 1);
  EXPECT_FALSE(screen_shows(" Insert diskette for drive "));
  EXPECT_TRUE(screen_shows("B:\\*.PCX"));
  TearDown();
  run(to_b + dismiss() + type_path("B:") + "wait 2\n", map(1));
  // Still one more than before: typing the letter that is already being served adds no tone.
  EXPECT_EQ(tones_of(500), before + 1);
  EXPECT_FALSE(screen_shows(" Insert diskette for drive "));
  TearDown();
  // Nothing dismisses the second box, so it is still on the screen for the check; the two changes
  // of letter give before + 2.
  run(to_b + dismiss() + type_path("A:"), map(1));
  EXPECT_TRUE(screen_shows(" Insert diskette for drive A "));
  EXPECT_EQ(tones_of(500), before + 2);
  TearDown();
  // Two diskette drives never ask.
  run(to_b + type_path("A:") + "wait 2\n", map(2));
  EXPECT_EQ(tones_of(500), before);
  EXPECT_TRUE(screen_shows("A:\\*.PCX"));
}

TEST_F(ProgramTest, AReadOnlyDriveIsWriteProtected) {
  TempDir shelf;
  write_bytes(shelf.file("page.pcx"), pcx_file(patterned_page(100, 200)));
  // The third member marks the mapping read-only. The text file's name comes from the page's, so
  // Start tries to create it on the same protected drive.
  auto map_e = [&] { ASSERT_TRUE(drives_map({'E', shelf.path(), true}, nullptr)); };
  const std::string start = close_about() + load_pcx("E:\\PAGE.PCX") + bar_item(3);
  run(start, map_e);
  EXPECT_TRUE(screen_shows("Drive E is write-protected"));

  // The box starts on Retry; Right and Enter choose Abort.
  run(start + key("Right") + key("Enter") + "wait 2\n", map_e);
  EXPECT_TRUE(screen_shows(" ASCII file can't be open. "));
  EXPECT_FALSE(std::filesystem::exists(shelf.file("page.txt")));
  TearDown();

  // An output file that exists: the open for writing asks once, and its Abort is not asked
  // again by a create.
  write_bytes(shelf.file("page.txt"), {'o', 'l', 'd'});
  run(start + key("Right") + key("Enter") + "wait 2\n", map_e);
  EXPECT_FALSE(screen_shows("Drive E is write-protected"));
  EXPECT_TRUE(screen_shows(" ASCII file can't be open. "));
  // The size is still that of "old": the refused open neither emptied the file nor added to it.
  EXPECT_EQ(std::filesystem::file_size(shelf.file("page.txt")), 3u);
}

TEST_F(ProgramTest, AFullDiskKeepsWhatWasWrittenAndSaysSo) {
  copy_sample("sample.pcx");
  const std::string start = close_about() + load_pcx("SAMPLE.PCX") + bar_item(3) + during_run();
  run(start);
  const std::string whole = read("sample.txt");
  ASSERT_GT(whole.size(), 100u);
  // Otherwise the run in the child would meet the box about an existing output file and not get as
  // far as writing.
  std::filesystem::remove(file("sample.txt"));

  // The file size limit holds for a whole process, and a lowered hard limit cannot be raised again
  // without privilege, so the run takes place in a child and the parent stays unrestricted.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // A file size limit stands for the full disk: writes past it fail.
    std::signal(SIGXFSZ, SIG_IGN);
    // Half of the complete text, so the limit is reached in the middle of the output.
    const rlim_t limit = whole.size() / 2;
    rlimit lim{limit, limit};
    setrlimit(RLIMIT_FSIZE, &lim);
    run(start);
    const bool said = screen_shows(" ASCII file write error ");
    TearDown();
    // _exit runs no destructors, so the child leaves the shared test directory for the parent to
    // examine. The exit code carries the result, because checks made in the child would not be
    // recorded in the parent.
    _exit(said ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the program says the file is short";
  const std::string kept = read("sample.txt");
  // Checked separately, since an empty file would pass the comparison below as a start of the
  // text.
  EXPECT_FALSE(kept.empty());
  EXPECT_EQ(whole.compare(0, kept.size(), kept), 0) << "what was written is the text's start";
}

TEST(ProgramCommand, WithoutAMouseItSaysSoAndWorksFromTheKeyboard) {
  TempDir dir;
  write_bytes(dir.file("exit.txt"), {});
  // The same walk as close_about and file_item(2): close About, open File, go down to Exit and
  // take it, here without the waits between keys.
  const std::string script = "key Enter\nkey Enter\nkey Down\nkey Down\nkey Enter\n";
  std::FILE* f = std::fopen(dir.file("exit.txt").c_str(), "w");
  std::fputs(script.c_str(), f);
  std::fclose(f);
  // Standard error is dropped, so the comparison below covers standard output alone and must match
  // it in full.
  const std::string command =
      std::string(KV_PROGRAM) + " --no-mouse --headless " + dir.file("exit.txt") + " 2>/dev/null";
  std::FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string said;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) said += buffer;
  // pclose returns a wait status, not the exit code, hence the macros below.
  const int status = pclose(out);
  EXPECT_EQ(said, " This program requires Microsoft Mouse\n");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

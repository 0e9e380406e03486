// werror: each fatal misuse of the toolkit ends the program in text mode with its message on
// standard output and exit status 1.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/bios.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "platform/pc.h"
#include "toolkit/mwindows.h"
#include "toolkit_test_support.h"

namespace {

using WerrorTest = ToolkitTest;

// Goes to standard error because that is the stream a death test matches against.
void report_video_mode() {
  std::fprintf(stderr, "[video mode %d]", bios_get_video_mode());
}

// In the dying child: the PC ends the process as a real one does, standard output goes where
// the death test looks, and the video mode at the very end is reported.
void prepare_to_die() {
  // Exits must end the child process itself here, since the death test checks a real exit status.
  pc_set_exit_throws(false);
  // Flushed before the descriptor changes; text still buffered would otherwise come out in the
  // stream the death test reads.
  std::fflush(stdout);
  // Descriptor 1 becomes a copy of 2, so the message written to standard output is matched too.
  dup2(2, 1);
  // The handler runs during exit, so it reports the mode the program leaves behind.
  std::atexit(report_video_mode);
}

const MenuStyle kStyle = {14, 0, 1, 1, 1, 1, 15, 0, 4, 4, 1, 1, 7};

// Defines window 2 without initialising or opening anything; each case adds the steps it needs.
void define_about() {
  DefineWindow(2, 0, 170, 90, 470, 230, 15, 15, 3, " About ", 1);
}

// The misuse is a plain function pointer, so the lambdas in the table cannot capture anything. The
// message becomes part of a regular expression.
struct FatalCase {
  const char* what;
  void (*misuse)();
  const char* message;
};

// Each misuse runs in a child process of its own, so the windows and areas it defines do not reach
// the next case.
const FatalCase kFatalCases[] = {
    {"window defined twice",
     [] {
       define_about();
       // The first definition is accepted; repeating id 2 is the misuse.
       define_about();
     },
     "Invalid window redefinition"},
    {"open of an unknown window",
     [] {
       // Initialised first, so that the unknown id is what fails and not the missing
       // initialisation.
       InitWindows();
       OpenWindow(77);
     },
     "Undefined window request"},
    {"close of an unknown window",
     [] {
       InitWindows();
       CloseWindow(77);
     },
     "Undefined window request"},
    {"menu for an unknown window", [] { DefineMenu(77, &kStyle, 1, " A ", 0, 0); },
     "Undefined window request"},
    {"window opened twice",
     [] {
       define_about();
       InitWindows();
       OpenWindow(2);
       // Window 2 is already open from the call before.
       OpenWindow(2);
     },
     "Reopen window request"},
    {"close of a closed window",
     [] {
       define_about();
       InitWindows();
       // The window is defined and the toolkit initialised, but no OpenWindow came first.
       CloseWindow(2);
     },
     "Not open window request"},
    {"window id 0", [] { DefineWindow(0, 0, 1, 1, 50, 50, 15, 0, 3, nullptr, 0); },
     "Invalid window definition"},
    {"autosized window without a menu",
     [] {
       // The size was to come from a menu, and no DefineMenu follows before InitWindows.
       DefineWindow(14, 6, 36, 43, kAutoSize, kAutoSize, 15, 3, 3, nullptr, 1);
       InitWindows();
     },
     "None menu defined for autosize"},
    {"area id 0", [] { DefineArea(0, 1, 0, 0, 5, 5); }, "Invalid area definition"},
    {"enable of an unknown area", [] { EnableArea(5); }, "Undefined area request"},
    {"disable of an unknown area",
     [] {
       // Area 4 exists, so the search for 5 has to fail in a registry that is not empty.
       DefineArea(4, 0, 0, 0, 1, 1);
       DisableArea(5);
     },
     "Undefined area request"},
    {"update of an unknown area", [] { UpdateArea(5, 0, 0, 1, 1); }, "Undefined area request"},
    {"outline of an unknown area", [] { show_area(5, 4); }, "Undefined area request"},
    {"button without an area",
     [] {
       // No DefineButtonArea call comes first, so area 40 is unknown when the button is drawn.
       static Button b = {412, 180, kAutoSize, kAutoSize, 40, 10, 14, 0, 15, 0, "   Ok   "};
       DrawButton(&b);
     },
     "Undefined area request"},
    {"menu of ten items",
     [] {
       DefineWindow(14, 6, 36, 43, kAutoSize, kAutoSize, 15, 3, 3, nullptr, 1);
       // Items come as id, text and a number, and an id of 0 ends the list.
       DefineMenu(14, &kStyle, 1, "a", 2, 2, "b", 2, 3, "c", 2, 4, "d", 2, 5, "e", 2, 6, "f", 2, 7,
                  "g", 2, 8, "h", 2, 9, "i", 2, 10, "j", 2, 0);
     },
     "Too many items"},
    {"menu bar of ten items",
     [] {
       static MenuBar bar = {14, 0, 0, 0, 0, 2, 15, 0, {}, {}, {}, 0};
       // Here the left edge comes before the text: id, x, text, again up to an id of 0.
       DefineMenuBar(&bar, 29, 1, 0, "a", 2, 10, "b", 3, 20, "c", 4, 30, "d", 5, 40, "e", 6, 50,
                     "f", 7, 60, "g", 8, 70, "h", 9, 80, "i", 10, 90, "j", 0);
     },
     "Too many items"},
    {"scroll bar longer than its saved track",
     [] {
       static ScrollBar bar = {1, 15, 0, 3, 28, 29, 30, 31, 32};
       DefineScrollBar(608, 47, 160, &bar);
       EnableScrollBarAreas(&bar);
       // The bar grows from 160 to 274 after its areas were enabled, so the track saved for the
       // shorter bar no longer fits.
       DefineScrollBar(608, 47, 274, &bar);
       DrawScrollBar(&bar);
     },
     "Invalid scroll buffer size"},
    {"scroll bar drawn before its areas were enabled",
     [] {
       static ScrollBar bar = {1, 15, 0, 3, 28, 29, 30, 31, 32};
       // Without EnableScrollBarAreas there is no saved track to draw with, which gives the same
       // message as one that is too short.
       DefineScrollBar(608, 47, 274, &bar);
       DrawScrollBar(&bar);
     },
     "Invalid scroll buffer size"},
    {"open before initialisation",
     [] {
       define_about();
       OpenWindow(2);
     },
     "Windows not initialized"},
    {"close before initialisation",
     [] {
       define_about();
       CloseWindow(2);
     },
     "Windows not initialized"},
    {"leave before initialisation", [] { LeaveWindows(); }, "Windows not initialized"},
};

TEST_F(WerrorTest, EachMisuseEndsTheProgramInTextModeWithItsMessage) {
  for (const FatalCase& c : kFatalCases) {
    SCOPED_TRACE(c.what);
    // The child starts with this value, so the cases "before initialisation" hold whatever ran
    // earlier in the process.
    init_windows = 0;
    // A regular expression, hence the escaped brackets. For code 3 it is the line "Reopen window
    // request" followed directly by "[video mode 3]", 3 being the text mode.
    std::string expected = std::string(c.message) + "\n\\[video mode 3\\]";
    EXPECT_EXIT(
        {
          prepare_to_die();
          c.misuse();
        },
        ::testing::ExitedWithCode(1), expected);
  }
}

// The position in the array is the error code, so the order matters.
TEST_F(WerrorTest, MessagesOfEveryCode) {
  const char* expected[] = {"Insufficient memory to operate",
                            "Invalid window redefinition",
                            "Undefined window request",
                            "Reopen window request",
                            "Not open window request",
                            "Invalid window definition",
                            "None menu defined for autosize",
                            "Invalid area definition",
                            "Undefined area request",
                            "Invalid xor buffer size",
                            "Too many items",
                            "Invalid scroll buffer size",
                            "Windows not initialized"};
  // The bound must match the 13 entries, codes 0 to 12; the nearest codes on either side get the
  // fallback text.
  for (int code = 0; code <= 12; ++code) EXPECT_STREQ(werror_message(code), expected[code]);
  EXPECT_STREQ(werror_message(13), "Undefined error");
  EXPECT_STREQ(werror_message(-1), "Undefined error");
}

// Here the exit is caught by run, which returns its status, so the test process lives on and can
// look at the PC afterwards.
TEST_F(WerrorTest, InProcessTheRunEndsWithStatusOneAndTheMessageLine) {
  // Starting in graphics mode is what gives the later check for text mode its meaning.
  ASSERT_EQ(ega.bios_mode, kBiosEgaHiresMode);
  int status = run([] {
    werror(3);
    // Reached only if werror returned; the status would then be 0 and not 1.
    return 0;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(bios_get_video_mode(), kBiosTextMode);
  // Must stop the test on failure, because back() needs at least one line.
  ASSERT_FALSE(headless_output().empty());
  EXPECT_EQ(headless_output().back(), "Reopen window request");
}

}  // namespace

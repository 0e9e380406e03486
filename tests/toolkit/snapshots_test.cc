// PNG snapshots of a pull-down menu, the menu bar, a scroll bar and buttons on the headless PC,
// read back and checked at the pixels that show their geometry and colours.
#include <filesystem>
#include <string>

#include "graphics/egalibtc.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "toolkit/mwindows.h"
#include "toolkit_test_support.h"

namespace {

// Colours as 0xRRGGBB, the form read_snapshot() returns, not EGA colour numbers: colour 3 of the
// definitions below shows up as kCyan, and the panel's 7 as kGrey.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kCyan = 0x00AAAA, kLightRed = 0xFF5555,
                   kGrey = 0xAAAAAA;

// One expected pixel; what goes into the failure message to name the spot.
struct Probe {
  int x, y;
  uint32_t rgb;
  const char* what;
};

// Probes are not range-checked, so they must lie on the screen; rgb must be a full picture, which
// read_snapshot() ensures by resizing. EXPECT_EQ does not stop the loop, so one run reports all
// the wrong pixels.
void check(const std::vector<uint32_t>& rgb, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes) {
    EXPECT_EQ(rgb[p.y * kEgaWidth + p.x], p.rgb) << p.what << " at " << p.x << "," << p.y;
  }
}

class SnapshotTest : public ToolkitTest {
 protected:
  // The definitions precede InitWindows(), and the window is opened before the bar so that the
  // bar's texts are painted on top of it. Menu 14 is only defined here; it appears when
  // SelectMenu() runs.
  void define_main_screen() {
    DefineWindow(12, 0, 23, 5, 630, 340, 15, 15, 3, " Recognition ", 0);
    DefineMenuBar(&bar, 29, 13, 36, " File ", 18, 96, " Screen ", 23, 176, " Language ", 27, 276,
                  " Start ", 0);
    DefineWindow(14, 6, 36, 43, kAutoSize, kAutoSize, 15, 3, 3, nullptr, 1);
    DefineMenu(14, &pulldown, 15, " Load .PCX ", 2, 16, " Load .TXT ", 2, 17, " Exit ", 2, 0);
    InitWindows();
    OpenWindow(12);
    ShowMenuBar(&bar);
  }
  // The directory is created up front because the script's snapshot command writes to this path
  // during the run.
  std::string path(const char* name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelvadra-toolkit-tests";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }
  MenuStyle pulldown = {14, 0, 1, 1, 1, 1, 15, 0, 4, 4, 1, 1, 7};
  MenuBar bar = {14, 0, 0, 0, 0, 2, 15, 0, {}, {}, {}, 0};
};

TEST_F(SnapshotTest, PulldownMenu) {
  std::string png = path("menu.png");
  // The pointer is parked in the bottom right corner, away from the probed pixels. The snapshot
  // stands between Down and Esc, so it catches the menu while it is open with the second item
  // highlighted.
  start("move 639 349\nkey Down\nsnapshot " + png + "\nkey Esc");
  // start() resets the toolkit, so the windows have to be defined after it.
  define_main_screen();
  AreaHighlight hl{};
  EXPECT_EQ(run([&] { return SelectMenu(14, &hl, 0); }), kMenuCancel);
  std::vector<uint32_t> rgb = read_snapshot(png);
  // With the frame at row 43, the items fill rows 44..59, 61..76 and 78..93, which leaves rows 60
  // and 77 for the separators. The probes at 60, 61, 76 and 77 therefore pin both edges of the
  // highlight.
  check(rgb, {
                 {36, 43, kCyan, "frame top-left"},
                 {133, 95, kCyan, "frame bottom-right"},
                 {134, 60, kWhite, "main window right of the menu"},
                 {38, 50, kWhite, "first item, not highlighted"},
                 {37, 60, kCyan, "separator below the first item"},
                 {132, 60, kCyan, "separator's right end"},
                 {37, 61, kBlack, "highlighted second item, top row of its area"},
                 {132, 76, kBlack, "highlighted second item, bottom-right of its area"},
                 {37, 77, kCyan, "separator below the second item"},
                 {37, 85, kWhite, "third item"},
             });
  // The second item's text " Load .TXT " shows white ink on the inverted (black) line.
  int white = 0;
  // The counted rows 62..75 stay inside the highlighted area, so neither the separators nor the
  // white items beside it are counted. A lower limit is enough to prove that letters are there
  // without fixing their exact shapes.
  for (int x = 48; x < 128; ++x) {
    for (int y = 62; y < 76; ++y) white += rgb[y * kEgaWidth + x] == kWhite;
  }
  EXPECT_GT(white, 40);
}

TEST_F(SnapshotTest, MenuBar) {
  define_main_screen();
  // IntensCurArea() works on the current area, so " Screen " has to be selected first. Its 8
  // characters of 8 pixels cover x 96 to 159, the edges probed below.
  set_cur_area(18);
  AreaHighlight hl{};
  IntensCurArea(&hl);
  headless_move(639, 349);
  std::vector<uint32_t> rgb = read_snapshot(write_snapshot("menu_bar.png"));
  check(rgb, {
                 {23, 5, kBlack, "window outline"},
                 {24, 6, kCyan, "window frame"},
                 {26, 100, kBlack, "inner outline"},
                 {30, 10, kCyan, "title bar"},
                 {30, 24, kBlack, "line under the title bar"},
                 {36, 29, kWhite, "\" File \": white cell"},
                 {95, 35, kWhite, "between items"},
                 {96, 29, kBlack, "\" Screen \" highlighted"},
                 {159, 42, kBlack, "\" Screen \" highlight's bottom-right"},
                 {160, 42, kWhite, "right of the highlight"},
                 {96, 43, kWhite, "below the highlight"},
             });
  int ink = 0;  // " File " has black letters
  // " File " starts at 36, so its four letters take x 44 to 75 once the leading blank is skipped.
  for (int x = 44; x < 76; ++x) {
    for (int y = 29; y < 43; ++y) ink += rgb[y * kEgaWidth + x] == kBlack;
  }
  EXPECT_GT(ink, 40);
}

TEST_F(SnapshotTest, ScrollBar) {
  ScrollBar vbar = {1, 15, 0, 3, 28, 29, 30, 31, 32};
  SetColor(15);
  // A white ground is painted around the bar so that the pixel just outside it, at 623, has a
  // known colour.
  Rectab(590, 30, 639, 340, 1);
  DefineScrollBar(608, 47, 274, &vbar);
  EnableScrollBarAreas(&vbar);
  DrawScrollBar(&vbar);
  ShowScrollBar(0, 100, 50, 57, &vbar);
  headless_move(0, 349);
  std::vector<uint32_t> rgb = read_snapshot(write_snapshot("scroll_bar.png"));
  // The thumb's edges are at 68 + 115 = 183 and 68 + 132 = 200. At 613,190 the sum of x and y is
  // odd, so bare dither would be black there; white proves that the thumb's face covers the track.
  // 612,190 would be white in either case.
  check(rgb, {
                 {608, 47, kBlack, "outer frame"},
                 {609, 48, kBlack, "second frame ring"},
                 {622, 320, kBlack, "frame bottom-right"},
                 {623, 200, kWhite, "right of the bar"},
                 {610, 49, kWhite, "interior beside the arrow"},
                 {615, 51, kBlack, "up arrow tip"},
                 {615, 60, kWhite, "inside the up arrow"},
                 {615, 316, kBlack, "down arrow tip"},
                 {612, 67, kBlack, "track end bar"},
                 {612, 68, kBlack, "track end bar, second row"},
                 {612, 101, kBlack, "dither, x + y odd"},
                 {613, 101, kWhite, "dither, x + y even"},
                 {612, 183, kBlack, "thumb's top edge"},
                 {612, 190, kWhite, "thumb's face"},
                 {613, 190, kWhite, "thumb's face"},
                 {612, 200, kBlack, "thumb's bottom edge"},
                 {612, 299, kBlack, "lower end bar"},
             });
  // This bar is local to the test, so its areas are switched off here, before it goes out of
  // scope.
  DisableScrollBarAreas(&vbar);
}

TEST_F(SnapshotTest, Buttons) {
  // Both labels have 8 characters, so the automatic sizes agree: 64 pixels of text plus 3 gives x
  // 412 to 478, and 14 rows plus 3 gives 210 to 226 for the second button.
  Button ok = {412, 180, kAutoSize, kAutoSize, 40, 10, 14, 0, 15, 0, "   Ok   "};
  Button cancel = {412, 210, kAutoSize, kAutoSize, 41, 10, 14, 0, 15, 0, " Cancel "};
  DefineButtonArea(&ok);
  DefineButtonArea(&cancel);
  // The panel is drawn first, since it would otherwise cover the buttons; its grey still shows at
  // their cut corners.
  DrawBox(250, 107, 507, 264, 7, 0, 1, 0);
  DrawButton(&ok);
  DrawButton(&cancel);
  SelectButtom(&ok);
  headless_move(0, 0);
  std::vector<uint32_t> rgb = read_snapshot(write_snapshot("buttons.png"));
  check(rgb, {
                 {412, 180, kGrey, "cut corner"},
                 {416, 180, kBlack, "top edge"},
                 {414, 181, kBlack, "corner stroke"},
                 {478, 190, kBlack, "right edge"},
                 {420, 190, kWhite, "face"},
                 {479, 190, kGrey, "panel"},
                 {416, 226, kBlack, "second button's bottom edge"},
                 {420, 220, kWhite, "second button's face"},
             });
  int red = 0, red_in_cancel = 0, black_in_cancel = 0;
  // x 413..476 and 14 rows form the label's cell inside the outline, so the black edges do not
  // enter the counts.
  for (int y = 181; y < 195; ++y) {
    for (int x = 413; x < 477; ++x) red += rgb[y * kEgaWidth + x] == kLightRed;
  }
  // The same cell 30 rows lower: the other label must keep its black ink and take on no red.
  for (int y = 211; y < 225; ++y) {
    for (int x = 413; x < 477; ++x) {
      red_in_cancel += rgb[y * kEgaWidth + x] == kLightRed;
      black_in_cancel += rgb[y * kEgaWidth + x] == kBlack;
    }
  }
  EXPECT_GT(red, 20);  // the selected label is light red
  EXPECT_EQ(red_in_cancel, 0);
  EXPECT_GT(black_in_cancel, 40);
}

}  // namespace

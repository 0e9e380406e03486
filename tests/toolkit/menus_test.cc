// Pull-down menus and the menu bar: layout of items and areas, and the selection loops driven
// by scripted keys and clicks on the headless PC.
#include <string>

#include "platform/bios.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "platform/keys.h"
#include "toolkit/mwindows.h"
#include "toolkit_test_support.h"

namespace {

const MenuStyle kPulldown = {14, 0, 1, 1, 1, 1, 15, 0, 4, 4, 1, 1, 7};

class MenuTest : public ToolkitTest {
 protected:
  // The program's " File " pull-down and its menu bar, with the main window beneath.
  void define(const std::string& script) {
    start(script);
    menu_hl = {};
    bar_hl = {};
    DefineWindow(12, 0, 23, 5, 630, 340, 15, 15, 3, " Recognition ", 0);
    DefineMenuBar(&bar, 29, 13, 36, " File ", 18, 96, " Screen ", 23, 176, " Language ", 27, 276,
                  " Start ", 0);
    DefineWindow(14, 6, 36, 43, kAutoSize, kAutoSize, 15, 3, 3, nullptr, 1);
    DefineMenu(14, &kPulldown, 15, " Load .PCX ", 2, 16, " Load .TXT ", 2, 17, " Exit ", 2, 0);
    InitWindows();
    OpenWindow(12);
    ShowMenuBar(&bar);
  }
  int select_menu(int16_t mouse_only = 0) {
    return run([&] { return SelectMenu(14, &menu_hl, mouse_only); });
  }
  int select_bar(int16_t pass_keys = 0) {
    set_cur_area(18);
    IntensCurArea(&bar_hl);
    return run([&] { return SelectBarAll(&bar, &bar_hl, pass_keys); });
  }
  MenuBar bar = {14, 0, 0, 0, 0, 2, 15, 0, {}, {}, {}, 0};
  AreaHighlight menu_hl{};
  AreaHighlight bar_hl{};
};

TEST_F(MenuTest, MenuSizeAndItemAreasFollowTheTexts) {
  define("");
  set_cur_window(14);
  EXPECT_EQ(cur_window->right, 133);
  EXPECT_EQ(cur_window->bottom, 95);
  struct {
    int16_t id, top, bottom;
  } items[] = {{15, 44, 59}, {16, 61, 76}, {17, 78, 93}};
  for (const auto& item : items) {
    ASSERT_EQ(set_cur_area(item.id), item.id);
    EXPECT_EQ(cur_area->left, 37);
    EXPECT_EQ(cur_area->right, 132);
    EXPECT_EQ(cur_area->top, item.top);
    EXPECT_EQ(cur_area->bottom, item.bottom);
    EXPECT_EQ(cur_area->level, 7);
  }
  set_cur_area(14);
  EXPECT_EQ(cur_area->right, 133);
  EXPECT_EQ(cur_area->bottom, 95);
  EXPECT_EQ(cur_area->level, 6);
}

TEST_F(MenuTest, MenuWithoutSeparatorsEndsAfterTheLastItem) {
  start("");
  DefineWindow(42, 0, 256, 135, kAutoSize, kAutoSize, 11, 3, 3, nullptr, 0);
  const MenuStyle dir = {14, 0, 1, 1, 1, 1, 11, 3, 4, 4, 1, 1, 10};
  DefineMenu(42, &dir, 43, "             ", 0, 44, "             ", 0, 0);
  set_cur_window(42);
  // Texts at 137 and 151; bottom = y after the last item - item_gap + separator_gap + 1.
  EXPECT_EQ(cur_window->right, 256 + 4 + 8 * 13 + 4 + 1);
  EXPECT_EQ(cur_window->bottom, 165 + 0 + 1 + 1);
  set_cur_area(44);
  EXPECT_EQ(cur_area->top, 150);
  EXPECT_EQ(cur_area->bottom, 165);
}

TEST_F(MenuTest, BarItemAreasCoverTheirTexts) {
  define("");
  struct {
    int16_t id, left, right;
  } items[] = {{13, 36, 83}, {18, 96, 159}, {23, 176, 255}, {27, 276, 331}};
  for (const auto& item : items) {
    ASSERT_EQ(set_cur_area(item.id), item.id);
    EXPECT_EQ(cur_area->left, item.left);
    EXPECT_EQ(cur_area->right, item.right);
    EXPECT_EQ(cur_area->top, 29);
    EXPECT_EQ(cur_area->bottom, 42);
    EXPECT_EQ(cur_area->level, 2);
    EXPECT_EQ(cur_area->enabled, 1);
  }
}

struct KeyCase {
  const char* script;
  int result;
};

TEST_F(MenuTest, MenuChosenByKeyboard) {
  const KeyCase cases[] = {
      {"key Enter", 15},
      {"key Down\nkey Enter", 16},
      {"key Down\nkey Down\nkey Enter", 17},
      {"key Down\nkey Down\nkey Down\nkey Enter", 17},  // Down on the last item stays
      {"key Up\nkey Enter", 15},                        // Up on the first item stays
      {"key Down\nkey Up\nkey Enter", 15},
      {"key Esc", kMenuCancel},
      {"key Tab", kMenuTab},
      {"key x\nkey F1\nkey Down\nkey Enter", 16},  // other keys are ignored
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.script);
    define(c.script);
    std::vector<uint8_t> before = screen_pixels();
    EXPECT_EQ(select_menu(), c.result);
    EXPECT_EQ(menu_hl.active, 0);
    EXPECT_EQ(count_differences(before, screen_pixels()), 0);  // the menu is gone again
    set_cur_area(15);
    EXPECT_EQ(cur_area->enabled, 0);
    reset_toolkit();
  }
}

TEST_F(MenuTest, ExtendedKeyIsActedOnByItsScanCode) {
  define("key Down");
  // Keys end the run when the script is used up; the last code read is the Down's scan code.
  EXPECT_EQ(select_menu(), 0);
  EXPECT_EQ(key_message, 80);
}

TEST_F(MenuTest, MenuChosenByMouse) {
  const KeyCase cases[] = {
      {"click 60 65\nclick 60 65", 16},    // first click highlights, second chooses
      {"click 60 50", 15},                 // item 0 is highlighted from the start
      {"click 60 65 right", kMenuCancel},  // right button over an item
      {"click 400 300", kMenuCancel},      // left button away from the items
      {"click 400 300 right\nclick 60 85\nclick 60 85", 17},  // right away: nothing
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.script);
    define(c.script);
    EXPECT_EQ(select_menu(), c.result);
    reset_toolkit();
  }
}

TEST_F(MenuTest, RightButtonOverridesALeftChoiceInTheSamePoll) {
  define("");
  headless_move(60, 50);
  headless_button(0, true);
  headless_button(1, true);
  EXPECT_EQ(select_menu(), kMenuCancel);
}

TEST_F(MenuTest, AMenuOrBarWithoutItemsEndsTheProgramInTextMode) {
  start("");
  DefineWindow(14, 6, 36, 43, 120, 90, 15, 3, 3, nullptr, 1);
  DefineMenu(14, &kPulldown, 0);
  InitWindows();
  EXPECT_EQ(select_menu(), 0);
  EXPECT_EQ(bios_get_video_mode(), kBiosTextMode);

  start("");
  MenuBar empty = {14, 0, 0, 0, 0, 2, 15, 0, {}, {}, {}, 0};
  DefineMenuBar(&empty, 29, 0);
  EXPECT_EQ(run([&] { return SelectBarAll(&empty, &bar_hl, 0); }), 0);
  EXPECT_EQ(bios_get_video_mode(), kBiosTextMode);
}

TEST_F(MenuTest, MouseOnlyMenuLeavesKeysWaiting) {
  define("key Esc\nclick 60 65\nclick 60 65");
  EXPECT_EQ(select_menu(1), 16);
  EXPECT_EQ(bioskey(1), kKeyEsc);
}

TEST_F(MenuTest, BarChosenByKeyboard) {
  const KeyCase cases[] = {
      {"key Enter", 18},
      {"key Right\nkey Enter", 23},
      {"key Right\nkey Right\nkey Right\nkey Enter", 27},  // Right at the end stays
      {"key Left\nkey Left\nkey Enter", 13},               // Left at the start stays
      {"key Tab", kBarTab},
      {"key Esc", kMenuCancel},
      {"click 50 35\nclick 50 35", 13},
      {"click 300 35 right", kMenuCancel},
      {"click 500 200", kMenuCancel},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.script);
    define(c.script);
    EXPECT_EQ(select_bar(), c.result);
    EXPECT_EQ(bar_hl.active, 1);  // the highlight stays on the bar
    reset_toolkit();
  }
}

TEST_F(MenuTest, BarHandsEveryKeyToTheApplicationWhenAsked) {
  const struct {
    const char* script;
    int key;
  } cases[] = {{"key Enter", 13}, {"key Esc", 27}, {"key Tab", 9}, {"key Up", 72}, {"key a", 'a'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    define(c.script);
    EXPECT_EQ(select_bar(1), kBarKey);
    EXPECT_EQ(key_message, c.key);
    reset_toolkit();
  }
}

TEST_F(MenuTest, BarHighlightFollowsTheArrowKeys) {
  define("key Right\nkey Enter");  // from " Screen " to " Language "
  EXPECT_EQ(select_bar(), 23);
  ASSERT_EQ(bar_hl.active, 1);
  EXPECT_EQ(bar_hl.area->id, 23);
  // The item text " Language " is inverted: black on white becomes white on black.
  EXPECT_EQ(ega_pixel(177, 30), 0);
  NormalArea(&bar_hl);
  EXPECT_EQ(ega_pixel(177, 30), 15);
}

TEST_F(MenuTest, HidingTheBarPaintsOverItsTextsAndDisablesItsAreas) {
  define("");
  HideMenuBar(&bar, 15);
  for (int x = 36; x < 340; ++x) EXPECT_EQ(ega_pixel(x, 35), 15) << x;
  set_cur_area(13);
  EXPECT_EQ(cur_area->enabled, 0);
}

}  // namespace

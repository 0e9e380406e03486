// The main loop and its commands.
#include "shell/viewexe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classify/known_words.h"
#include "filedialog/scandirs.h"
#include "graphics/egalibtc.h"
#include "mouse/msmouse.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "recognition/recogntc.h"
#include "recognition/run.h"
#include "shell/messages.h"
#include "shell/pcx_v.h"
#include "shell/screen_def.h"
#include "shell/screen_view.h"

// Runs the page viewer: make_view_exe waits in SelectBarAll and passes each result to a menu
// handler or a scroll-bar handler. Loading a page fills Head, prepares the row addresses, resets
// the view PSW and draws through Viewer. Scrolling goes the other way round: a handler moves the
// bar first, then follow_bar copies the bar's position into PSW and redraws. The pane geometry in
// my, the page in Head and the view in PSW are shared by these steps, so set_layout has to run
// before bars or page are drawn. A Head.handle of -1 means that no image is open.
ScreenLayout my;
char pcx_file_name[FILE_NAME_SIZE];
char ascii_file_name[FILE_NAME_SIZE];
char help_grp[81];
char help_asc[81];
char HeaderString[80];
int16_t quit_flag1 = 0;
int16_t Language = 1;

namespace {

// Key codes the page view takes after Tab (extended keys by their scan codes).
// The menu bar hands a key over as the console reads it: the character, or an extended
// key's scan code.
constexpr int16_t kCodeTab = console_code(kKeyTab);
constexpr int16_t kCodeUp = console_code(kKeyUp);
constexpr int16_t kCodeDown = console_code(kKeyDown);
constexpr int16_t kCodeLeft = console_code(kKeyLeft);
constexpr int16_t kCodeRight = console_code(kKeyRight);

constexpr uint8_t kCheckMark = 0xFB;
constexpr const char* kOutputIsPageMessage = " ASCII file is the graphic file ";
// Two names of 28 characters keep the title within HeaderString: 17 for "Recognition from ", 28, 4
// for " to " and 28 make 77, plus the NUL.
constexpr size_t kTitlePathLength = 28;

// The null pointer ends the list; ShowAbout counts lines by nothing else.
const char* const txt_array[] = {"Brevatik", "(BRVK)", " ", "Kelvadra", "Version 1.0", nullptr};

bool image_open() {
  return Head.handle != -1;
}

// Unsigned maximum of a row or byte count and a pane size.
int32_t pane_range(uint16_t count, int16_t pane) {
  // Both sides are compared unsigned, so counts above 32767 stay large. The range is never shorter
  // than the pane: 200 rows in a pane of 274 give 274.
  return count > static_cast<uint16_t>(pane) ? count : static_cast<uint16_t>(pane);
}

void show_vertical_position() {
  ShowScrollBar(0, pane_range(Head.y_max, my.graph_height), PSW.top, PSW.top + my.graph_height,
                &vsbar);
}

void show_horizontal_position() {
  ShowScrollBar(0, pane_range(Head.bytes_per_line, my.graph_width_bytes), PSW.left,
                PSW.left + my.graph_width_bytes, &hsbar);
}

void show_bar(ScrollBar* bar, int16_t x, int16_t y, int16_t length) {
  // The bar gets its place and length first; its areas and its drawing depend on them.
  DefineScrollBar(x, y, length, bar);
  EnableScrollBarAreas(bar);
  DrawScrollBar(bar);
}

// Viewer results 7 and 8 close the image and are told to the user; true when the view
// was drawn.
bool view_page() {
  const int16_t result = Viewer(PSW);
  // After false the image has been closed, so callers must stop instead of updating the bars or
  // the view.
  if (result == 0) return true;
  LeavePCXView(&PSW);
  show_message(viewer_result_message(result));
  return false;
}

// The output file's name: the image's path with the extension .TXT.
void make_ascii_name() {
  std::strcpy(ascii_file_name, pcx_file_name);
  char* name = std::strrchr(ascii_file_name, '\\');
  // The dot is searched for only after the last backslash, so a dot in a directory name is left
  // alone: C:\A.B\PAGE gives C:\A.B\PAGE.TXT.
  name = name != nullptr ? name + 1 : ascii_file_name;
  char* dot = std::strrchr(name, '.');
  if (dot != nullptr) *dot = 0;
  // A full path leaves room: names are at most 8.3, so the extension never grows the path.
  const size_t room = sizeof ascii_file_name - std::strlen(ascii_file_name) - 1;
  std::strncat(ascii_file_name, ".TXT", room);
}

// Appends as much of text as the title has room for. Copied by length, not with strncat,
// whose bound a fortified build takes for a truncation it warns of.
void append_title(const char* text) {
  const size_t used = std::strlen(HeaderString);
  const size_t n = std::min(std::strlen(text), sizeof HeaderString - used - 1);
  std::memcpy(HeaderString + used, text, n);
  HeaderString[used + n] = 0;
}

void show_title() {
  make_breef(help_asc, ascii_file_name);
  make_breef(help_grp, pcx_file_name);
  // Both names are at most 28 characters, so the title always fits.
  HeaderString[0] = 0;
  if (pcx_file_name[0] != 0) {
    append_title("Recognition from ");
    append_title(help_grp);
    append_title(" to ");
  } else {
    append_title("Recognition to ");
  }
  append_title(help_asc);
  rewrite_header(WIN_MAIN, HeaderString);
}

void load_pcx() {
  char chosen[FILE_NAME_SIZE];
  std::memcpy(chosen, pcx_file_name, sizeof chosen);
  if (read_file_name(chosen, ".PCX") != 1) return;
  // The new file is opened and its header read before the open page is let go: a name that
  // names no page this viewer shows (mistyped, missing, not a PCX, too many rows) leaves the
  // page, its names and the title as they were.
  PcxInfo page;
  page.file_name = chosen;
  const int16_t info = InfoPcx(page);
  if (info != PCX_OK) {
    show_message(load_result_message(info));
    return;
  }
  if (page.y_max > static_cast<uint16_t>(MAX_PAGE_ROWS)) {
    dos_close(page.handle);
    show_message(adress_result_message(ADRESS_TOO_MANY_ROWS));
    return;
  }
  std::memcpy(pcx_file_name, chosen, sizeof pcx_file_name);
  make_ascii_name();
  show_title();
  LeavePCXView(&PSW);
  Head = page;
  Head.file_name = pcx_file_name;
  clear_graphics();
  const int16_t array = init_adress_array(static_cast<int16_t>(Head.y_max));
  if (array != 0) {
    LeavePCXView(&PSW);
    show_message(adress_result_message(array));
    return;
  }
  InitPSWStruct(&PSW);
  if (my.mode == LAYOUT_ASCII) return;
  if (!view_page()) return;
  ShowScrollBar(0, pane_range(Head.y_max, my.graph_height), 0, my.graph_height, &vsbar);
  ShowScrollBar(0, pane_range(Head.bytes_per_line, my.graph_width_bytes), 0, my.graph_width_bytes,
                &hsbar);
}

void load_txt() {
  if (read_file_name(ascii_file_name, ".TXT") == 0) return;
  show_title();
}

// The view moved on its bar: draw the new part, then let one press scroll one step.
void follow_bar(int16_t* position, const ScrollBar& bar) {
  // MoveScrollBar has already changed view_first; a bar that could not move further leaves it
  // equal, and the page is not redrawn.
  if (bar.view_first != *position) {
    *position = static_cast<int16_t>(bar.view_first);
    if (!view_page()) return;
  }
  wait_bbutton_release();
  relieve_kbd_buffer();
}

}  // namespace

void set_layout(int16_t layout) {
  // Only the fields the layout uses are changed; the others keep values from an earlier layout.
  switch (layout) {
    case LAYOUT_GRAPHICS:
      my.graph_top = 48;
      // Rows 48 to 321: 48 + 274 - 1 = 321, the last row clear_graphics fills.
      my.graph_height = 274;
      break;
    case LAYOUT_ASCII:
      my.ascii_height = 274;
      break;
    default:
      // An unknown value becomes LAYOUT_ALL, so this function stores only one of the three modes.
      layout = LAYOUT_ALL;
      my.graph_top = 148;
      my.graph_height = 174;
      my.ascii_height = 90;
      break;
  }
  my.mode = layout;
}

void clear_graphics() {
  SetColor(15);
  // Pixels 32 to 607 are the 72 bytes of the pane from byte column 4: 4 * 8 = 32 and 32 + 72 * 8 -
  // 1 = 607.
  if (my.mode == LAYOUT_GRAPHICS) Rectab(32, 48, 607, 321, 1);
  if (my.mode == LAYOUT_ALL) Rectab(32, 148, 607, 321, 1);
}

void clear_ascii() {
  SetColor(15);
  if (my.mode == LAYOUT_ASCII) Rectab(32, 48, 621, 332, 1);
  if (my.mode == LAYOUT_ALL) Rectab(32, 48, 621, 138, 1);
}

void clear_view_screen(int16_t fill, int16_t layout) {
  HideMouseCursor();
  // The caller's colour is kept and put back at the end, unlike in clear_graphics and clear_ascii.
  const int16_t colour = GetColor();
  SetColor(fill);
  // With an image pane the fill ends at row 321, where the horizontal bar begins, because
  // set_screen does not redraw that bar when it switches between Graphics and All.
  Rectab(31, 47, 622, layout == LAYOUT_ASCII ? 334 : 321, 1);
  SetColor(0);
  if (layout == LAYOUT_ALL) {
    Rectab(31, 47, 622, 139, 0);
    Rectab(31, 147, 622, 333, 0);
  } else {
    Rectab(31, 47, 622, 333, 0);
  }
  SetColor(colour);
  ShowMouseCursor();
}

void make_view_screen(int16_t area) {
  OpenWindow(WIN_MAIN);
  ShowMenuBar(&view_mbar);
  // The area has to be current before IntensCurArea highlights it.
  set_cur_area(area);
  IntensCurArea(&mbar_hinfo);
  HideMouseCursor();
  SetColor(0);
  Lineab(26, 43, 627, 43);
  ShowMouseCursor();
}

void set_screen(int16_t layout) {
  const int16_t old = my.mode;
  // Choosing the current layout again clears nothing and keeps the bars.
  if (layout == old) return;
  // my.mode still holds the old layout here, so the new one is passed explicitly.
  clear_view_screen(15, layout);
  // Between two layouts with an image only the vertical bar changes place and length, so its old
  // areas are switched off before show_bar defines new ones.
  if (old != LAYOUT_ASCII && layout != LAYOUT_ASCII) DisableScrollBarAreas(&vsbar);
  if (old == LAYOUT_ASCII) {
    // The text layout switched this bar off, so it is built anew when leaving that layout.
    show_bar(&hsbar, 31, 321, 579);
    if (image_open()) show_horizontal_position();
  }
  switch (layout) {
    case LAYOUT_GRAPHICS:
      set_layout(LAYOUT_GRAPHICS);
      old_top = -1000;
      old_left = -1000;
      show_bar(&vsbar, 608, 47, 274);
      if (image_open()) {
        // A taller pane can reach past the last row. With 1000 rows and top 826 from the pane of
        // 174, 826 + 274 = 1100, so top becomes 726; a page shorter than the pane starts at 0.
        if (PSW.top + my.graph_height > Head.y_max) {
          PSW.top =
              Head.y_max > my.graph_height ? static_cast<int16_t>(Head.y_max - my.graph_height) : 0;
        }
        show_vertical_position();
      }
      break;
    case LAYOUT_ASCII:
      DisableScrollBarAreas(&vsbar);
      DisableScrollBarAreas(&hsbar);
      set_layout(LAYOUT_ASCII);
      break;
    default:
      set_layout(LAYOUT_ALL);
      old_top = -1000;
      old_left = -1000;
      show_bar(&vsbar, 608, 147, 174);
      // This pane is the shortest, so a top that fits 274 rows fits here without adjustment.
      if (image_open()) show_vertical_position();
      break;
  }
}

void view_file_exe() {
  switch (SelectMenu(WIN_FILE_MENU, &menu_hl, 0)) {
    case ITEM_LOAD_PCX:
      load_pcx();
      break;
    case ITEM_LOAD_TXT:
      load_txt();
      break;
    case ITEM_EXIT:
      // make_view_exe makes this call again after the loop, so it has to accept an image already
      // closed.
      LeavePCXView(&PSW);
      quit_flag1 = 1;
      break;
    default:
      break;
  }
}

void view_func_exe() {
  int16_t layout;
  switch (SelectMenu(WIN_SCREEN_MENU, &menu_hl, 0)) {
    case ITEM_GRAPHICS:
      layout = LAYOUT_GRAPHICS;
      break;
    case ITEM_ALL:
      layout = LAYOUT_ALL;
      break;
    case ITEM_ASCII:
      set_screen(LAYOUT_ASCII);
      return;
    default:
      return;
  }
  set_screen(layout);
  // set_screen clears the pane without drawing the page, so the page is drawn here, also when the
  // layout did not change.
  if (image_open()) view_page();
}

void view_edit_exe() {
  set_cur_window(WIN_LANGUAGE_MENU);
  // The pointer is taken before SelectMenu, which closes the menu and may leave another window
  // current.
  Window* menu = cur_window;
  const int16_t choice = SelectMenu(WIN_LANGUAGE_MENU, &menu_hl, 0);
  // The item texts are the menu's own, so the mark shows the choice next time it opens.
  char* russian = const_cast<char*>(menu->item_text[0]);
  char* english = const_cast<char*>(menu->item_text[1]);
  // Any other result, such as a cancel, leaves the marks and Language as they were.
  if (choice == ITEM_RUSSIAN) {
    // The first character of each text is the column for the mark. Writing here needs texts kept
    // in writable arrays, not string literals.
    russian[0] = static_cast<char>(kCheckMark);
    english[0] = ' ';
    Language = 0;
  } else if (choice == ITEM_ENGLISH) {
    russian[0] = ' ';
    english[0] = static_cast<char>(kCheckMark);
    Language = 1;
  }
}

namespace {

// The word list of a language, read once in the program's life from the first folder of the
// data search path that holds it (where the trees are found); empty when none does.
const KnownWords* program_words(TextLanguage language) {
  static KnownWords lists[2];
  static bool looked[2] = {false, false};
  const int k = language == TextLanguage::English ? 1 : 0;
  if (!looked[k]) {
    looked[k] = true;
    const char* name = k == 1 ? "/eng.words" : "/rus.words";
    for (const std::string& dir : drives_search_path())
      if (lists[k].load((dir + name).c_str())) break;
  }
  return lists[k].empty() ? nullptr : &lists[k];
}

}  // namespace

void view_start_exe() {
  if (!image_open()) {
    show_message(" Graphic file not load ");
    return;
  }
  // The run empties or appends to its output file: never the page it reads.
  if (drives_same_file(ascii_file_name, pcx_file_name)) {
    show_message(kOutputIsPageMessage);
    return;
  }
  ScreenView screen;
  RunRequest request;
  request.language = Language == 1 ? TextLanguage::English : TextLanguage::Russian;
  request.output = ascii_file_name;
  request.view = &screen;
  request.words = program_words(request.language);
  const RunOutcome outcome = run_page(request);
  if (outcome.code != RUN_DONE) pc_set_exit_status(kStartFailedStatus);
  // A run whose text did not all reach the file says so before its result.
  if (outcome.write_failed) show_message(OUTPUT_WRITE_MESSAGE);
  const char* message = start_result_message(outcome.code);
  if (message != nullptr) show_message(message);
}

void process_hbar_click() {
  if (!image_open() || Head.bytes_per_line <= static_cast<uint16_t>(my.graph_width_bytes)) return;
  switch (cur_area != nullptr ? cur_area->id : 0) {
    case AREA_HBAR_LEFT:
      MoveScrollBar(-(my.graph_width_bytes / 2), &hsbar);
      break;
    case AREA_HBAR_RIGHT:
      MoveScrollBar(my.graph_width_bytes / 2, &hsbar);
      break;
    case AREA_HBAR_PAGE_LEFT:
      MoveScrollBar(GetScrollBarMinus(&hsbar), &hsbar);
      break;
    case AREA_HBAR_PAGE_RIGHT:
      MoveScrollBar(GetScrollBarPlus(&hsbar), &hsbar);
      break;
    default:
      break;
  }
  follow_bar(&PSW.left, hsbar);
}

void process_vbar_click() {
  if (!image_open() || Head.y_max < static_cast<uint16_t>(my.graph_height)) return;
  switch (cur_area != nullptr ? cur_area->id : 0) {
    case AREA_VBAR_UP:
      MoveScrollBar(-(my.graph_height / 2), &vsbar);
      break;
    case AREA_VBAR_DOWN:
      MoveScrollBar(my.graph_height / 2, &vsbar);
      break;
    case AREA_VBAR_PAGE_UP:
      MoveScrollBar(GetScrollBarMinus(&vsbar), &vsbar);
      break;
    case AREA_VBAR_PAGE_DOWN: {
      // Only rows whose file offsets are known can be drawn: a jump further down the track
      // becomes a move of three quarters of the pane, which always lands on a known row.
      const int32_t first = vsbar.view_first, last = vsbar.view_last;
      const int16_t thumb_start = vsbar.thumb_start, thumb_end = vsbar.thumb_end;
      MoveScrollBar(GetScrollBarPlus(&vsbar), &vsbar);
      if (last_know_adress(static_cast<int16_t>(Head.y_max)) < vsbar.view_first) {
        vsbar.view_first = first;
        vsbar.view_last = last;
        vsbar.thumb_start = thumb_start;
        vsbar.thumb_end = thumb_end;
        MoveScrollBar(my.graph_height * 3 / 4, &vsbar);
      }
      break;
    }
    default:
      break;
  }
  follow_bar(&PSW.top, vsbar);
}

char* strrevshr(char* text, int16_t length, char ch, int16_t n) {
  for (int16_t k = static_cast<int16_t>(length - 1); k >= 0; --k) {
    // n goes down only on a match. In A\B\C with length 5 and n = 2, the backslash at index 3
    // leaves 1 and the one at index 1 is returned.
    if (text[k] == ch && --n == 0) return text + k;
  }
  return nullptr;
}

void make_breef(char* dst, const char* src) {
  std::snprintf(dst, 81, "%s", src);
  const size_t length = std::strlen(dst);
  if (length <= kTitlePathLength) return;
  char* first = std::strchr(dst, '\\');
  char* last = strrevshr(dst, static_cast<int16_t>(length), '\\', 1);
  // The backslash and two dots need three places before the last backslash; with a smaller gap the
  // tail would move right and the text would grow.
  if (first != nullptr && last != nullptr && last - first >= 3) {
    // Source and target may overlap, hence memmove; the extra 1 carries the NUL along.
    std::memmove(first + 3, last, std::strlen(last) + 1);
    first[1] = '.';
    first[2] = '.';
    // Still too long only when the file name itself is: the title keeps its 28 characters.
    if (std::strlen(dst) > kTitlePathLength) dst[kTitlePathLength] = 0;
    return;
  }
  dst[kTitlePathLength] = 0;
}

void ShowAbout() {
  OpenWindow(WIN_ABOUT);
  HideMouseCursor();
  SetPtrnLogic(0, 15);
  SetColor(0);
  int16_t y = 120;
  for (int k = 0; txt_array[k] != nullptr; ++k, y += 14) {
    // Centres the line on a 640-pixel screen with 8-pixel characters: 8 characters start at (640 -
    // 64) / 2 = 288.
    const int16_t x =
        static_cast<int16_t>((640 - 8 * static_cast<int>(std::strlen(txt_array[k]))) / 2);
    Textab(x, y, txt_array[k]);
  }
  ShowMouseCursor();
  wait_user_action();
  CloseWindow(WIN_ABOUT);
}

void make_view_exe() {
  Head.handle = -1;
  pcx_file_name[0] = 0;
  ascii_file_name[0] = 0;
  my.mode = LAYOUT_ASCII;
  my.graph_column = 4;
  my.graph_width_bytes = 72;
  my.ascii_x = 32;
  my.ascii_y = 48;
  my.ascii_width = 588;
  InitPSWStruct(&PSW);
  make_view_screen(ITEM_FILE);
  set_screen(LAYOUT_ALL);
  ShowAbout();

  quit_flag1 = 0;
  int16_t view_focus = 0;
  while (!quit_flag1) {
    key_message = 0;
    switch (SelectBarAll(&view_mbar, &mbar_hinfo, view_focus)) {
      case ITEM_FILE:
        view_file_exe();
        break;
      case ITEM_SCREEN:
        view_func_exe();
        break;
      case ITEM_LANGUAGE:
        view_edit_exe();
        break;
      case ITEM_START:
        view_start_exe();
        break;
      case kBarTab:
        view_focus = 1;
        break;
      case kBarKey:
        if (key_message == kCodeTab) {
          view_focus = 0;
        } else if (my.mode != LAYOUT_ASCII) {
          switch (key_message) {
            case kCodeUp:
              set_cur_area(AREA_VBAR_UP);
              process_vbar_click();
              break;
            case kCodeDown:
              set_cur_area(AREA_VBAR_DOWN);
              process_vbar_click();
              break;
            case kCodeLeft:
              set_cur_area(AREA_HBAR_LEFT);
              process_hbar_click();
              break;
            case kCodeRight:
              set_cur_area(AREA_HBAR_RIGHT);
              process_hbar_click();
              break;
            default:
              break;
          }
        }
        break;
      case kMenuCancel: {
        // The bar gave up on a left press outside it; a quick click may be released by the
        // time the area is looked up, and is still a click there.
        const bool left_press = mouse.left_button != 0;
        const int16_t area = GetCurArea(3);
        if (!left_press) break;
        if (area >= AREA_VBAR_UP && area <= AREA_VBAR_PAGE_DOWN) process_vbar_click();
        if (area >= AREA_HBAR_LEFT && area <= AREA_HBAR_PAGE_RIGHT) process_hbar_click();
        break;
      }
      default:
        break;
    }
  }
  if (my.mode != LAYOUT_ASCII) {
    DisableScrollBarAreas(&vsbar);
    DisableScrollBarAreas(&hsbar);
  }
  LeavePCXView(&PSW);
  NormalArea(&mbar_hinfo);
  CloseWindow(WIN_MAIN);
}

const char* adress_result_message(int16_t result) {
  switch (result) {
    case ADRESS_NO_MEMORY:
      return " Insufficient memory ";
    case ADRESS_TOO_MANY_ROWS:
      return " File is very large ";
    default:
      return nullptr;
  }
}

const char* viewer_result_message(int16_t result) {
  switch (result) {
    case VIEWER_NO_MEMORY:
      return " Insufficient memory ";
    case VIEWER_READ_ERROR:
      return " Data reading error  ";
    default:
      return nullptr;
  }
}

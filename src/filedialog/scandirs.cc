// The file selection dialog: a path field, a list of seven lines over the subdirectories and
// matching files of one directory, its scroll bar and the OK and Cancel buttons; the drive and
// directory changes with the single-diskette check; the critical-error request.
#include "filedialog/scandirs.h"

#include <cstdlib>
#include <cstring>

#include "filedialog/dialog_path.h"
#include "filedialog/dos_path.h"
#include "filedialog/scandirs_state.h"
#include "mouse/msmouse.h"
#include "platform/bios.h"
#include "platform/dos_dir.h"
#include "platform/dos_names.h"
#include "platform/keys.h"
#include "shell/messages.h"
#include "shell/screen_def.h"
#include "toolkit/mwindows.h"

namespace {

constexpr int8_t kDialogLevel = 10;  // level of every area of the dialog

// The path field: its white box and the 30 characters of text inside.
constexpr int16_t kFieldLeft = 256, kFieldTop = 113, kFieldRight = 501, kFieldBottom = 132;
constexpr int16_t kFieldTextX = 259, kFieldTextY = 116, kFieldChars = 30;
constexpr int16_t kFieldCursorDy = 13;

// What the keyboard works on: the list (and, through Tab, the path field) or a button.
constexpr int16_t kFocusList = 0, kFocusOk = 1, kFocusCancel = 2;

// The parent directory as the list shows it: the search reports ".." and collect_entries adds the
// '\'.
constexpr char kParentEntry[] = "..\\";

constexpr size_t kCriticalTextBytes = 48;  // "Drive X" and the longest text fit easily

void show_path(const char* work_path) {
  PutTextPad(kFieldTextX, kFieldTextY, kFieldChars, work_path, 15, 0, ' ');
}

// Makes line `id` current and highlighted; returns id.
int16_t highlight_line(int16_t id) {
  // IntensCurArea works on the current area, so the line has to be made current first.
  set_cur_area(id);
  IntensCurArea(&mdir_hl);
  return id;
}

void unselect_buttons() {
  UnSelectButtom(&dir_okbut);
  UnSelectButtom(&dir_cnbut);
}

bool is_list_line(int16_t id) {
  return id >= AREA_DIR_LINE_FIRST && id <= AREA_DIR_LINE_LAST;
}

bool is_dirbar_area(int16_t id) {
  return id == dirbar.id_minus || id == dirbar.id_plus || id == dirbar.id_page_minus ||
         id == dirbar.id_page_plus || id == dirbar.id_thumb;
}

int compare_entries(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

// Runs a search of pattern and appends the hits that want_dir selects to dir_list (a
// directory with '\' after its name) until the list is full. What dos_find_first answered.
int collect_entries(const char* pattern, uint8_t attrib, bool want_dir) {
  DosFind find;
  int rc = dos_find_first(pattern, attrib, &find);
  const int first = rc;
  while (rc == 0 && dir_next_entry < kDirEntries) {
    bool is_dir = (find.attrib & DOS_ATTR_DIRECTORY) != 0;
    if (is_dir == want_dir && std::strcmp(find.name, ".") != 0) {
      char* entry = dir_list[dir_next_entry];
      if (copy_text(entry, kDirEntryBytes, find.name) &&
          (!want_dir || append_text(entry, kDirEntryBytes, "\\"))) {
        ++dir_next_entry;
      } else {
        entry[0] = 0;  // a name longer than 8.3 has no place in the list
      }
    }
    rc = dos_find_next(&find);
  }
  if (rc == 0) dos_find_close(&find);  // stopped by a full list, the search still open
  return first;
}

constexpr int kDosPathNotFound = 3;  // what a search of a directory that is gone answers

// A view position of the scroll bar that differs from the list's is taken over.
void take_over_view() {
  // Redrawing only on a change lets the drag loop call this on each pass without drawing the same
  // seven lines again.
  if (dirbar.view_first == dir_cur_entry) return;
  dir_cur_entry = static_cast<int16_t>(dirbar.view_first);
  show_dir_list(dir_cur_entry);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Drives and critical errors
// ---------------------------------------------------------------------------------------------

void check_phantom_diskette(char letter) {
  if ((biosequip() & 0xC0) != 0) return;  // two or more diskette drives
  // With a single diskette drive the letters A and B share it, and bios_single_drive is 1 while it
  // stands for B. The request appears only when the other letter is wanted, and the flag is
  // changed with it so that the next access does not ask again.
  switch (upper_letter(letter)) {
    case 'A':
      if (bios_single_drive == 1) {
        show_message(" Insert diskette for drive A ");
        bios_single_drive = 0;
      }
      break;
    case 'B':
      if (bios_single_drive != 1) {
        show_message(" Insert diskette for drive B ");
        bios_single_drive = 1;
      }
      break;
    default:
      break;
  }
}

int16_t set_disk(int16_t drive) {
  // Drives are numbered from 0 for A. The diskette request has to come before DOS turns to the
  // drive.
  check_phantom_diskette(static_cast<char>('A' + drive));
  return static_cast<int16_t>(dos_set_drive(drive));
}

int16_t ch_dir(const char* path) {
  // The check looks at the current drive, not at a letter inside path, so a caller selects the
  // drive with set_disk first and passes a directory without one.
  check_phantom_diskette(static_cast<char>('A' + dos_get_drive()));
  return dos_chdir(path) == 0 ? 0 : -1;
}

void restore_disk(const char* dir, int16_t drive) {
  dos_chdir(dir);
  dos_set_drive(drive);
}

void critical_error_text(uint16_t ax, uint16_t di, char* text) {
  // The error code is the low byte of DI. Any code beyond the table shares its last text.
  int code = di & 0xFF;
  if (code > kCriticalCodes - 1) code = kCriticalCodes - 1;
  text[0] = 0;
  if ((ax & 0x8000) == 0) {  // a disk, not a character device
    std::memcpy(text, critical_drive_prefix, sizeof critical_drive_prefix);
    int drive = ax & 0xFF;
    // The letter replaces the X, the last character before the terminating 0. A low byte of 2 in
    // AX with code 2 gives "Drive C is not ready".
    text[sizeof critical_drive_prefix - 2] = drive < 26 ? static_cast<char>('A' + drive) : '?';
  }
  append_text(text, kCriticalTextBytes, critical_error_messages[code]);
}

int16_t critical_aborts = 0;

int critical_error(uint16_t ax, uint16_t di) {
  char text[kCriticalTextBytes];
  critical_error_text(ax, di, text);
  if (show_request(text, &req_rebut, &req_abbut) == 1) return DOS_CRIT_RETRY;
  ++critical_aborts;
  return DOS_CRIT_FAIL;
}

// ---------------------------------------------------------------------------------------------
// The path field
// ---------------------------------------------------------------------------------------------

int is_file_letter(uint8_t* ch, uint16_t* key) {
  static constexpr char kAllowed[] = "*?ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.:-_~!@#$%^&\\";
  *ch = static_cast<uint8_t>(dos_upper(std::string(1, static_cast<char>(*ch)))[0]);
  // The Cyrillic letters of code page 866 are letters of DOS names too.
  if (*ch >= 0x80 && dos_name_char(*ch)) return 1;
  if (*ch != 0 && std::strchr(kAllowed, *ch) != nullptr) return 1;
  buzz();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------------------------

bool fill_file_list(const char* pattern, const char* default_ext) {
  std::memset(dir_list, 0, sizeof dir_list);
  dir_next_entry = 0;
  DosPathParts parts;
  if (!split_dos_path(pattern, &parts)) return true;
  check_phantom_diskette(parts.drive[0] != 0 ? parts.drive[0]
                                             : static_cast<char>('A' + dos_get_drive()));
  if (!is_wild_card(pattern)) {
    copy_text(parts.name, sizeof parts.name, "*");
    if (!copy_text(parts.ext, sizeof parts.ext, default_ext)) parts.ext[0] = 0;
  }

  char search[kPathBytes];
  const int16_t aborts = critical_aborts;
  if (merge_dos_path(search, parts.drive, parts.dir, "*", ".*") &&
      collect_entries(search, DOS_ATTR_DIRECTORY, true) == kDosPathNotFound &&
      critical_aborts == aborts) {
    return false;
  }
  int16_t dirs = dir_next_entry;
  std::qsort(dir_list, static_cast<size_t>(dirs), kDirEntryBytes, compare_entries);
  // A drive given up in the search for directories is not asked again for the files.
  if (critical_aborts == aborts && merge_dos_path(search, parts)) {
    collect_entries(search, 0, false);
  }
  std::qsort(dir_list[dirs], static_cast<size_t>(dir_next_entry - dirs), kDirEntryBytes,
             compare_entries);
  return true;
}

namespace {

// Puts the seven lines on the screen as the items of the list window.
void draw_dir_lines() {
  Window* former_window = cur_window;
  Area* former_area = cur_area;
  if (set_cur_window(WIN_DIR_LIST) != 0) {
    // The window holds pointers to the line buffers, not texts of its own, so a new content of
    // dir_lines shows at the next draw_menu.
    for (int i = 0; i < kDirLines; ++i) cur_window->item_text[i] = dir_lines[i];
    // The highlight inverts its line: it is taken off before the text is drawn over it and
    // put back after, or the next move of the highlight would invert the new text.
    Area* highlighted = mdir_hl.active ? mdir_hl.area : nullptr;
    NormalArea(&mdir_hl);
    HideMouseCursor();
    draw_menu();
    ShowMouseCursor();
    if (highlighted != nullptr) {
      // The highlighted area is made current again because IntensCurArea acts on the current one.
      // The caller's window and area are put back afterwards.
      cur_area = highlighted;
      IntensCurArea(&mdir_hl);
    }
  }
  cur_window = former_window;
  cur_area = former_area;
}

void blank_dir_lines() {
  for (auto& line : dir_lines) {
    // Each line is filled to its full width, so a short name wipes out a longer one drawn there
    // before.
    std::memset(line, ' ', kDirLineChars);
    line[kDirLineChars] = 0;
  }
}

}  // namespace

void show_dir_list(int16_t first) {
  blank_dir_lines();
  for (int i = 0; i < kDirLines; ++i) {
    int entry = first + i;
    if (entry >= 0 && entry < dir_next_entry) {
      // The terminating 0 is left out of the copy so that the blanks behind the name survive. A
      // name must not be longer than kDirLineChars.
      std::memcpy(dir_lines[i], dir_list[entry], std::strlen(dir_list[entry]));
    }
  }
  draw_dir_lines();
}

bool load_dir_list(char* pattern, const char* default_ext) {
  // A directory removed since it was listed or typed: up to the nearest one still there.
  bool climbed = false;
  bool listed = true;
  DosPathParts parts;
  while (!fill_file_list(pattern, default_ext)) {
    // A path with no drive is the one left after make_full_path has said what failed.
    const bool split = split_dos_path(pattern, &parts);
    if (!split || parts.drive[0] == 0 || parts.dir[0] != '\\' || parts.dir[1] == 0) {
      if (split && parts.drive[0] != 0) show_message(kInvalidDir);  // the drive's root is gone
      climbed = listed = false;
      break;
    }
    climb_dir(parts.dir);
    if (!merge_dos_path(pattern, parts)) break;
    climbed = true;
  }
  if (climbed) {
    char dir[kDirChars + 3];
    copy_text(dir, sizeof dir, parts.drive);
    append_text(dir, sizeof dir, parts.dir);
    const size_t n = std::strlen(dir);
    if (n > 3) dir[n - 1] = 0;  // "D:\SCANS", "D:\"
    // The drive's own current directory, moved up meanwhile, is told by this one message.
    dos_cur_dir_lost(upper_letter(parts.drive[0]) - 'A');
    show_dir_gone(dir);
  }
  dir_cur_entry = 0;
  show_dir_list(0);
  ShowScrollBar(0, dir_next_entry > kDirLines ? dir_next_entry : kDirLines, 0, kDirLines, &dirbar);
  return listed;
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

namespace {

// What a search of the working path's directory finds: the directory, no such path, or a
// drive that the user gave up at a request.
enum class WorkingDir : uint8_t { kThere, kGone, kGivenUp };

WorkingDir working_dir(const char* work_path) {
  DosPathParts parts;
  char search[kPathBytes];
  // A root is not searched: make_path tells a root that is gone, and an empty diskette
  // drive's root is there without its medium.
  if (!split_dos_path(work_path, &parts) || parts.dir[0] == 0 ||
      std::strcmp(parts.dir, "\\") == 0 ||
      !merge_dos_path(search, parts.drive, parts.dir, "*", ".*"))
    return WorkingDir::kThere;
  DosFind find;
  const int16_t aborts = critical_aborts;
  const int rc = dos_find_first(search, DOS_ATTR_DIRECTORY, &find);
  if (rc == 0) dos_find_close(&find);
  if (critical_aborts != aborts) return WorkingDir::kGivenUp;
  return rc == kDosPathNotFound ? WorkingDir::kGone : WorkingDir::kThere;
}

// Makes typed absolute and takes it as the working path, listing it when it names another
// directory or a pattern.
void take_typed_path(char* typed, char* work_path, const char* default_ext) {
  if (make_full_path(typed) == 0) return;
  if (test_dir_match(typed, work_path) == 0 || is_wild_card(typed) != 0) {
    load_dir_list(typed, default_ext);
  }
  copy_text(work_path, kPathBytes, typed);
}

}  // namespace

void process_text_click(char* work_path, const char* default_ext) {
  char edit[kPadLength + 1] = {};
  copy_text(edit, sizeof edit, work_path);
  int16_t position = static_cast<int16_t>((mouse.x - kFieldTextX) / 8);
  if (ReadText(edit, kPathChars, position, kFieldCursorDy, kFieldTextX, kFieldTextY, kFieldChars,
               15, 0, ' ', is_file_letter) == 1 &&
      edit[0] != 0) {
    char typed[kPathBytes];
    int16_t saved_drive = 0;
    char saved_dir[kDirChars + 1];
    if (complete_typed_path(edit, default_ext, typed)) {
      if (typed[1] == ':' && upper_letter(typed[0]) != upper_letter(work_path[0])) {
        // Another drive: nothing of the working path is needed, which may name a directory
        // or a drive that is gone.
        take_typed_path(typed, work_path, default_ext);
      } else {
        // A relative name is taken from the working path's directory, made current meanwhile;
        // a working directory gone is first moved up as a listing does.
        const WorkingDir state = working_dir(work_path);
        if (state == WorkingDir::kThere ||
            (state == WorkingDir::kGone && load_dir_list(work_path, default_ext))) {
          if (make_path(work_path, &saved_drive, saved_dir) != 0) {
            take_typed_path(typed, work_path, default_ext);
            restore_disk(saved_dir, saved_drive);
          }
        }
      }
    }
  }
  show_path(work_path);
  wait_lbutton_release();
}

void process_menu_click(char* work_path, const char* default_ext) {
  if (cur_area == nullptr) return;
  // The line's distance from the first one is added to the first visible entry: with the view at
  // 7, the third line stands for entry 9.
  int entry = dir_cur_entry + (cur_area->id - AREA_DIR_LINE_FIRST);
  if (entry < 0 || entry >= dir_next_entry) return;  // a blank line
  const char* name = dir_list[entry];
  DosPathParts parts;
  if (!split_dos_path(work_path, &parts)) return;
  char merged[kPathBytes];
  size_t n = std::strlen(name);
  // The closing '\' that collect_entries adds is the only mark of a directory. A file replaces the
  // name and extension in the working path, while a directory changes its directory part.
  if (name[n - 1] != '\\') {
    DosPathParts file;
    split_dos_path(name, &file);
    if (merge_dos_path(merged, parts.drive, parts.dir, file.name, file.ext)) {
      copy_text(work_path, kPathBytes, merged);
    } else {
      show_message(kPathTooLong);
    }
  } else {
    bool fits = true;
    if (std::strcmp(name, kParentEntry) == 0) {
      climb_dir(parts.dir);
    } else {
      fits = append_text(parts.dir, sizeof parts.dir, name);
    }
    // A file name chosen earlier makes no sense in another directory and becomes "*" with the
    // default extension. A wildcard pattern is kept: "\SCANS\*.PCX" and "BOOK\" give
    // "\SCANS\BOOK\*.PCX".
    if (!is_wild_card(work_path)) {
      copy_text(parts.name, sizeof parts.name, "*");
      if (!copy_text(parts.ext, sizeof parts.ext, default_ext)) parts.ext[0] = 0;
    }
    if (fits && merge_dos_path(merged, parts)) {
      copy_text(work_path, kPathBytes, merged);
      // The highlight comes off first, or draw_dir_lines would put it back on the old line. The
      // dialog loop then highlights the first line.
      NormalArea(&mdir_hl);
      load_dir_list(work_path, default_ext);
    } else {
      show_message(kPathTooLong);
    }
  }
  show_path(work_path);
  wait_lbutton_release();
}

void process_button_click(char* path, const char* work_path, int16_t* result) {
  if (cur_area != nullptr && cur_area->id == AREA_DIR_OK) {
    // An empty path or a pattern names no file, so OK only beeps; *result stays as it was and the
    // dialog goes on.
    if (work_path[0] == 0 || is_wild_card(work_path)) {
      alarm(1);
    } else if (copy_text(path, kPathBytes, work_path)) {
      *result = 1;
    }
  } else if (cur_area != nullptr && cur_area->id == AREA_DIR_CANCEL) {
    *result = 0;
  }
  wait_lbutton_release();
}

void process_sbar_click() {
  if (dir_next_entry <= kDirLines || cur_area == nullptr) return;
  GetMickeyCount();
  int16_t id = cur_area->id;
  if (id == dirbar.id_minus) {
    // The two end areas move the view by a whole window of seven lines; single steps come from the
    // arrow keys in process_sbar_kbd_press.
    MoveScrollBar(-kDirLines, &dirbar);
  } else if (id == dirbar.id_plus) {
    MoveScrollBar(kDirLines, &dirbar);
  } else if (id == dirbar.id_page_minus) {
    MoveScrollBar(GetScrollBarMinus(&dirbar), &dirbar);
  } else if (id == dirbar.id_page_plus) {
    MoveScrollBar(GetScrollBarPlus(&dirbar), &dirbar);
  } else if (id == dirbar.id_thumb) {
    GetMouseState();
    // The list follows the thumb as long as the button is held. GetMouseState at the end of each
    // pass refreshes the flag that ends the loop.
    while (mouse.left_button != 0) {
      define_cursor(5);
      DragScrollBar(1, &dirbar);
      take_over_view();
      GetMouseState();
    }
  }
  take_over_view();
  wait_lbutton_release();
}

void process_sbar_kbd_press(int16_t key) {
  if (dir_next_entry <= kDirLines) return;
  if (key == key_scan(kKeyUp)) {
    MoveScrollBar(-1, &dirbar);
  } else if (key == key_scan(kKeyDown)) {
    MoveScrollBar(1, &dirbar);
  }
  take_over_view();
}

// ---------------------------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------------------------

void show_dir_dialog_window() {
  // The list window lies over the dialog window, so it is opened second here and closed first in
  // hide_dir_dialog_window.
  OpenWindow(WIN_DIALOG);
  HideMouseCursor();
  DrawBox(kFieldLeft, kFieldTop, kFieldRight, kFieldBottom, 15, 0, 1, 0);
  ShowMouseCursor();
  EnableArea(AREA_PATH_FIELD);
  OpenWindow(WIN_DIR_LIST);
  EnableScrollBarAreas(&dirbar);
  DrawScrollBar(&dirbar);
  DrawButton(&dir_okbut);
  DrawButton(&dir_cnbut);
}

void hide_dir_dialog_window() {
  DisableArea(AREA_DIR_OK);
  DisableArea(AREA_DIR_CANCEL);
  DisableArea(AREA_PATH_FIELD);
  DisableScrollBarAreas(&dirbar);
  // The lines are blanked while their window is still open. The highlight must be off by then,
  // because draw_dir_lines restores an active one.
  blank_dir_lines();
  draw_dir_lines();
  CloseWindow(WIN_DIR_LIST);
  CloseWindow(WIN_DIALOG);
}

int16_t read_file_name(char* path, const char* default_ext) {
  relieve_kbd_buffer();
  if (set_cur_window(WIN_DIR_LIST) == 0) werror(2);
  const Window* list = cur_window;
  DefineScrollBar(static_cast<int16_t>(list->right + 1), list->top,
                  static_cast<int16_t>(list->bottom - list->top + 1), &dirbar);
  show_dir_dialog_window();

  char work_path[kPathBytes] = {};
  if (!copy_text(work_path, sizeof work_path, path)) show_message(kPathTooLong);
  if (work_path[0] == 0) {
    copy_text(work_path, sizeof work_path, "*");
    append_text(work_path, sizeof work_path, default_ext);
    make_full_path(work_path);
  }
  load_dir_list(work_path, default_ext);
  show_path(work_path);
  int16_t line = highlight_line(AREA_DIR_LINE_FIRST);
  int16_t focus = kFocusList;

  // A key that stands for a click makes its area current and sets the left-button flag.
  auto click = [](int16_t id) {
    set_cur_area(id);
    mouse.left_button = 1;
  };
  int16_t result = -1;
  while (result < 0) {
    wait_bbutton_release();
    mouse.left_button = 0;
    mouse.right_button = 0;
    if (kbhit()) {
      int code = getch();
      bool extended = code == 0;
      if (extended) code = getch();
      if (!extended && code == key_char(kKeyTab)) {
        if (focus == kFocusList) {
          UnSelectButtom(&dir_cnbut);
          SelectButtom(&dir_okbut);
          focus = kFocusOk;
        } else if (focus == kFocusOk) {
          UnSelectButtom(&dir_okbut);
          SelectButtom(&dir_cnbut);
          focus = kFocusCancel;
        } else {
          focus = kFocusList;
          click(AREA_PATH_FIELD);
        }
      } else if (!extended && code == key_char(kKeyEnter)) {
        click(focus == kFocusList ? line : focus == kFocusOk ? AREA_DIR_OK : AREA_DIR_CANCEL);
      } else if (extended && focus == kFocusList) {
        if (code == key_scan(kKeyUp) || code == key_scan(kKeyDown)) {
          int16_t next = static_cast<int16_t>(code == key_scan(kKeyUp) ? line - 1 : line + 1);
          if (is_list_line(next)) {
            click(next);
          } else {
            process_sbar_kbd_press(static_cast<int16_t>(code));
          }
        } else if (code == key_scan(kKeyPgUp)) {
          click(dirbar.id_minus);
        } else if (code == key_scan(kKeyPgDn)) {
          click(dirbar.id_plus);
        }
      }
    } else {
      GetCurArea(kDialogLevel);
    }

    if (mouse.left_button != 0 && cur_area != nullptr) {
      int16_t id = cur_area->id;
      if (id == AREA_PATH_FIELD) {
        define_cursor(6);
        unselect_buttons();
        NormalArea(&mdir_hl);
        process_text_click(work_path, default_ext);
        line = highlight_line(AREA_DIR_LINE_FIRST);
        focus = kFocusList;
      } else if (id == AREA_DIR_OK || id == AREA_DIR_CANCEL) {
        process_button_click(path, work_path, &result);
        unselect_buttons();
        focus = kFocusList;
      } else if (is_list_line(id)) {
        if (mdir_hl.active && line == id) {
          process_menu_click(work_path, default_ext);
          line = highlight_line(AREA_DIR_LINE_FIRST);
        } else {
          line = highlight_line(id);
        }
        unselect_buttons();
        focus = kFocusList;
      } else if (is_dirbar_area(id)) {
        define_cursor(1);
        NormalArea(&mdir_hl);
        process_sbar_click();
        line = highlight_line(AREA_DIR_LINE_FIRST);
        unselect_buttons();
        focus = kFocusList;
      }
    }
    define_cursor(1);
    if (result < 0 && mouse.right_button != 0) result = 0;
  }

  NormalArea(&mdir_hl);
  hide_dir_dialog_window();
  wait_bbutton_release();
  return result;
}

// The program's static screen: every window, menu, menu bar, button, scroll bar and area it
// ever shows, defined once by define_screen(), and the mouse cursor shape in force.
#pragma once

#include <cstdint>

#include "toolkit/mwindows.h"

// Window and area identifiers (one number space).
inline constexpr int16_t WIN_ABOUT = 2;
inline constexpr int16_t WIN_CHECK = 8;  // output-file prompt
inline constexpr int16_t WIN_MAIN = 12;  // " Recognition "
inline constexpr int16_t WIN_FILE_MENU = 14;
inline constexpr int16_t WIN_SCREEN_MENU = 19;
inline constexpr int16_t WIN_LANGUAGE_MENU = 24;
inline constexpr int16_t WIN_DIALOG = 38;    // file dialog frame
inline constexpr int16_t WIN_DIR_LIST = 42;  // file dialog list
inline constexpr int16_t WIN_REQUEST = 55;
inline constexpr int16_t WIN_MESSAGE = 60;

inline constexpr int16_t ITEM_FILE = 13, ITEM_SCREEN = 18, ITEM_LANGUAGE = 23, ITEM_START = 27;
inline constexpr int16_t ITEM_LOAD_PCX = 15, ITEM_LOAD_TXT = 16, ITEM_EXIT = 17;
inline constexpr int16_t ITEM_GRAPHICS = 20, ITEM_ALL = 21, ITEM_ASCII = 22;
inline constexpr int16_t ITEM_RUSSIAN = 25, ITEM_ENGLISH = 26;
inline constexpr int16_t AREA_PATH_FIELD = 39;
inline constexpr int16_t AREA_DIR_OK = 40, AREA_DIR_CANCEL = 41;
inline constexpr int16_t AREA_DIR_LINE_FIRST = 43, AREA_DIR_LINE_LAST = 49;
inline constexpr int16_t AREA_CHECK_NEW = 9, AREA_CHECK_ADD = 10, AREA_CHECK_CANCEL = 11;
inline constexpr int16_t AREA_RETRY = 56, AREA_ABORT = 57;
// The five areas of each scroll bar, numbered on from its first (see make_bar): the arrow
// back, the arrow on, the track before the thumb, the track after it, the thumb.
inline constexpr int16_t AREA_VBAR_UP = 28, AREA_VBAR_DOWN = 29;
inline constexpr int16_t AREA_VBAR_PAGE_UP = 30, AREA_VBAR_PAGE_DOWN = 31, AREA_VBAR_THUMB = 32;
inline constexpr int16_t AREA_HBAR_LEFT = 33, AREA_HBAR_RIGHT = 34;
inline constexpr int16_t AREA_HBAR_PAGE_LEFT = 35, AREA_HBAR_PAGE_RIGHT = 36, AREA_HBAR_THUMB = 37;
inline constexpr int16_t AREA_DIRBAR_FIRST = 50;  // the file list's bar, areas 50 to 54

// Menu styles.
extern const MenuStyle dir_menu;
extern const MenuStyle pldn_menu;
// The main menu bar and the highlight records of the bar, the pull-downs and the file list.
extern MenuBar view_mbar;
extern AreaHighlight mbar_hinfo;
extern AreaHighlight menu_hl;
extern AreaHighlight mdir_hl;
// Buttons of the file dialog, the output-file prompt and the critical-error request.
extern Button dir_okbut, dir_cnbut;
extern Button check_newbut, check_addbut, check_cnbut;
extern Button req_rebut, req_abbut;
// Scroll bars of the page view and of the file list.
extern ScrollBar vsbar;
extern ScrollBar hsbar;
extern ScrollBar dirbar;
// Item texts of the list window 42: seven lines of 13 characters (the file dialog fills them).
extern char dir_lines[7][14];
// Item texts of the " Language " pull-down; their first characters carry the check mark.
extern char russian_item[11];
extern char english_item[11];

// The cursor shape loaded into the mouse driver (1 arrow .. 6 pencil); 0 before the first.
extern int16_t cursor_type;
// The copy of the mouse driver's state taken at start; null when none.
extern void* mouse_save;

// Makes every definition of the static screen, in the order the toolkit needs.
void define_screen();
// Loads cursor shape kind (1 arrow, 2 hand, 3 cross hairs, 4 left-right, 5 up-down,
// 6 pencil; others the arrow) unless it is loaded already.
void define_cursor(int16_t kind);
// Drops every key waiting in the keyboard buffer.
void relieve_kbd_buffer();

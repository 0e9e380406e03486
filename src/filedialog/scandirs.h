// The file selection dialog, the single-diskette check and the handler of DOS critical
// errors.
#pragma once

#include <cstdint>

// Runs the dialog from path (at least 80 bytes: the starting path in, the chosen one out),
// listing files with default_ext (".PCX" or ".TXT"). An empty path opens the current
// directory. 1 when a file was confirmed, 0 when the dialog was cancelled (path unchanged).
// The current drive and directory are the same after the dialog as before it.
int16_t read_file_name(char* path, const char* default_ext);

// On a machine with one diskette drive, asks for the diskette of drive letter (A or B, any
// case) when the drive last served as the other letter.
void check_phantom_diskette(char letter);
// check_phantom_diskette, then selects drive (0 = A:); returns the number of drive letters.
int16_t set_disk(int16_t drive);
// check_phantom_diskette for the current drive, then changes directory; 0 or -1.
int16_t ch_dir(const char* path);
// Goes back to a directory of the current drive and then to drive, as a step of the dialog
// left them: no diskette is asked for, since the user did not ask for that drive.
void restore_disk(const char* dir, int16_t drive);
// The critical-error handler (installed by the program's start): asks "Drive X is not
// ready" and the like with Retry and Abort; returns 1 (retry) or 3 (fail).
int critical_error(uint16_t ax, uint16_t di);
// How many critical errors the user has answered with Abort: a caller that finds it grown
// over a DOS call knows the user gave the drive up, and asks it nothing more for that action.
extern int16_t critical_aborts;
// The message of a critical error as the handler shows it.
void critical_error_text(uint16_t ax, uint16_t di, char* text /* 48 bytes */);

// ---------------------------------------------------------------------------------------------
// The dialog's steps, as read_file_name uses them. Paths are kPathBytes buffers
// (scandirs_state.h); the dialog's windows must be open for those that draw.
// ---------------------------------------------------------------------------------------------

// Fills dir_list with the subdirectories and then the files matching pattern in its
// directory; a pattern without wild card stands for its whole directory with "*" default_ext.
// False, with the list empty, when that directory is not there.
bool fill_file_list(const char* pattern, const char* default_ext);
// Shows entries first .. first + 6 on the seven list lines (blank past the end).
void show_dir_list(int16_t first);
// fill_file_list, then the list from its first entry and the scroll bar over it. A pattern
// whose directory is gone is moved up (in pattern, kPathBytes) to the nearest directory above
// it that is there, with a message (show_dir_gone); a drive whose root is gone leaves the list
// empty after " Invalid drive or directory " and answers false.
bool load_dir_list(char* pattern, const char* default_ext);
// The path field clicked: edits the path and takes it over when it names a place that exists.
void process_text_click(char* work_path, const char* default_ext);
// The highlighted line activated (cur_area): a file becomes the working path, a directory is
// entered (its parent "..\" climbs) and listed.
void process_menu_click(char* work_path, const char* default_ext);
// OK (cur_area 40) copies a file's working path into path and sets *result to 1, or beeps at a
// pattern; Cancel (41) sets *result to 0.
void process_button_click(char* path, const char* work_path, int16_t* result);
// A click on the list's scroll bar (cur_area one of its areas), thumb dragging included.
void process_sbar_click();
// Up or Down (scan codes 72 and 80) on the list's first or last line: one entry further.
void process_sbar_kbd_press(int16_t key);
void show_dir_dialog_window();
void hide_dir_dialog_window();
// The path field's filter: makes a letter upper case and accepts the characters of a DOS
// path; buzzes and refuses any other.
int is_file_letter(uint8_t* ch, uint16_t* key);

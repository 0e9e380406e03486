/*
 * Closes the page view and its file, frees the scroll bar and mouse buffers, leaves the windows
 * and sets the shell's globals to fixed start values. AsciiFile and mouse_save are released before
 * being cleared, so a repeated call skips both.
 */
#include "support/program_reset.h"

#include "mouse/msmouse.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "recognition/recogntc.h"
#include "shell/pcx_v.h"
#include "shell/screen_def.h"
#include "shell/viewexe.h"
#include "toolkit/mwindows.h"

void reset_program_state() {
  LeavePCXView(&PSW);
  if (AsciiFile != -1) dos_close(AsciiFile);
  AsciiFile = -1;
  for (ScrollBar* bar : {&vsbar, &hsbar, &dirbar}) free_irgb_buff(&bar->track_image);
  if (mouse_save != nullptr) RestoreMouseState(mouse_save);
  mouse_save = nullptr;
  init_windows = 1;
  LeaveWindows();
  mbar_hinfo = {};
  menu_hl = {};
  mdir_hl = {};
  key_message = 0;
  cursor_type = 0;
  Language = 1;
  russian_item[0] = ' ';
  english_item[0] = static_cast<char>(0xFB);
  drives_reset();
}

// The program: prepares the mouse, the critical-error handler, the static screen and the
// graphics mode, runs the main loop, and puts everything back as it was.
#include "filedialog/scandirs.h"
#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "mouse/msmouse.h"
#include "platform/bios.h"
#include "platform/dos_dir.h"
#include "platform/pc.h"
#include "shell/screen_def.h"
#include "shell/viewexe.h"
#include "toolkit/mwindows.h"

int program_main() {
  mouse_save = SaveMouseState();
  if (mouse_save == nullptr) std_output_line(" This program requires Microsoft Mouse");
  ResetMouse();
  dos_set_critical_handler(critical_error);
  // Every window must have its size before InitWindows checks them.
  define_screen();
  InitWindows();
  InitEGAgraphics(1);
  DefineFont(myfont8x14, 14, 0);
  define_cursor(1);
  DefineMouseRegion(0, 0, 640, 350);
  PositionMouseCursor(20, 20);

  make_view_exe();

  RestoreMouseState(mouse_save);
  mouse_save = nullptr;
  LeaveEGAgraphics();
  LeaveWindows();
  return pc_exit_status();
}

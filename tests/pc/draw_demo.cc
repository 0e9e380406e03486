// A small program for the emulated PC: draws a fixed picture with the graphics library, then
// reports every key and mouse button it receives on standard output until Esc.
//
// The picture (screen pixels): background colour 1; boxes of colour 3 (20..219 x 20..119),
// 12 (240..439 x 20..119) and 6 (460..619 x 20..119); a white line along row 200 from x 20
// to 619; yellow text at (21, 250). A click draws a 7 x 7 box of colour 10 around the pointer.
#include <cstdio>

#include "graphics/egalib.h"
#include "graphics/egalibtc.h"
#include "mouse/msmouse.h"
#include "platform/bios.h"
#include "platform/pc.h"

namespace {

void report(const char* format, int a, int b = 0, int c = 0) {
  char line[80];
  std::snprintf(line, sizeof line, format, a, b, c);
  std_output_line(line);
}

void draw_picture() {
  InitEGAgraphics(1);
  DefineFont(nullptr, 14, 1);
  SetColor(1);
  Solid_Box(0, 0, 639, 349);
  SetColor(3);
  Solid_Box(219, 119, 20, 20);  // corners in any order
  SetColor(12);
  Solid_Box(240, 20, 439, 119);
  SetColor(6);
  Solid_Box(460, 119, 619, 20);
  SetColor(15);
  Lineab(20, 200, 619, 200);
  SetColor(14);
  SetPtrnLogic(PTRN_TRANSPARENT, 0);
  Textab(21, 250, "Kelvadra PC");
}

void mark(int x, int y) {
  HideMouseCursor();
  SetColor(10);
  Solid_Box(static_cast<int16_t>(x - 3), static_cast<int16_t>(y - 3), static_cast<int16_t>(x + 3),
            static_cast<int16_t>(y + 3));
  ShowMouseCursor();
}

}  // namespace

int program_main() {
  draw_picture();
  ResetMouse();
  DefineMouseRegion(0, 0, 639, 349);
  ShowMouseCursor();
  std_output_line("ready");
  int16_t left = 0, right = 0;
  int16_t typed_x = 21;
  for (;;) {
    if (kbhit()) {
      const int c = getch();
      const int word = c ? c : getch() << 8;
      report("key 0x%04X", word);
      if (word == 27) break;
      if (c >= 0x20) {
        const char text[2] = {static_cast<char>(c), 0};
        HideMouseCursor();
        SetColor(14);
        Textab(typed_x, 280, text);
        ShowMouseCursor();
        typed_x = static_cast<int16_t>(typed_x + 8);
      }
    }
    GetMouseState();
    if (mouse.left_button != left) {
      left = mouse.left_button;
      report(left ? "press left %d %d" : "release left %d %d", mouse.x, mouse.y);
      if (left) mark(mouse.x, mouse.y);
    }
    if (mouse.right_button != right) {
      right = mouse.right_button;
      report(right ? "press right %d %d" : "release right %d %d", mouse.x, mouse.y);
    }
  }
  std_output_line("bye");
  return 0;
}

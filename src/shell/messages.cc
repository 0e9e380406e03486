// Provisional: the output-file prompt without its box (an existing file is appended to,
// as the prompt's initial choice Add does) and the opaque text of the boxes.
#include "shell/messages.h"

#include "graphics/egalibtc.h"
#include "platform/dos_file.h"

int16_t check_file(const char* path, const char* text) {
  (void)text;
  int handle = dos_open(path, DOS_WRITE);
  if (handle == -1) return static_cast<int16_t>(dos_create(path));
  if (dos_seek(handle, 0, DOS_SEEK_END) == -1) {
    dos_close(handle);
    return -1;
  }
  return static_cast<int16_t>(handle);
}

void Put_String(int16_t x, int16_t y, int16_t colour, int16_t background, const char* text) {
  SetPtrnLogic(0, background);
  SetColor(colour);
  Textab(x, y, text);
}

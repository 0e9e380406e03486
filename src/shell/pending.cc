// Stand-ins for the page viewer and the critical-error hook while they are being written;
// their own definitions replace these.
#include <cstdint>

#include "platform/dos_dir.h"
#include "shell/pcx_v.h"

int16_t Viewer(PageView view);
int16_t last_know_adress(int16_t n);

__attribute__((weak)) int16_t Viewer(PageView) { return 0; }
__attribute__((weak)) int16_t last_know_adress(int16_t n) { return static_cast<int16_t>(n - 1); }
__attribute__((weak)) void dos_set_critical_handler(CriticalErrorHandler) {}
__attribute__((weak)) int dos_find_first(const char*, uint8_t, DosFind*) { return 1; }
__attribute__((weak)) int dos_find_next(DosFind*) { return 1; }
__attribute__((weak)) void dos_find_close(DosFind*) {}
__attribute__((weak)) int dos_get_drive() { return 2; }
__attribute__((weak)) int dos_set_drive(int) { return 3; }
__attribute__((weak)) int dos_get_cur_dir(int, char* dir) {
  dir[0] = 0;
  return 0;
}
__attribute__((weak)) int dos_chdir(const char*) { return -1; }
__attribute__((weak)) int dos_drive_count() { return 3; }

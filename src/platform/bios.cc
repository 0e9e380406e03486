// BIOS equipment word, retrace timing, speaker, standard output and the end of the program;
// the keyboard calls are in keyboard.cc.
#include "platform/bios.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/host/host.h"
#include "platform/pc.h"

namespace {

// Equipment word bits 0 (diskettes present) and 4-5 = 10 (80 x 25 colour display).
constexpr uint16_t kEquipBase = 0x0021;

int diskette_drives = 2;

}  // namespace

uint8_t bios_single_drive = 0;

uint16_t biosequip() {
  return static_cast<uint16_t>(kEquipBase | (diskette_drives - 1) << 6);
}

void set_diskette_drives(int count) {
  diskette_drives = std::clamp(count, 1, 4);
}

void wait_retrace() {
  pc_host().wait_retrace();
}

uint64_t retrace_count() {
  return pc_host().retrace_count();
}

void sound(unsigned freq) {
  pc_host().tone(freq);
}

void nosound() {
  pc_host().tone(0);
}

void std_output_line(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  pc_host().output_line(text);
}

void dos_exit(int status) {
  pc_host().end(status);
  std::fflush(stdout);
  if (pc_exit_throws()) throw PcExit{status};
  std::exit(status);
}

// The key queue, the keys the host delivers into it, and the BIOS keyboard and DOS console
// calls over it.
#include "platform/keyboard.h"

#include "platform/bios.h"
#include "platform/host/host.h"
#include "platform/keys.h"

namespace {

// Keyboard state: one ring of key words shared by the BIOS and the console, the shift flags,
// and the scan code that getch() owes after it returned the 0 of an extended key.
struct Keyboard {
  uint16_t ring[kKeyQueueSize];
  int head = 0;   // next key to read
  int count = 0;  // keys waiting
  uint8_t shift_flags = 0;
  int owed_scan = -1;
} kbd;

void idle(bool blocking) {
  pc_host().idle(blocking);
}

uint16_t pop_key() {
  const uint16_t word = kbd.ring[kbd.head];
  kbd.head = (kbd.head + 1) % kKeyQueueSize;
  --kbd.count;
  return word;
}

}  // namespace

bool kbd_push(uint16_t word) {
  if (kbd.count == kKeyQueueSize) return false;
  kbd.ring[(kbd.head + kbd.count) % kKeyQueueSize] = word;
  ++kbd.count;
  return true;
}

void kbd_reset() {
  kbd.head = 0;
  kbd.count = 0;
  kbd.shift_flags = 0;
  kbd.owed_scan = -1;
}

int kbd_pending() {
  return kbd.count;
}

void host_key_pressed(uint16_t word) {
  kbd_push(word);
}

void host_shift_flags(uint8_t flags) {
  kbd.shift_flags = flags;
}

int bioskey(int cmd) {
  switch (cmd) {
    case 0:
      while (kbd.count == 0) idle(true);
      return pop_key();
    case 1:
      if (kbd.count == 0) idle(false);
      return kbd.count ? kbd.ring[kbd.head] : 0;
    case 2:
      return kbd.shift_flags;
    default:
      return 0;
  }
}

int kbhit() {
  if (kbd.owed_scan >= 0) return 1;
  if (kbd.count == 0) idle(false);
  return kbd.count != 0;
}

int getch() {
  if (kbd.owed_scan >= 0) {
    const int scan = kbd.owed_scan;
    kbd.owed_scan = -1;
    return scan;
  }
  while (kbd.count == 0) idle(true);
  const uint16_t word = pop_key();
  // Only character 0 marks an extended key: 0xE0 is a letter of code page 866, and the
  // keyboard delivers grey keys in their plain form (0x4800, not 0x48E0).
  if (key_char(word) == 0) {
    kbd.owed_scan = key_scan(word);
    return 0;
  }
  return key_char(word);
}

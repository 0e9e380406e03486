// The key queue behind the BIOS keyboard and the DOS console (bios.h); key words and their
// names are in keys.h.
#pragma once

#include <cstdint>

#include "platform/keys.h"

// Keys the queue holds before it drops new ones (the BIOS buffer holds 15; ours is larger so
// that text pasted or scripted into a busy program is not lost).
inline constexpr int kKeyQueueSize = 256;

// Appends a key word to the queue; false when the queue is full and the key is dropped.
bool kbd_push(uint16_t word);
// Removes every waiting key and clears the shift flags.
void kbd_reset();
// Number of keys waiting.
int kbd_pending();
// The shift flags that bioskey(2) reports; the host keeps them current.
void kbd_set_shift_flags(uint8_t flags);

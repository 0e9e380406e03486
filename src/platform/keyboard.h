// The key queue behind the BIOS keyboard and the DOS console (bios.h). The host fills it
// through host_key_pressed (host/host.h); key words and their names are in keys.h.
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

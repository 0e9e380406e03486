// The key queue behind the BIOS keyboard and the DOS console (bios.h), the key words of the
// keys the program knows, and the names that scripts and tests give them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bios.h"

// Shift flags of bioskey(2).
inline constexpr uint8_t kShiftRight = 0x01;
inline constexpr uint8_t kShiftLeft = 0x02;
inline constexpr uint8_t kShiftCtrl = 0x04;
inline constexpr uint8_t kShiftAlt = 0x08;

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

// Key word of a character typed in code page 866: the character with the scan code of the
// key that types it (US layout for Latin, the Russian layout for Cyrillic); CR and LF give
// Enter, TAB Tab, BS Backspace, ESC Esc; 0 for characters no key types (other control codes).
uint16_t key_word_for_char(uint8_t c);

// Key word of a key name: "Esc", "Enter", "Tab", "Shift+Tab", "Backspace", "Space", "Ins",
// "Del", "Home", "End", "PgUp", "PgDn", "Up", "Down", "Left", "Right", "F1".."F12", a single
// printable ASCII character ("a", "A", "7"), "Alt+X" and "Ctrl+X" for a letter or digit X,
// "Shift+F1".., "Ctrl+F1".., "Alt+F1"..; or a number "0x011B". Names are not case sensitive
// except single characters. 0 when the name means no key.
uint16_t key_word_from_name(std::string_view name);

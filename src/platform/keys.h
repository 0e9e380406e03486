// The keyboard's vocabulary: the key words of the keys (what bioskey() returns and the hosts
// deliver), the shift flags of bioskey(2), and the key words of typed characters and of the
// key names that scripts and tests use. Plain values; no device state.
#pragma once

#include <cstdint>
#include <string_view>

// Key words: the BIOS scan code of the key in the high byte, the character it types in the
// low byte. Extended keys (arrows, function keys, most keys under Ctrl or Alt) type no
// character and carry 0. The enum names the keys that type no printable character, and
// Space; the others take their words from key_word_for_char.
enum KeyWord : uint16_t {
  // Without a modifier (or with Shift where Shift changes nothing).
  kKeyEsc = 0x011B,
  kKeyEnter = 0x1C0D,
  kKeyTab = 0x0F09,
  kKeyBackspace = 0x0E08,
  kKeySpace = 0x3920,
  kKeyIns = 0x5200,
  kKeyDel = 0x5300,
  kKeyHome = 0x4700,
  kKeyEnd = 0x4F00,
  kKeyPgUp = 0x4900,
  kKeyPgDn = 0x5100,
  kKeyUp = 0x4800,
  kKeyDown = 0x5000,
  kKeyLeft = 0x4B00,
  kKeyRight = 0x4D00,
  // F1..F10 have the scan codes 0x3B..0x44 in order; F11 and F12 come much later.
  kKeyF1 = 0x3B00,
  kKeyF2 = 0x3C00,
  kKeyF3 = 0x3D00,
  kKeyF4 = 0x3E00,
  kKeyF5 = 0x3F00,
  kKeyF6 = 0x4000,
  kKeyF7 = 0x4100,
  kKeyF8 = 0x4200,
  kKeyF9 = 0x4300,
  kKeyF10 = 0x4400,
  kKeyF11 = 0x8500,
  kKeyF12 = 0x8600,

  // With Shift. Shift+F2..Shift+F10 follow Shift+F1 as F2..F10 follow F1, Shift+F12 follows
  // Shift+F11; so do the Ctrl and Alt function keys below.
  kKeyShiftTab = 0x0F00,
  kKeyShiftF1 = 0x5400,
  kKeyShiftF11 = 0x8700,

  // With Ctrl.
  kKeyCtrlEnter = 0x1C0A,
  kKeyCtrlTab = 0x9400,
  kKeyCtrlBackspace = 0x0E7F,
  kKeyCtrlIns = 0x9200,
  kKeyCtrlDel = 0x9300,
  kKeyCtrlHome = 0x7700,
  kKeyCtrlEnd = 0x7500,
  kKeyCtrlPgUp = 0x8400,
  kKeyCtrlPgDn = 0x7600,
  kKeyCtrlUp = 0x8D00,
  kKeyCtrlDown = 0x9100,
  kKeyCtrlLeft = 0x7300,
  kKeyCtrlRight = 0x7400,
  kKeyCtrlF1 = 0x5E00,
  kKeyCtrlF11 = 0x8900,

  // With Alt. Alt+2..Alt+9 follow Alt+1; Alt+0 comes after Alt+9.
  kKeyAltEsc = 0x0100,
  kKeyAltEnter = 0x1C00,
  kKeyAltTab = 0xA500,
  kKeyAltBackspace = 0x0E00,
  kKeyAltIns = 0xA200,
  kKeyAltDel = 0xA300,
  kKeyAltHome = 0x9700,
  kKeyAltEnd = 0x9F00,
  kKeyAltPgUp = 0x9900,
  kKeyAltPgDn = 0xA100,
  kKeyAltUp = 0x9800,
  kKeyAltDown = 0xA000,
  kKeyAltLeft = 0x9B00,
  kKeyAltRight = 0x9D00,
  kKeyAltF1 = 0x6800,
  kKeyAltF11 = 0x8B00,
  kKeyAlt1 = 0x7800,
  kKeyAlt0 = 0x8100,
};

// The scan code of a key word: which key it is.
constexpr uint8_t key_scan(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}
// The character a key word types; 0 for an extended key.
constexpr uint8_t key_char(uint16_t word) {
  return static_cast<uint8_t>(word & 0xFF);
}
// What the DOS console's getch() gives for a key: its character, or for an extended key the
// scan code that follows the 0.
constexpr int console_code(uint16_t word) {
  return key_char(word) != 0 ? key_char(word) : key_scan(word);
}

// Shift flags of bioskey(2).
inline constexpr uint8_t kShiftRight = 0x01;
inline constexpr uint8_t kShiftLeft = 0x02;
inline constexpr uint8_t kShiftCtrl = 0x04;
inline constexpr uint8_t kShiftAlt = 0x08;
inline constexpr uint8_t kShiftNumLock = 0x20;
inline constexpr uint8_t kShiftCapsLock = 0x40;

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

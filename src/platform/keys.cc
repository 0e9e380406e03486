// Key words of typed characters (the keyboard layouts) and of key names.
#include "platform/keys.h"

#include <cctype>
#include <charconv>

namespace {

// Scan codes of the printable ASCII characters on a US keyboard, 0x20..0x7E.
constexpr uint8_t kAsciiScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33,
    0x0C, 0x34, 0x35,  // space ! " # $ % & ' ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,  // 0..9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                    // : ; < = > ? @
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // A..Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                            // [ \ ] ^ _ `
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // a..z
    0x1A, 0x2B, 0x1B, 0x29,                                                        // { | } ~
};

// Scan codes of the 32 Cyrillic letters in alphabetical order on the Russian keyboard.
constexpr uint8_t kCyrillicScan[32] = {
    0x21, 0x33, 0x20, 0x16, 0x26, 0x14, 0x27, 0x19,  // а б в г д е ж з
    0x30, 0x10, 0x13, 0x25, 0x2F, 0x15, 0x24, 0x22,  // и й к л м н о п
    0x23, 0x2E, 0x31, 0x12, 0x1E, 0x1A, 0x11, 0x2D,  // р с т у ф х ц ч
    0x17, 0x18, 0x1B, 0x1F, 0x32, 0x28, 0x34, 0x2C,  // ш щ ъ ы ь э ю я
};

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// "F1".."F12" as 1..12, else 0.
int function_key_number(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f')) return 0;
  int n = 0;
  auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
  if (ec != std::errc() || end != name.data() + name.size() || n < 1 || n > 12) return 0;
  return n;
}

// Key word of function key n (1..12) under a modifier: 0 none, 1 Shift, 2 Ctrl, 3 Alt.
uint16_t function_key_word(int n, int modifier) {
  static constexpr KeyWord kF1[4] = {kKeyF1, kKeyShiftF1, kKeyCtrlF1, kKeyAltF1};
  static constexpr KeyWord kF11[4] = {kKeyF11, kKeyShiftF11, kKeyCtrlF11, kKeyAltF11};
  const int first = n > 10 ? kF11[modifier] : kF1[modifier];
  return static_cast<uint16_t>(first + ((n > 10 ? n - 11 : n - 1) << 8));
}

}  // namespace

uint16_t key_word_for_char(uint8_t c) {
  auto word = [c](unsigned scan) { return static_cast<uint16_t>(scan << 8 | c); };
  if (c >= 0x20 && c <= 0x7E) return word(kAsciiScan[c - 0x20]);
  switch (c) {
    case '\r':
    case '\n':  // a line end in a text to type is the Enter key
      return kKeyEnter;
    case '\t':
      return kKeyTab;
    case 0x08:
      return kKeyBackspace;
    case 0x1B:
      return kKeyEsc;
    case 0xF0:  // Ё
    case 0xF1:  // ё
      return word(0x29);
    default:
      break;
  }
  if (c >= 0x80 && c <= 0x9F) return word(kCyrillicScan[c - 0x80]);       // А..Я
  if (c >= 0xA0 && c <= 0xAF) return word(kCyrillicScan[c - 0xA0]);       // а..п
  if (c >= 0xE0 && c <= 0xEF) return word(kCyrillicScan[c - 0xE0 + 16]);  // р..я
  return 0;
}

uint16_t key_word_from_name(std::string_view name) {
  static constexpr struct {
    const char* name;
    uint16_t word;
  } kNamed[] = {
      {"Esc", kKeyEsc},
      {"Escape", kKeyEsc},
      {"Enter", kKeyEnter},
      {"Return", kKeyEnter},
      {"Tab", kKeyTab},
      {"Shift+Tab", kKeyShiftTab},
      {"Backspace", kKeyBackspace},
      {"Space", kKeySpace},
      {"Ins", kKeyIns},
      {"Insert", kKeyIns},
      {"Del", kKeyDel},
      {"Delete", kKeyDel},
      {"Home", kKeyHome},
      {"End", kKeyEnd},
      {"PgUp", kKeyPgUp},
      {"PgDn", kKeyPgDn},
      {"Up", kKeyUp},
      {"Down", kKeyDown},
      {"Left", kKeyLeft},
      {"Right", kKeyRight},
  };
  if (name.empty()) return 0;
  if (name.size() == 1) return key_word_for_char(static_cast<uint8_t>(name[0]));
  for (const auto& k : kNamed)
    if (equal_nocase(name, k.name)) return k.word;
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(name.data() + 2, name.data() + name.size(), value, 16);
    if (ec != std::errc() || end != name.data() + name.size() || value > 0xFFFF) return 0;
    return static_cast<uint16_t>(value);
  }
  if (int n = function_key_number(name)) return function_key_word(n, 0);

  const size_t plus = name.find('+');
  if (plus == std::string_view::npos || plus + 1 >= name.size()) return 0;
  const std::string_view modifier = name.substr(0, plus);
  const std::string_view key = name.substr(plus + 1);
  const int mod = equal_nocase(modifier, "Shift")  ? 1
                  : equal_nocase(modifier, "Ctrl") ? 2
                  : equal_nocase(modifier, "Alt")  ? 3
                                                   : 0;
  if (mod == 0) return 0;
  if (int n = function_key_number(key)) return function_key_word(n, mod);
  if (key.size() != 1 || !std::isalnum(static_cast<unsigned char>(key[0]))) return 0;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  const uint16_t scan = key_word_for_char(static_cast<uint8_t>(c)) & 0xFF00;
  switch (mod) {
    case 1:  // Shift+letter is the capital; Shift+digit its sign is typed by name
      return std::isalpha(static_cast<unsigned char>(c))
                 ? key_word_for_char(static_cast<uint8_t>(std::toupper(c)))
                 : 0;
    case 2:  // Ctrl+letter gives the control character; Ctrl+digit has no character
      return std::isalpha(static_cast<unsigned char>(c)) ? scan | (c - 'a' + 1) : scan;
    default:  // Alt+letter has no character; Alt+digit has scan codes of its own
      if (c == '0') return kKeyAlt0;
      if (std::isdigit(static_cast<unsigned char>(c)))
        return static_cast<uint16_t>(kKeyAlt1 + ((c - '1') << 8));
      return scan;
  }
}

// Translation of SDL key presses into BIOS key words.
#include "platform/host/sdl_keys.h"

#include <string>

#include "platform/cp866.h"
#include "platform/keys.h"

namespace {

// Key words without and with Shift, Ctrl and Alt; 0: none.
struct SpecialKey {
  SDL_Keycode key;
  uint16_t plain, shift, ctrl, alt;
};
// Tab is the one key here whose word changes under Shift; the others repeat their plain word in
// that column.
constexpr SpecialKey kSpecialKeys[] = {
    {SDLK_ESCAPE, kKeyEsc, kKeyEsc, kKeyEsc, kKeyAltEsc},
    {SDLK_RETURN, kKeyEnter, kKeyEnter, kKeyCtrlEnter, kKeyAltEnter},
    {SDLK_KP_ENTER, kKeyEnter, kKeyEnter, kKeyCtrlEnter, kKeyAltEnter},
    {SDLK_TAB, kKeyTab, kKeyShiftTab, kKeyCtrlTab, kKeyAltTab},
    {SDLK_BACKSPACE, kKeyBackspace, kKeyBackspace, kKeyCtrlBackspace, kKeyAltBackspace},
    {SDLK_INSERT, kKeyIns, kKeyIns, kKeyCtrlIns, kKeyAltIns},
    {SDLK_DELETE, kKeyDel, kKeyDel, kKeyCtrlDel, kKeyAltDel},
    {SDLK_HOME, kKeyHome, kKeyHome, kKeyCtrlHome, kKeyAltHome},
    {SDLK_END, kKeyEnd, kKeyEnd, kKeyCtrlEnd, kKeyAltEnd},
    {SDLK_PAGEUP, kKeyPgUp, kKeyPgUp, kKeyCtrlPgUp, kKeyAltPgUp},
    {SDLK_PAGEDOWN, kKeyPgDn, kKeyPgDn, kKeyCtrlPgDn, kKeyAltPgDn},
    {SDLK_UP, kKeyUp, kKeyUp, kKeyCtrlUp, kKeyAltUp},
    {SDLK_DOWN, kKeyDown, kKeyDown, kKeyCtrlDown, kKeyAltDown},
    {SDLK_LEFT, kKeyLeft, kKeyLeft, kKeyCtrlLeft, kKeyAltLeft},
    {SDLK_RIGHT, kKeyRight, kKeyRight, kKeyCtrlRight, kKeyAltRight},
};

}  // namespace

// Tries the table, then the function keys, then letters and digits by position; the first group
// that fits decides. With several modifiers held, Alt wins over Ctrl and Ctrl over Shift, so
// Ctrl+Shift+F3 is looked up as "Ctrl+F3".
uint16_t sdl_key_word(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT;
  const bool ctrl = mod & KMOD_CTRL;
  const bool alt = mod & KMOD_ALT;
  for (const SpecialKey& s : kSpecialKeys)
    if (s.key == key) return alt ? s.alt : ctrl ? s.ctrl : shift ? s.shift : s.plain;

  const char* modifier = alt ? "Alt+" : ctrl ? "Ctrl+" : shift ? "Shift+" : "";
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return key_word_from_name(std::string(modifier) + "F" + std::to_string(key - SDLK_F1 + 1));
  if (!ctrl && !alt) return 0;  // text input brings the character
  // SDL places the scan code of 0 after that of 9, so 0 cannot share the '1' to '9' arithmetic.
  char place = 0;
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    place = static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  else if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    place = static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
  else if (scancode == SDL_SCANCODE_0)
    place = '0';
  if (!place) return 0;
  return key_word_from_name(std::string(alt ? "Alt+" : "Ctrl+") + place);
}

std::vector<uint16_t> sdl_text_key_words(const char* utf8) {
  std::vector<uint16_t> words;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  while (*s) {
    uint32_t cp = *s++;
    int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
    // three further bytes.
    if (extra) cp &= 0x3Fu >> extra;
    // The terminating zero is no continuation byte, so a sequence cut short stops here and the
    // read stays inside the string.
    for (; extra > 0 && (*s & 0xC0) == 0x80; --extra) cp = cp << 6 | (*s++ & 0x3F);
    // The byte that broke the sequence has not been consumed, so the next round decodes it as a
    // fresh character.
    if (extra > 0) continue;  // a broken sequence
    const int c = cp866_from_unicode(cp);
    if (c < 0) continue;
    if (uint16_t word = key_word_for_char(static_cast<uint8_t>(c))) words.push_back(word);
  }
  return words;
}

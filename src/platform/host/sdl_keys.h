// Key words of the keys pressed in the SDL window that type no text (Esc, Enter, arrows,
// function keys, Ctrl and Alt with a letter or digit). Printable characters arrive as SDL text
// input instead and go through key_word_for_char.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The key word for a key press, 0 when the key gives none or is left to text input. Letters
// and digits under Ctrl or Alt are taken by their place on the keyboard (the scan code), so
// that Alt+F means the same key under any layout of the host.
uint16_t sdl_key_word(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod);

// Key words of the characters of an SDL text input (UTF-8): code page 866 characters with the
// scan codes of their keys; characters the code page lacks are dropped.
std::vector<uint16_t> sdl_text_key_words(const char* utf8);

// Code page 866, the text encoding of the whole system, and the UTF-8 of the host's files
// and terminals.
#pragma once

#include <cstdint>
#include <string>

// Unicode code point of a code page 866 byte.
char32_t cp866_to_unicode(uint8_t byte);

// Code page 866 character of a Unicode code point (ASCII, Cyrillic letters, Ё ё, № °, the
// no-break space); -1 for every other code point.
int cp866_from_unicode(uint32_t code_point);

// Code points of UTF-8 text; a byte that starts no sequence, and a sequence cut short by the
// end of the text, are skipped.
std::u32string utf8_to_u32(const std::string& text);

// Appends code point cp as UTF-8.
void append_utf8(std::string& out, char32_t cp);

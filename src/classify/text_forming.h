// Forming a line's text from the output buffer: line breaks, spaces and characters in code
// page 866, with class codes resolved by the glyph's size and position against the line's
// guide lines and by the character written before it.
#pragma once

#include <cstdint>

// Result of the forming when it meets a class code its language has no rule for.
inline constexpr int16_t FORM_NO_RULE = 13;

// Sets the guide lines h1..h4 from a height-defining glyph with top and bottom rows by the
// span bits of its flags.
void SetGuideLines(int16_t top, int16_t bottom, int16_t flags);

// Measures the line (rows top..bottom relative to Base) from OutBuf: the average width of
// its width-reliable glyphs, its first height-defining glyph and the guide lines, the
// width of a space and the height of a text line. Returns 0.
int16_t DefStrHar(int16_t top, int16_t bottom);

// Form the line's text into OutString from feChar on, by the Russian or the English
// rules. Return 0, or FORM_NO_RULE when a class code has no rule (the text up to it
// stands). At most OUTSTRING_SIZE - 1 bytes are written; the caller stores the 0.
int16_t FormStr_KIRILL(int16_t top, int16_t bottom);
int16_t FormStr_LATIN(int16_t top, int16_t bottom);

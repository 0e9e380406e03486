// Code page 866 for the characters the trainer renders, and the comparison of recognised
// text with the text that was rendered.
#pragma once

#include <string>

namespace train {

// The code page 866 byte of cp, or 0 when it has none. The letter yo is written as ie, the
// quotes as the double quote and the long dash as the hyphen, as the labels do.
unsigned char to_cp866(char32_t cp);
// Encodes text, dropping what code page 866 lacks.
std::string encode_cp866(const std::u32string& text);
// Runs of white space collapsed to one blank, none at either end.
std::string collapse_space(const std::string& s);
// Edit distance between two byte strings.
size_t edit_distance(const std::string& a, const std::string& b);

}  // namespace train

// Pages read again with their broken strokes mended: which pages, and which reading stands.
#pragma once

#include <string>

#include "tree_choice.h"

// A reading whose words hold fewer than this share of letters in known words, percent, is
// poor enough for the page to be read again mended.
inline constexpr int kMendBelow = 90;

// Whether the page that read as text (code page 866) is worth reading again mended: its
// letters in known words are fewer than kMendBelow percent. An empty word list asks for none.
bool worth_mending(const std::string& text, const WordList& words);

// Pages read again with their broken strokes mended: which pages, and which reading stands.
#pragma once

#include <string>

#include "tree_choice.h"

// A reading whose words hold fewer than this share of letters in known words, percent, is
// poor enough for the page to be read again mended.
inline constexpr int kMendBelow = 70;
// A mended reading replaces the page's first reading only when it has at least this many
// more letters in known words, percent of the first reading's letters: a reading a few
// letters better by the word list is as often worse by the page's text.
inline constexpr int kMendGain = 2;

// Whether the page that read as text (code page 866) is worth reading again mended: its
// letters in known words are fewer than kMendBelow percent. An empty word list asks for none.
bool worth_mending(const std::string& text, const WordList& words);

// Whether the mended reading scored `mended` replaces the best so far, `best`, of a page
// whose first reading scored `first`: kMendGain percent of first's letters more in known
// words.
bool mended_reads_better(const ReadingScore& mended, const ReadingScore& best,
                         const ReadingScore& first);

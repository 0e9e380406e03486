// Regrouping the glyphs of a word that reads as no word of the language: other unions and
// cuts of its boxes, read by the tree, are tried until one reads as a listed word.
#pragma once

#include <cstdint>
#include <vector>

#include "classify/broken.h"

class StrModel;

// The most walks of the tree the regrouping of one word may take.
inline constexpr int WORD_WALKS = 40;

// Where a word of the line (its glyphs between two word spaces: gaps wider than t) is not in
// RunWords and holds an odd glyph (one the tree is unsure of: read as nothing, through the
// reject node, as several characters or as a stroke; one too narrow for the letter it reads
// as; one too wide for a letter of height h, line_letter_height, that reads as no wide
// letter), its boxes are grouped again: the union of two or three neighbouring glyphs, or a
// wide glyph cut at the column of least ink of its left or its right half, each new box
// walked by the tree as the line's walk would walk it (TrialRead) and taken only where it
// reads as one letter. Each grouping's word is formed with the rest of the line as the line's
// text is formed (mend_lookalikes: as RasposString mends look-alikes); the grouping kept is
// one with fewest changes (one, else two) whose word is in the list with the same stops and
// quotes around it and in lower case, capitalised or in capitals (a whole word before an
// inflected one); a word in the list, or with no such grouping, stays as it was read. At
// most WORD_WALKS walks a word. The line's children become the grouping kept (joined
// glyphs merged, a cut glyph replaced by its two parts); nothing else changes: the output
// buffer, the line text and the forming's measures are as they were. `readings` are
// ReadGlyphs of the line's glyphs before any join (matched by box; a glyph without one is
// walked again). Returns the number of words regrouped; 0 when RunWords is null or empty,
// no tree is loaded or h is 0.
int16_t RegroupWords(StrModel& line, int16_t h, int16_t t, bool mend_lookalikes,
                     const std::vector<TrialReading>& readings);

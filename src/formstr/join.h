// Joining the pieces of letters whose thin strokes the scan has lost.
#pragma once

#include <cstdint>

class Model;
class StrModel;

// The letter height of a line, the height of its small letters: the lower quartile of the
// heights of its letter-sized pieces, those at least two thirds of the middle height (so that
// dots, commas and specks do not pull it down). 0 for a line without pieces.
int16_t line_letter_height(StrModel& line);

// On a line whose pieces are mostly too narrow for letters of its height (a thin-stroked face
// whose hairlines a rough scan has broken), joins neighbouring narrow pieces that together
// span no more than one letter into one character. A line of whole letters is left alone.
// The line's pieces must be sorted left to right without shared columns, as
// StrModel::form_symbols leaves them. Returns the number of joins.
int16_t join_broken(StrModel& line);

// The glyphs join_broken made of the stems of one letter whose hairline arch fell apart (an
// m as wide as two letters): line formation keeps them whole where it cuts the characters
// that are too wide. forget_stem_letters starts a new strip.
void forget_stem_letters();
bool is_stem_letter(const Model& glyph);

// Line formation: the stages that turn the fitted pieces of one strip into text lines.
// Segment::form_strs (model/segment.h) runs them in order; each is a free function over the
// strip's pieces and the set of lines being built (a Set of StrModel). Pieces that reach the
// band's bottom, and the lines they touch, are gathered into the carried line CutStr.
#pragma once

#include <cstdint>

class Segment;
class Set;

// A mark of at most SPECK pixels each way: a speck of dirt or a flipped pixel of the scan.
// The smallest marks of print (a period, the dot of an i) are larger at any resolution a
// page is read in.
inline constexpr int16_t SPECK = 2;

// A strip that holds more pieces than any text could, one in every few pixels (random noise,
// a halftone picture): it is taken as a picture and no lines are formed in it. Forming lines
// there would only turn the dots into thousands of lines of stray marks, and the passes over
// so many pieces take long.
bool is_picture(Segment& strip);
// Whether the print of the strips, as their pieces measure it (specks left out, the pieces
// of all strips together), is large enough that a mark of SPECK pixels each way is below its
// noise size in both directions: 1 when SHUM_X and SHUM_Y are above SPECK (the fall-back
// values when the strips hold too few pieces to measure), 0 when they are not, -1 when the
// strips hold no print at all (pieces of an average height of 2 x SPECK or less: specks and
// clusters of them). Sets the thresholds from the pieces, as form_strs does first.
int16_t speck_print(Set& strips);

// Chains the pieces of ordinary height, left to right, into lines: each joins the first line
// whose last piece lies within LOCAL_X and LOCAL_Y of it, or starts a new line. Pieces open
// at the bottom go to CutStr (created when needed). Stops when a line cannot be allocated.
void form_good(Set& pieces, Set& lines);
// Joins the lines that overlap vertically by more than half (the words of one text line),
// then lets CutStr take every line that overlaps it so.
void unite_words(Set& lines);
// A letter several lines high set beside the lines it begins (a drop capital): four letter
// heights high or more and two wide. Two letters of touching lines, the tall pieces that the
// line formation cuts apart, are lower and narrower.
bool is_drop_capital(const Segment& piece);
// Cuts every tall piece into strips by the tall-piece height and hands them to locate_some;
// the piece is destroyed. A drop capital is left out: its strips would join the lines beside
// it as marks across them.
void locate_big(Set& pieces, Set& lines);
// Breaks each strip that overlaps a line (or else CutStr) vertically into its pieces, which
// join that line; a strip beside no line is dropped. Every strip is destroyed.
void locate_some(Set& strips, Set& lines);
// Destroys the small pieces that are noise and gives every other small piece to the nearest
// line near it (CutStr only when strictly nearer); a piece near no line stays.
void locate_small(Set& pieces, Set& lines);
// Joins the lines that continue each other side by side, then lets CutStr take every line
// that lies beside it.
void unite_strs(Set& lines);
// Recognises the lines in order, each after a line break of the rows above it, measured from
// band_top for the first.
void all_recogn(Set& lines, int16_t band_top);
// Moves every line onto Page, with its statistics made and its pieces left to right (the
// lines are destroyed when there is no page).
void set_to_page(Set& lines);

// Columns of a page: the white gaps that run down through its text, kept from band to band
// while they go on; lines are formed within a column and never across such a gap. Also the
// pictures of a column (a photograph, a halftone, a drawing), set aside before lines are
// formed, and the place of the line being recognised.
#pragma once

#include <cstdint>

class Segment;
class Set;

// A gap between two columns: the first and the last page column of its white.
struct ColumnGap {
  int16_t x0 = 0;
  int16_t x1 = 0;
};

inline constexpr int16_t MAX_COLUMN_GAPS = 7;

// ---- Column state of the run ------------------------------------------------------------

struct PageColumns {
  int16_t count = 0;  // gaps in force, left to right in `gap`
  ColumnGap gap[MAX_COLUMN_GAPS];
  // The letter height last measured on the page (0: none yet): the unit of every width and
  // height here, so that the rules hold at any resolution.
  int16_t letter_rows = 0;
  // Bands with text measured so far, and the lines of text they held.
  int16_t text_bands = 0;
  int16_t text_lines = 0;
  // The columns and the last row of the last picture found (picture_x0 > picture_x1:
  // none); dots just below it, in the next strip or band, go on with it.
  int16_t picture_x0 = 1;
  int16_t picture_x1 = 0;
  int16_t picture_bottom = 0;
};
extern PageColumns PageGaps;

// Where the line being formed and recognised stands: the first column it lies in (0 is
// the leftmost; 0 on a page without columns), how many columns it spans, and how many the
// page had in force when it was formed (1 on a page without columns).
struct LinePlace {
  int16_t column = 0;
  int16_t span = 1;
  int16_t columns = 1;
  // The first and last page column and row of the line (set for each line as it is
  // recognised).
  int16_t x0 = 0;
  int16_t x1 = -1;
  int16_t y0 = 0;
  int16_t y1 = -1;
  // The line goes on the text line of the line read before it: the parts of a running head
  // after the first (formed apart, each with its own word spaces, read as one line).
  bool joins = false;
};
extern LinePlace CurrentLine;

// Forgets the gaps, the letter height and the picture of a previous page.
void reset_columns();

// The letter height of the pieces of the strips (each broken into its pieces): the median
// height of the pieces higher than a grid cell of a huge piece (nine rows); 0 when fewer
// than six pieces are.
int16_t letter_rows(Set& strips);

// Finds the column gaps of a band from its strips (each broken into its pieces), in units of
// letter_rows: a gap is white over at least two letter heights (5/4 when it goes on), lies between
// ink in the strips that confirm it, and is confirmed by three lines (or by one when it goes on
// from the previous band; in the page's first bands of text, while no gap is found and the bands
// above held two lines at most, a white of three of the line's own letter heights between long
// stretches of text, in a line with no word space more than two thirds as wide, counts as three
// lines, or as two when another line of the band in the page's type reaches across it) and by
// four in five of the lines whose ink reaches across it (two in five when it goes on); the columns
// it leaves are eight letter heights wide or more, sixteen for a new gap beside gaps that go on. A
// gap in force that no strip of the band crosses is kept, and so are gaps in force that one wide
// white covers (a column ended); one that a strip crosses and that is not confirmed ends. Updates
// PageGaps.
void find_columns(Set& strips, int16_t letter_rows);

// Takes the pictures out of the strip's pieces: a run of rows whose pieces follow one
// another from top to bottom with less than a quarter of a letter height between, holding
// twenty pieces or more below two thirds of a letter height (the dots and grid cells of a
// halftone, the strokes of a drawing) and more than twice as many of them as of pieces of
// letter height, that is taller than three letter heights or goes on just below the last
// picture found over the same columns. No letter height: nothing.
void drop_pictures(Segment& strip);
// When set, called by drop_pictures for every part of a picture it sets aside, with its first
// and last page column and row (a picture that runs through several strips or bands comes
// in several parts). Null (no call) unless a caller that describes the page's regions sets
// it.
extern void (*picture_hook)(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Forms the lines of a strip (broken into its pieces) column by column: the strip's pieces
// are split at every gap in force that none of them crosses, and each part's pictures are
// dropped and its lines formed and recognised in turn, left to right, with CurrentLine
// telling its place. A strip of one line whose ink beyond a gap starts well past the gap's
// end (a running head) is split as well, but its parts span the columns and the later ones
// join the first. The line breaks before the first part are measured from band_top,
// before the others from the strip's top. The strip is left without pieces.
void form_in_columns(Segment& strip, int16_t band_top);

// State of character classification: the loaded recognition tree and its node table, the
// series lists of the glyph being classified, the output buffer of the line being
// recognised, and the line's text with the measures and guide lines it is formed against.
#pragma once

#include <cstdint>

// ---- Language ----------------------------------------------------------------------

// The language of a page: it chooses the tree file and the text forming's rules. Stored as
// the 16-bit value the program's menu keeps (0 Russian, 1 English); any value other than
// English reads as Russian.
enum class TextLanguage : int16_t { Russian = 0, English = 1 };

// The language of the run in progress; set by the run before the tree is loaded.
extern TextLanguage RunLanguage;

// ---- Word list -----------------------------------------------------------------------

class KnownWords;
// The word list of the run's language that line recognition checks the words it reads
// against (word_regroup.h); null when there is none or the run reads without it. Set by the
// run; the list belongs to the run's caller.
extern const KnownWords* RunWords;

// ---- Recognition tree ----------------------------------------------------------------

// One node record of a tree file, 18 bytes, stored exactly as in the file.
struct TreeNode {
  int16_t number;    // 1..1099; 0 ends the table
  int16_t if_true;   // successor when the test holds; -1 ends the walk
  int16_t if_false;  // successor when it does not
  uint8_t proc;      // test procedure 0..15, or PROC_END
  uint8_t local;     // nonzero: the test reads a local window of the glyph box
  uint8_t profile;   // nonzero: row profile; 0: column profile
  uint8_t p1;
  uint8_t p2;
  uint8_t p3;
  uint8_t p4;
  uint8_t p5;
  uint8_t x_from;  // local window, percent of the glyph width / height
  uint8_t x_to;
  uint8_t y_from;
  uint8_t y_to;
};
static_assert(sizeof(TreeNode) == 18, "a node record is 18 bytes in the tree file");

inline constexpr int16_t NODE_COUNT = 1100;   // node table entries 0..1099
inline constexpr int16_t NODE_START = 1;      // every walk starts here
inline constexpr int16_t NODE_REJECT = 1099;  // boxes that cannot be examined go here
inline constexpr int16_t NODE_STOP = -1;      // successor that ends the walk
inline constexpr uint8_t PROC_END = 16;       // end node: emits a character

// The records of the loaded tree, N + 1 of them, one block; null when no tree is loaded.
extern TreeNode* Derevo;
// Node table: entry k is the record numbered k in Derevo, or null.
extern TreeNode* PtrUsla[NODE_COUNT];

// ---- Series lists ---------------------------------------------------------------------

// One series of a profile: its share of the profile length in percent and its crossing code.
struct Series {
  uint8_t share;
  uint8_t code;
};

// Crossing codes of a row or column segment.
inline constexpr uint8_t CODE_BLANK = 0x01;
inline constexpr uint8_t CODE_ONE = 0x02;
inline constexpr uint8_t CODE_TWO = 0x04;
inline constexpr uint8_t CODE_THREE = 0x08;
inline constexpr uint8_t CODE_FOUR = 0x10;
inline constexpr uint8_t CODE_MANY = 0x00;      // five strokes or more
inline constexpr uint8_t CODE_LONG_ROW = 0x20;  // one stroke over >= 60 % of the width
inline constexpr uint8_t CODE_LONG_COL = 0x40;  // one stroke over >= 95 % of the height

// Longest profile: a profile has one code per row or column of its rectangle.
inline constexpr int16_t PROFILE_MAX = 255;
// Room of every series list: one series per code of the longest profile, so no profile can
// overflow a list.
inline constexpr int16_t SERIES_MAX = 256;
// A local window with more series than this sends the glyph to the reject node.
inline constexpr int16_t LOCAL_SERIES_MAX = 101;

// Whole-glyph row profile, whole-glyph column profile, and the local window's profile;
// beside each the index of its last series (series count - 1).
extern Series BufHor[SERIES_MAX];
extern Series BufVert[SERIES_MAX];
extern Series BufLoc[SERIES_MAX];
extern int16_t nSerHor;
extern int16_t nSerVert;
extern int16_t nSerLoc;

// Whether the last walk of RasposSymbol went through the reject node.
extern bool WalkRejected;

// What the end nodes of one walk emitted, in order: the character and value of each
// ProcEnd call (the box is the walked glyph's). A walk that emits more than MAX marks the
// record overflowed and keeps the first MAX.
struct WalkEmissions {
  static constexpr int MAX = 4;
  uint8_t n = 0;
  bool overflow = false;
  uint8_t ch[MAX] = {};
  int16_t value[MAX] = {};
};
// Where not null, each end node of a walk adds its emission here as well (a trial walk keeps
// its result so that the line's own walk of the same box can replay it).
extern WalkEmissions* WalkLog;
// Counts the trial walks whose changes to the band's rows could not all be taken back (a
// box left of the image): a trial result kept under another count may no longer hold.
extern uint32_t TrialLeaks;

// ---- Output buffer --------------------------------------------------------------------

// One entry of the line's output: a character with its attribute flags and glyph box, a
// space with its gap in columns, or a line break with its gap in rows. Spaces and line
// breaks carry a box only as the buffer's first entry.
struct OutEntry {
  uint8_t ch;
  int16_t value;
  int16_t x0;
  int16_t x1;
  int16_t y0;
  int16_t y1;
};

inline constexpr uint8_t CH_SPACE = 0x20;
inline constexpr uint8_t CH_LINE_BREAK = 0x0A;
inline constexpr int16_t OUTBUF_SIZE = 512;

extern OutEntry OutBuf[OUTBUF_SIZE];
// Entries in use.
extern int16_t curOffset;
// ch of the last ProcEnd call; 0 after a reset.
extern uint8_t lastChar;

// ---- Line text ------------------------------------------------------------------------

// Attribute flags of a character entry.
inline constexpr uint8_t ATTR_WIDTH = 0x01;   // width counts toward the line's average
inline constexpr uint8_t ATTR_HEIGHT = 0x02;  // the glyph fixes the guide lines
inline constexpr uint8_t ATTR_FINAL = 0x04;   // written unchanged; else a class code
inline constexpr uint8_t ATTR_SPAN = 0x30;    // guide lines spanned by a height glyph
inline constexpr uint8_t SPAN_TOP_BASE = 0x00;
inline constexpr uint8_t SPAN_MID_BASE = 0x10;
inline constexpr uint8_t SPAN_MID_DESC = 0x20;
inline constexpr uint8_t SPAN_TOP_DESC = 0x30;

inline constexpr int16_t OUTSTRING_SIZE = 512;

// The line's text in code page 866 and the number of bytes in it (the terminating 0 not
// counted). Forming stops at OUTSTRING_SIZE - 1 bytes so the terminator always fits.
extern char OutString[OUTSTRING_SIZE];
extern int16_t feChar;
// The index in OutBuf of the entry each byte of OutString was written for, set as the line
// is formed and moved with its byte (a space: its space entry; a line break: its entry).
extern int16_t byteEntry[OUTSTRING_SIZE];
// Reset with the rest of the output state at the start of a run; nothing else uses it.
extern int16_t ffChar;

// Line measures, set for each line before its text is formed.
extern int16_t flagVys;     // 1: the line has a height-defining glyph
extern int16_t defVys;      // index in OutBuf of the first one
extern int16_t flagShir;    // 1: the line has a width-reliable glyph
extern int16_t ndShir;      // their number
extern int16_t AvrShir;     // their average width
extern int16_t ShirProbel;  // width of one space, columns
extern int16_t VysProbel;   // height of one text line, rows

// Guide lines, rows relative to Base: capital top, small-letter top, baseline, descender.
extern int16_t h1;
extern int16_t h2;
extern int16_t h3;
extern int16_t h4;
// The guide lines of the last line of the run that had a height-defining glyph, as rows
// above (capital top, small-letter top) and below (descender) its baseline; 0 before any.
// A line with no such glyph is measured against them when its print is of the same size.
extern int16_t lastCapRows;
extern int16_t lastMidRows;
extern int16_t lastDescRows;
// Whether the last English line of the run ended a sentence (its last mark, past closing
// quotes, a full stop, an exclamation or a question mark): a stick that opens the next line
// opens a sentence. False at the start of a run.
extern bool lastLineEndedSentence;

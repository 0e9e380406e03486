// Recognising a text line: word spaces from the line's gaps, every glyph classified into
// the output buffer, the line's text formed and handed to the text output.
#pragma once

#include <cstdint>

class Model;
class StrModel;

// Called, when set, after each glyph of a line has been classified, with the glyph and the
// index in OutBuf of the first entry its walk appended (curOffset is one past the last):
// for tools that show how a page was cut and read. Null in every run of the program.
extern void (*glyph_read_hook)(const Model& glyph, int16_t first_entry);

// Receives each line's text as ObrabStr formed it (CR LF pairs, the text, a terminating 0;
// at most 512 bytes): the run points it at its text output. Null drops the line.
extern void (*line_writer)(const char* text);

// Called, when set, for each line after its text was formed and handed to line_writer,
// while OutBuf, OutString and byteEntry still hold the line: for a caller that wants to know
// where the line's words stand. The line's children are its glyphs. Null unless such a
// caller set it.
extern void (*line_read_hook)(StrModel& line);

// The word-space threshold of a line: a gap wider than this many columns is a space.
int16_t SpaceThreshold(StrModel* line);

// Fills OutBuf for the line: a space entry before each glyph whose gap from the previous
// glyph (or from the image's left edge) exceeds the threshold, then the glyph's
// characters. The line's children are its glyphs, left to right, in page rows. Returns 0.
int16_t RasposString(StrModel* line);

// Recognises the line, forms its text in RunLanguage into OutString, hands it to
// line_writer and resets the buffer for the next line. Returns 0.
int16_t ObrabStr(StrModel* line);

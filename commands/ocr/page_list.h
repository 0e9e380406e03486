// The pages a command line names: its files, the files of list files (@LIST, --list LIST),
// and the images chosen of each (FILE[N], FILE[N-M], --pages), a TIFF of many images giving
// one page for each.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "page_input.h"

// Pages first to last of a file, counted from 1.
struct PageRange {
  int first = 1;
  int last = INT_MAX;
};

// "N", "N-M", "N-" or a comma-separated list of them (pages from 1): false when text is none
// of these or a range runs backwards.
bool parse_page_ranges(const std::string& text, std::vector<PageRange>* ranges);

// One file as the command line or a list file names it.
struct InputFile {
  std::string shown;              // as given: path, "-" for standard input
  std::string path;               // absolute, or "-"
  std::vector<PageRange> chosen;  // FILE[N]: the images chosen; empty: --pages or all
  std::string error;              // why it gives no page (a list that cannot be read)
};

// The files of args in order: an argument starting with @ is a list file, one path a line
// (relative to the current directory, a CR before the line end ignored); a blank line is
// a page that fails, as an empty argument does, and so is a list that cannot be read.
// FILE[N] (or [N-M], ...) chooses images of FILE, unless a file of that very name exists.
std::vector<InputFile> input_files(const std::vector<std::string>& args);

// One page to recognise.
struct PageEntry {
  std::string shown;  // the file's name, with [N] after it for one image of many
  std::string path;   // absolute, or "-"
  int image = 0;      // from 0
  std::string error;  // set: the page fails with this message, without a run
};

// Every page of files: each image of a TIFF of many (as chosen by the file's own choice, else
// by ranges, else all), one page of any other file. A choice of which a file has no page is a
// page that fails: "a.tif: no page 5 (it has 3)". stdin_page holds standard input's bytes.
std::vector<PageEntry> pages_of(const std::vector<InputFile>& files,
                                const std::vector<PageRange>& ranges, const StreamPage* stdin_page);

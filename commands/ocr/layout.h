// The batch command's text: the run's code page 866 lines (CR LF between them) laid out and
// encoded as asked.
#pragma once

#include <string>

#include "options.h"

// Plain: each line without its leading and trailing blanks, no blank lines at the top or the
// bottom, one blank line for each run of them (a paragraph gap), every line ended. Page: the
// run's bytes as they are (cp866), or with LF line ends and the last line ended (utf8).
std::string lay_out(const std::string& run_text, Layout layout, bool utf8);

// Code page 866 to UTF-8, for the batch command's output.
#pragma once

#include <string>

// Each byte of text as UTF-8; with lf_line_ends, every CR LF pair becomes one LF.
std::string cp866_to_utf8(const std::string& text, bool lf_line_ends);

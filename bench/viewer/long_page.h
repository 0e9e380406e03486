// An 8000-row page of text-like ink for the scrolling benchmarks.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kRows = 8000;
inline constexpr int kBytesPerLine = 300;  // 2400 pixels

// Lines of word-like ink blobs, 20 rows apart, as a printed page gives; 1 bits are ink.
std::vector<uint8_t> text_like_rows();
// The PCX file of those rows (one plane, run-length coded).
std::vector<uint8_t> pcx_of(const std::vector<uint8_t>& ink);

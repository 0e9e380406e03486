// The recognition tree file and its loader. A tree file holds a 16-bit count N and N + 1
// node records of 18 bytes, little-endian, the last one (or an earlier one) numbered 0.
#pragma once

#include <cstdint>

#include "classify/classify_state.h"

// Result codes of the loader.
inline constexpr int16_t TREE_LOADED = 0;
inline constexpr int16_t TREE_NOT_OPENED = 1;      // " File .TRR cant be open "
inline constexpr int16_t TREE_COUNT_UNREAD = 2;    // " Data reading error  "
inline constexpr int16_t TREE_NO_MEMORY = 3;       // " Insufficient memory "
inline constexpr int16_t TREE_RECORDS_UNREAD = 4;  // " Data reading error  "

// The tree file of a language: "eng.trr" for English, "rus.trr" for any other value.
const char* TreeFileName(TextLanguage language);

// Loads the tree of RunLanguage from the current directory into Derevo and
// PtrUsla; returns one of the codes above. A tree loaded before is released first; a
// failure leaves no file open, no block allocated, Derevo null and the node table empty.
int16_t InitDerevo();

// The same from the file at path. Besides failed reads, a file is refused with
// TREE_COUNT_UNREAD when it holds no complete count, and with TREE_RECORDS_UNREAD when
// it is shorter than the records its count announces, when a record number lies outside
// 0..1099, or when none of its N + 1 records ends the table.
int16_t LoadDerevo(const char* path);

// Releases the loaded tree and clears the node table; harmless when none is loaded.
void FreeDerevo();

// Builds the node records of small recognition tree files (.trr) for tests: records described
// by their procedure, parameters and successors, and files whose count or end is malformed.
// Writing them is tree_writer.h's (Encode, Write, WriteBytes).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tree_writer.h"

namespace trr {

// Which profile a test node reads (the record's `profile` byte).
enum Profile : uint8_t { kColumns = 0, kRows = 1 };

// A local window in percent of the glyph box (the record's x_from, x_to, y_from, y_to).
struct Window {
  uint8_t x_from = 0;
  uint8_t x_to = 100;
  uint8_t y_from = 0;
  uint8_t y_to = 100;
};

inline constexpr uint8_t kEndProc = 16;

// A test node over a whole-glyph profile; params are p1, p2, ... (missing ones are 0).
Record Test(int16_t number, uint8_t proc, Profile profile, std::initializer_list<uint8_t> params,
            int16_t if_true, int16_t if_false);

// A test node over the profile of a local window of the glyph box.
Record LocalTest(int16_t number, uint8_t proc, Profile profile,
                 std::initializer_list<uint8_t> params, Window window, int16_t if_true,
                 int16_t if_false);

// An end node: emits `code` (code page 866) with attribute `flags`, then goes on at `next`
// (-1 ends the glyph).
Record End(int16_t number, uint8_t code, uint8_t flags, int16_t next = -1);

// A file with a stated count that need not match the records, with or without the
// terminating record: for malformed fixtures.
std::vector<uint8_t> EncodeRaw(uint16_t count, const std::vector<Record>& records, bool terminate);

}  // namespace trr

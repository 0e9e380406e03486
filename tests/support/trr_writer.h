// Writes small recognition tree files (.trr) for tests and tools: node records described by
// their procedure, parameters and successors, encoded in the tree file's byte layout.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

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

// One 18-byte node record, field for field. The successor -1 ends the walk.
struct Record {
  int16_t number = 0;
  int16_t if_true = -1;
  int16_t if_false = -1;
  uint8_t proc = 0;
  uint8_t local = 0;
  uint8_t profile = 0;
  uint8_t p[5] = {0, 0, 0, 0, 0};  // p1..p5
  uint8_t x_from = 0;
  uint8_t x_to = 0;
  uint8_t y_from = 0;
  uint8_t y_to = 0;
};

inline constexpr uint8_t kEndProc = 16;
inline constexpr int kRecordSize = 18;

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

// The 18 bytes of one record, little-endian.
std::vector<uint8_t> EncodeRecord(const Record& record);

// A whole file: the count N = records.size(), the records and a terminating record of zeros.
std::vector<uint8_t> Encode(const std::vector<Record>& records);

// A file with a stated count that need not match the records, with or without the
// terminating record: for malformed fixtures.
std::vector<uint8_t> EncodeRaw(uint16_t count, const std::vector<Record>& records, bool terminate);

// Writes bytes to path (created or emptied); true on success.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Writes Encode(records) to path; true on success.
bool Write(const std::string& path, const std::vector<Record>& records);

}  // namespace trr

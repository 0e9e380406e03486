// Writes recognition tree files (.trr): node records, field for field, in the tree file's
// little-endian byte layout. The trainer writes its trees with it, the tests their fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trr {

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

inline constexpr int kRecordSize = 18;

// The 18 bytes of one record, little-endian.
std::vector<uint8_t> EncodeRecord(const Record& record);

// A whole file: the count N = records.size(), the records and a terminating record of zeros.
std::vector<uint8_t> Encode(const std::vector<Record>& records);

// Writes bytes to path (created or emptied); true on success.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Writes Encode(records) to path; true on success.
bool Write(const std::string& path, const std::vector<Record>& records);

}  // namespace trr

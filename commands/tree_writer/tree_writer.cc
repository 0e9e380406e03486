/*
 * Turns tree records into bytes and writes them to a file. Encode builds the whole image in memory
 * from EncodeRecord's pieces, and only then does Write open the file through WriteBytes.
 */
#include "tree_writer.h"

#include <cstdio>

namespace trr {

namespace {

void Put16(std::vector<uint8_t>& out, int16_t v) {
  // The unsigned copy keeps the bit pattern: -1 goes out as FF FF.
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u & 0xFF));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

}  // namespace

std::vector<uint8_t> EncodeRecord(const Record& r) {
  std::vector<uint8_t> out;
  out.reserve(kRecordSize);
  // The order of these pushes is the layout; the sizes 6 + 3 + 5 + 4 must equal kRecordSize.
  Put16(out, r.number);
  Put16(out, r.if_true);
  Put16(out, r.if_false);
  out.push_back(r.proc);
  out.push_back(r.local);
  out.push_back(r.profile);
  for (uint8_t v : r.p) out.push_back(v);
  out.push_back(r.x_from);
  out.push_back(r.x_to);
  out.push_back(r.y_from);
  out.push_back(r.y_to);
  return out;
}

std::vector<uint8_t> Encode(const std::vector<Record>& records) {
  const auto count = static_cast<uint16_t>(records.size());
  std::vector<uint8_t> out = {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
  for (const Record& r : records) {
    const std::vector<uint8_t> bytes = EncodeRecord(r);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  out.insert(out.end(), kRecordSize, 0);
  return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Buffered data may fail to reach the disk only at closing, so this result counts too.
  const bool closed = std::fclose(f) == 0;
  return written == bytes.size() && closed;
}

bool Write(const std::string& path, const std::vector<Record>& records) {
  return WriteBytes(path, Encode(records));
}

}  // namespace trr

/*
 * Builds node records and turns them into the bytes of a tree file. Test, LocalTest and End fill
 * in a Record, EncodeRecord lays out one of them, and EncodeRaw joins them behind a count; Encode
 * and Write are the short way through for a well-formed file. Node numbers and successors are not
 * checked against each other, so a caller can also build broken trees.
 */
#include "support/trr_writer.h"

#include <cstdio>

namespace trr {

namespace {

void SetParams(Record& r, std::initializer_list<uint8_t> params) {
  int i = 0;
  for (uint8_t v : params) {
    // p holds five bytes; further values are dropped, and places not given keep their 0.
    if (i == 5) break;
    r.p[i++] = v;
  }
}

void Put16(std::vector<uint8_t>& out, int16_t v) {
  // Unsigned, so that a negative value splits into plain bytes: -1 becomes FF FF, and 258 (0x0102)
  // becomes 02 01.
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u & 0xFF));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

}  // namespace

Record Test(int16_t number, uint8_t proc, Profile profile, std::initializer_list<uint8_t> params,
            int16_t if_true, int16_t if_false) {
  Record r;
  r.number = number;
  r.if_true = if_true;
  r.if_false = if_false;
  r.proc = proc;
  r.profile = profile;
  SetParams(r, params);
  return r;
}

Record LocalTest(int16_t number, uint8_t proc, Profile profile,
                 std::initializer_list<uint8_t> params, Window window, int16_t if_true,
                 int16_t if_false) {
  Record r = Test(number, proc, profile, params, if_true, if_false);
  r.local = 1;
  r.x_from = window.x_from;
  r.x_to = window.x_to;
  r.y_from = window.y_from;
  r.y_to = window.y_to;
  return r;
}

Record End(int16_t number, uint8_t code, uint8_t flags, int16_t next) {
  Record r;
  r.number = number;
  // An end node has one way on, kept in if_true.
  r.if_true = next;
  r.if_false = -1;
  r.proc = kEndProc;
  r.p[0] = code;
  r.p[1] = flags;
  return r;
}

// The order of the pushes is the file layout: three words, three single bytes, five parameters and
// four window bytes, 6 + 3 + 5 + 4 = 18.
std::vector<uint8_t> EncodeRecord(const Record& r) {
  std::vector<uint8_t> out;
  out.reserve(kRecordSize);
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

std::vector<uint8_t> EncodeRaw(uint16_t count, const std::vector<Record>& records, bool terminate) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(count & 0xFF));
  out.push_back(static_cast<uint8_t>(count >> 8));
  for (const Record& r : records) {
    const std::vector<uint8_t> bytes = EncodeRecord(r);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  // The terminator is not part of the count: two records encode to 2 + 2 * 18 + 18 = 56 bytes.
  if (terminate) out.insert(out.end(), kRecordSize, 0);
  return out;
}

std::vector<uint8_t> Encode(const std::vector<Record>& records) {
  return EncodeRaw(static_cast<uint16_t>(records.size()), records, true);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Buffered bytes may only reach the disk here, so a failed close counts as a failed write.
  const bool closed = std::fclose(f) == 0;
  return written == bytes.size() && closed;
}

bool Write(const std::string& path, const std::vector<Record>& records) {
  return WriteBytes(path, Encode(records));
}

}  // namespace trr

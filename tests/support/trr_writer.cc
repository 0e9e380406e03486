/*
 * Builds node records in memory and, for malformed fixtures, joins them into the bytes of a file.
 * Test fills the fields of a test node, LocalTest starts from its result and adds a window, and
 * EncodeRaw lays finished records out one after another behind a two-byte count.
 */
#include "support/trr_writer.h"

namespace trr {

namespace {

void SetParams(Record& r, std::initializer_list<uint8_t> params) {
  int i = 0;
  for (uint8_t v : params) {
    // A sixth value and those after it are dropped without an error.
    if (i == 5) break;
    r.p[i++] = v;
  }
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
  r.if_true = next;
  r.if_false = -1;
  r.proc = kEndProc;
  r.p[0] = code;
  r.p[1] = flags;
  return r;
}

std::vector<uint8_t> EncodeRaw(uint16_t count, const std::vector<Record>& records, bool terminate) {
  std::vector<uint8_t> out;
  // Low byte first: 0x0102 goes out as 02 01.
  out.push_back(static_cast<uint8_t>(count & 0xFF));
  out.push_back(static_cast<uint8_t>(count >> 8));
  for (const Record& r : records) {
    const std::vector<uint8_t> bytes = EncodeRecord(r);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  // The terminating record is kRecordSize zero bytes.
  if (terminate) out.insert(out.end(), kRecordSize, 0);
  return out;
}

}  // namespace trr

/*
 * Answers one yes-or-no question about a glyph, from its box size or from a series list, for a
 * tree node to branch on. The list tests other than Proc005 pass a lambda to Traverse, which fixes
 * the order of the walk and ends it when the lambda returns false. Matches selects the series,
 * whose shares or number are then compared with the node's limits. Nothing is kept between calls
 * and the lists are only read.
 */
#include "classify/node_procs.h"

namespace {

// A * 100 / B, or 999 when B is 0, so that a ratio test over nothing holds.
int32_t Ratio(int32_t a, int32_t b) {
  // Division drops the fraction: 2 to 3 gives 66 and fails a threshold of 67. 999 is above any
  // uint8_t threshold, so even 0 to 0 passes.
  return b == 0 ? 999 : a * 100 / b;
}

// CODE_MANY is 0, so a series of five or more strokes matches no mask, not even 0xFF. The stop
// tests compare with == instead and can name it.
bool Matches(const Series& s, uint8_t mask) {
  return (s.code & mask) != 0;
}

// Visits series 0..n (direction 0) or n..0 (direction 1) until visit returns false; any
// other direction visits none.
template <typename Visit>
void Traverse(const Series* list, int16_t n, uint8_t direction, Visit visit) {
  if (direction == 0) {
    for (int i = 0; i <= n; ++i) {
      if (!visit(list[i])) return;
    }
  } else if (direction == 1) {
    for (int i = n; i >= 0; --i) {
      if (!visit(list[i])) return;
    }
  }
}

}  // namespace

int16_t Proc000(int16_t h, int16_t w, uint8_t threshold, uint8_t mode) {
  if (mode == 0) return Ratio(h, w) >= threshold;
  if (mode == 1) return Ratio(w, h) >= threshold;
  return 0;
}

int16_t Proc001(const Series* list, int16_t n, uint8_t threshold, uint8_t mask) {
  int32_t sum = 0;
  Traverse(list, n, 0, [&](const Series& s) {
    if (Matches(s, mask)) sum += s.share;
    return true;
  });
  return sum >= threshold;
}

int16_t Proc002(const Series* list, int16_t n, uint8_t threshold, uint8_t mask_a, uint8_t mask_b,
                uint8_t stop, uint8_t direction) {
  int32_t a = 0;
  int32_t b = 0;
  bool past_stop = false;
  Traverse(list, n, direction, [&](const Series& s) {
    // The first stop series adds to neither sum; later ones with the same code are tested against
    // mask_b like the rest. With no stop series b stays 0 and the test passes.
    if (!past_stop && s.code == stop) {
      past_stop = true;
    } else if (!past_stop) {
      if (Matches(s, mask_a)) a += s.share;
    } else if (Matches(s, mask_b)) {
      b += s.share;
    }
    return true;
  });
  return Ratio(a, b) >= threshold;
}

int16_t Proc003(const Series* list, int16_t n, uint8_t threshold, uint8_t mask) {
  bool found = false;
  Traverse(list, n, 0, [&](const Series& s) {
    // Each visit overwrites found, so the walk must end at the first hit or a later series would
    // clear it.
    found = Matches(s, mask) && s.share >= threshold;
    return !found;
  });
  return found;
}

int16_t Proc005(const Series* list, int16_t n, uint8_t mask, uint8_t which) {
  if (which == 0) return Matches(list[0], mask);
  if (which == 1) return Matches(list[n], mask);
  return 0;
}

int16_t Proc006(const Series* list, int16_t n, uint8_t mask, uint8_t minimum, uint8_t maximum) {
  int count = 0;
  Traverse(list, n, 0, [&](const Series& s) {
    if (Matches(s, mask)) ++count;
    return true;
  });
  return minimum <= count && count <= maximum;
}

int16_t Proc007(const Series* list, int16_t n, uint8_t threshold, uint8_t mask_a, uint8_t mask_b,
                uint8_t stop, uint8_t direction) {
  int32_t a = 0;
  int32_t b = 0;
  Traverse(list, n, direction, [&](const Series& s) {
    if (s.code == stop) return false;
    if (Matches(s, mask_a)) a += s.share;
    // Not an else: a series that matches both masks adds to both sums.
    if (Matches(s, mask_b)) b += s.share;
    return true;
  });
  return Ratio(a, b) >= threshold;
}

int16_t Proc009(const Series* list, int16_t n, uint8_t threshold, uint8_t mask, uint8_t direction) {
  // A matching series that is not there counts with share 0.
  int32_t shares[2] = {0, 0};
  int found = 0;
  Traverse(list, n, direction, [&](const Series& s) {
    // Stopping at two matches keeps the index inside shares. A lone match of 40 is compared with
    // 0, which Ratio turns into 999.
    if (Matches(s, mask)) shares[found++] = s.share;
    return found < 2;
  });
  return Ratio(shares[0], shares[1]) >= threshold;
}

int16_t Proc010(const Series* list, int16_t n, uint8_t threshold, uint8_t mask, uint8_t bound,
                uint8_t direction) {
  // A bound that is not found lies just past the end, so one bound encloses the rest of the
  // list and none encloses nothing.
  int bounds = 0;
  int32_t sum = 0;
  Traverse(list, n, direction, [&](const Series& s) {
    // The bound is a mask, unlike the stop codes elsewhere, and is tested first, so a bound series
    // is not summed even when it also matches mask.
    if (Matches(s, bound)) return ++bounds < 2;
    if (bounds == 1 && Matches(s, mask)) sum += s.share;
    return true;
  });
  return sum >= threshold;
}

int16_t Proc012(const Series* list, int16_t n, uint8_t threshold, uint8_t mask, uint8_t stop,
                uint8_t direction) {
  int32_t sum = 0;
  Traverse(list, n, direction, [&](const Series& s) {
    if (s.code == stop) return false;
    if (Matches(s, mask)) sum += s.share;
    return true;
  });
  return sum >= threshold;
}

int16_t Proc015(const Series* list, int16_t n, uint8_t threshold, uint8_t mask, uint8_t direction) {
  int32_t share = 0;  // no matching series counts as share 0
  Traverse(list, n, direction, [&](const Series& s) {
    if (!Matches(s, mask)) return true;
    // Only the first match decides: shares 10 then 50 fail a threshold of 30 here, but pass in
    // Proc003.
    share = s.share;
    return false;
  });
  return share >= threshold;
}

// The test procedures of tree nodes: each reads a series list (or, procedure 0, the glyph
// box's height and width) with the node's parameters and returns 1 or 0.
#pragma once

#include <cstdint>

#include "classify/classify_state.h"

// The test procedures. A list holds series 0..n; a series matches a mask when its code
// AND the mask is nonzero. Direction 0 goes from series 0 to n, 1 from n to 0. Each
// returns 1 or 0.

// Aspect: mode 0 h * 100 / w >= threshold, mode 1 w * 100 / h >= threshold.
int16_t Proc000(int16_t h, int16_t w, uint8_t threshold, uint8_t mode);
// The shares of the matching series add up to at least threshold.
int16_t Proc001(const Series* list, int16_t n, uint8_t threshold, uint8_t mask);
// ratio(A before the first stop series, B after it) >= threshold.
int16_t Proc002(const Series* list, int16_t n, uint8_t threshold, uint8_t mask_a, uint8_t mask_b,
                uint8_t stop, uint8_t direction);
// Some matching series has a share of at least threshold.
int16_t Proc003(const Series* list, int16_t n, uint8_t threshold, uint8_t mask);
// which 0: series 0 matches; which 1: series n matches.
int16_t Proc005(const Series* list, int16_t n, uint8_t mask, uint8_t which);
// The number of matching series lies in minimum..maximum.
int16_t Proc006(const Series* list, int16_t n, uint8_t mask, uint8_t minimum, uint8_t maximum);
// ratio(A, B) >= threshold, both summed before the first stop series.
int16_t Proc007(const Series* list, int16_t n, uint8_t threshold, uint8_t mask_a, uint8_t mask_b,
                uint8_t stop, uint8_t direction);
// ratio(first matching share, next matching share) >= threshold.
int16_t Proc009(const Series* list, int16_t n, uint8_t threshold, uint8_t mask, uint8_t direction);
// The matching shares strictly between the first two bound series add up to threshold.
int16_t Proc010(const Series* list, int16_t n, uint8_t threshold, uint8_t mask, uint8_t bound,
                uint8_t direction);
// The matching shares before the first stop series add up to at least threshold.
int16_t Proc012(const Series* list, int16_t n, uint8_t threshold, uint8_t mask, uint8_t stop,
                uint8_t direction);
// The first matching series has a share of at least threshold.
int16_t Proc015(const Series* list, int16_t n, uint8_t threshold, uint8_t mask, uint8_t direction);

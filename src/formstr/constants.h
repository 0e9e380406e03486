// The size thresholds of line formation: measured on every strip, with the fall-back values
// that stand when a distribution is too thin to trust.
#pragma once

#include <cstdint>

// Fall-back values; the thresholds start with them and return to them whenever the strip's
// statistics are not reliable.
namespace fallback {
inline constexpr int16_t AVR_GOOD_X = 20;
inline constexpr int16_t AVR_GOOD_Y = 22;
inline constexpr int16_t AVR_SP_X = 4;
inline constexpr int16_t AVR_ZM_X = 24;
inline constexpr int16_t MAX_GOOD_X = 40;
inline constexpr int16_t MAX_GOOD_Y = 35;
inline constexpr int16_t MIN_GOOD_Y = 12;
inline constexpr int16_t SHUM_X = 3;
inline constexpr int16_t SHUM_Y = 3;
inline constexpr int16_t LOCAL_X = 100;
inline constexpr int16_t LOCAL_Y = 15;
inline constexpr int16_t NEAR_X = 50;
inline constexpr int16_t NEAR_Y_UP = 5;
inline constexpr int16_t NEAR_Y_DOWN = 3;
}  // namespace fallback

// All sizes are pixel counts. They keep their last values between strips, bands and runs;
// every strip sets them again before it reads them (set_constants, new_constants).
extern int16_t AVR_GOOD_X;   // average character width
extern int16_t AVR_GOOD_Y;   // average character height
extern int16_t AVR_SP_X;     // average gap between characters
extern int16_t AVR_ZM_X;     // character pitch: AVR_GOOD_X + AVR_SP_X
extern int16_t MAX_GOOD_X;   // width from which a piece is too wide
extern int16_t MAX_GOOD_Y;   // height from which a piece is too tall
extern int16_t MIN_GOOD_Y;   // height below which a piece is small
extern int16_t SHUM_X;       // noise width
extern int16_t SHUM_Y;       // noise height
extern int16_t LOCAL_X;      // horizontal reach of one line
extern int16_t LOCAL_Y;      // vertical tolerance between centres on one line
extern int16_t NEAR_X;       // horizontal reach for attaching a small piece
extern int16_t NEAR_Y_UP;    // reach for a small piece above a line
extern int16_t NEAR_Y_DOWN;  // reach for a small piece below a line

// Puts every threshold back to its fall-back value.
void reset_constants();

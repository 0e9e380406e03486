// The size thresholds of line formation.
#include "formstr/constants.h"

// Holds the writable thresholds shared by the line-forming code, each initialised from its
// namesake in fallback.
int16_t AVR_GOOD_X = fallback::AVR_GOOD_X;
int16_t AVR_GOOD_Y = fallback::AVR_GOOD_Y;
int16_t AVR_SP_X = fallback::AVR_SP_X;
int16_t AVR_ZM_X = fallback::AVR_ZM_X;
int16_t MAX_GOOD_X = fallback::MAX_GOOD_X;
int16_t MAX_GOOD_Y = fallback::MAX_GOOD_Y;
int16_t MIN_GOOD_Y = fallback::MIN_GOOD_Y;
int16_t SHUM_X = fallback::SHUM_X;
int16_t SHUM_Y = fallback::SHUM_Y;
int16_t LOCAL_X = fallback::LOCAL_X;
int16_t LOCAL_Y = fallback::LOCAL_Y;
int16_t NEAR_X = fallback::NEAR_X;
int16_t NEAR_Y_UP = fallback::NEAR_Y_UP;
int16_t NEAR_Y_DOWN = fallback::NEAR_Y_DOWN;

// Must assign each threshold defined above; one left out would keep an earlier strip's value after
// a reset.
void reset_constants() {
  AVR_GOOD_X = fallback::AVR_GOOD_X;
  AVR_GOOD_Y = fallback::AVR_GOOD_Y;
  AVR_SP_X = fallback::AVR_SP_X;
  // Copied, not computed: the fall-backs agree as 20 + 4 = 24, so changing either width or gap
  // means changing this too.
  AVR_ZM_X = fallback::AVR_ZM_X;
  MAX_GOOD_X = fallback::MAX_GOOD_X;
  MAX_GOOD_Y = fallback::MAX_GOOD_Y;
  MIN_GOOD_Y = fallback::MIN_GOOD_Y;
  SHUM_X = fallback::SHUM_X;
  SHUM_Y = fallback::SHUM_Y;
  LOCAL_X = fallback::LOCAL_X;
  LOCAL_Y = fallback::LOCAL_Y;
  NEAR_X = fallback::NEAR_X;
  NEAR_Y_UP = fallback::NEAR_Y_UP;
  NEAR_Y_DOWN = fallback::NEAR_Y_DOWN;
}

// The drawing calls of the shell pieces, from the graphics library once it is in the tree.
#pragma once

#include <cstdint>

#if __has_include("graphics/egalibtc.h")
#include "graphics/egalibtc.h"
#else
inline void SetColor(int16_t) {}
inline void Rectab(int16_t, int16_t, int16_t, int16_t, int16_t) {}
inline void SetPtrnLogic(int16_t, int16_t) {}
inline void Textab(int16_t, int16_t, const char*) {}
#endif

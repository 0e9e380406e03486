// The drawing and mouse calls of the recognition run and the shell pieces, from the graphics
// library and the mouse layer once they are in the tree.
#pragma once

#include <cstdint>

#if __has_include("graphics/egalibtc.h")
#include "graphics/egalibtc.h"
#else
inline void SetColor(int16_t) {}
inline void Rectab(int16_t, int16_t, int16_t, int16_t, int16_t) {}
inline void SetPtrnLogic(int16_t, int16_t) {}
inline void Textab(int16_t, int16_t, const char*) {}
inline void OutGraphStringASM(const uint8_t*, int16_t, int16_t, int16_t, int16_t) {}
inline void ScrollASM(int16_t, int16_t, int16_t, int16_t, int16_t) {}
inline void CopyBlockASM(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
#endif

#if __has_include("mouse/msmouse.h")
#include "mouse/msmouse.h"
#else
inline void HideMouseCursor() {}
inline void ShowMouseCursor() {}
#endif

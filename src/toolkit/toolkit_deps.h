// What the toolkit draws with and reads the mouse through (private to src/toolkit).
#pragma once

#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "mouse/msmouse.h"

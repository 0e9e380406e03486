// The static screen records that the recognition run draws through.
#pragma once

#include "toolkit/mwindows.h"

// Vertical and horizontal scroll bars of the page view.
extern ScrollBar vsbar;
extern ScrollBar hsbar;

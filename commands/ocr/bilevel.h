// Reduction of a grey page to one bit, and the 1-bit PCX file the recognition run reads.
#pragma once

#include <cstdint>
#include <string>

#include "image.h"

// The global threshold of the page's histogram that best separates ink from paper (Otsu's
// criterion): grey levels at or below it are ink. A page of one grey level is all paper when
// that level is light, all ink when it is dark.
int otsu_threshold(const GreyImage& image);

// The page as a 1-bit, one-plane, run-length-encoded PCX file (palette: 0 black, 1 white),
// ink where the grey level is at or below threshold; rows of an even number of bytes, but never
// more than 4095 when the page is no wider than 32,760 pixels.
std::string bilevel_pcx(const GreyImage& image, int threshold);

// Contrast between two colours as readers of small text perceive it, and making a colour readable.
#pragma once

#include "render/colour.h"

namespace parlix::render {

// Small text needs at least this contrast against its background to be read comfortably all day.
inline constexpr double kReadableContrast = 4.5;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(Colour colour);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(Colour a, Colour b);

// colour itself when it reaches kReadableContrast on background, else colour moved step by step
// towards black (on a light background) or white (on a dark one) until it does, so its hue
// stays recognisable: pure red on white becomes a darker red.
Colour ReadableOn(Colour colour, Colour background);

}  // namespace parlix::render

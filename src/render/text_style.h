// The look of a piece of display text: weight, slant, underline and colour.
#pragma once

#include "render/colour.h"

namespace parlix::render {

// CSS-style weights; the bold code cycles between the last two.
inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;
inline constexpr int kWeightThin = 100;

struct TextStyle {
    int weight = kWeightNormal;
    bool italic = false;
    bool underline = false;
    Colour colour;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace parlix::render

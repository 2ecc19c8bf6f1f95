// The look of a piece of display text: weight, slant, lines, letter shapes and colours.
#pragma once

#include <optional>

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
    bool strike = false;
    bool monospace = false;  // drawn in the fixed-pitch font, for code and tables
    Colour colour;
    std::optional<Colour> background;  // none: the chat area's own

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace parlix::render

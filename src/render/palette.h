// The two 16-entry colour palettes of the colour code and the fixed colours of display lines.
#pragma once

#include <optional>

#include "render/colour.h"

namespace parlix::render {

inline constexpr int kPaletteSize = 16;

// Channel links and rules look the same in both themes.
inline constexpr Colour kLinkColour = Colour::FromRgb(0x0000FF);
inline constexpr Colour kRuleColour = Colour::FromRgb(0x000000);
// What a colour number above 15 selects, in both themes.
inline constexpr Colour kOutOfPaletteColour = Colour::FromRgb(0x000000);

// Entry index (0 to 15) of the theme's palette; an index outside the table gives
// kOutOfPaletteColour, the same as a colour code above 15.
Colour PaletteColour(int index, bool dark);

// The lowest index whose entry equals colour, or nothing when no entry does.
std::optional<int> PaletteIndexOf(Colour colour, bool dark);

// Colour of text that no colour code has touched.
Colour DefaultTextColour(bool dark);

}  // namespace parlix::render

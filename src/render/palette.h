// The two 16-entry colour palettes of the colour code and the fixed colours of display lines.
#pragma once

#include <optional>

#include "render/colour.h"

namespace parlix::render {

inline constexpr int kPaletteSize = 16;

// Channel links are pure blue on the light background; on the dark theme's chat background
// (#2A2B2E) pure blue reaches only about 2:1 contrast, so links there are a light blue that
// reaches about 6.8:1, above the 4.5:1 that body text needs to be read comfortably.
inline constexpr Colour kLinkColourLight = Colour::FromRgb(0x0000FF);
inline constexpr Colour kLinkColourDark = Colour::FromRgb(0x7CB7FF);
// Rules look the same in both themes.
inline constexpr Colour kRuleColour = Colour::FromRgb(0x000000);
// What a colour number above 15 selects, in both themes.
inline constexpr Colour kOutOfPaletteColour = Colour::FromRgb(0x000000);

// Entry index (0 to 15) of the theme's palette; an index outside the table gives
// kOutOfPaletteColour, the same as a colour code above 15. Backgrounds are drawn in these.
Colour PaletteColour(int index, bool dark);

// The entry as text is drawn in it on the theme's chat background: the entry itself when it is
// readable there (render/contrast.h), else the entry darkened (light theme) or lightened (dark
// theme) until it is. Pure yellow on white or dark blue on the dark grey cannot be read, and a
// sender cannot know which theme the reader has. Every entry stays distinct from the others, so
// PaletteIndexOf still finds the code a drawn colour came from. An index outside the table gives
// the readable form of kOutOfPaletteColour.
Colour ReadablePaletteColour(int index, bool dark);

// The lowest index whose entry (PaletteColour) equals colour, else the lowest whose readable
// form (ReadablePaletteColour) does, or nothing when no entry does: the export writes the code
// a drawn colour came from.
std::optional<int> PaletteIndexOf(Colour colour, bool dark);

// The background of the chat area, as the application palette's base colour.
Colour ChatBackground(bool dark);

// Colour of text that no colour code has touched.
Colour DefaultTextColour(bool dark);

// Colour of channel-link text in the theme.
Colour LinkColour(bool dark);

}  // namespace parlix::render

// Palette lookups in both themes and the reverse lookup the log export uses.
#include "render/palette.h"

#include <gtest/gtest.h>

#include <optional>

namespace parlix::render {
namespace {

// Looks up theme colours by index with PaletteColour and goes back from an exact colour to its
// index with PaletteIndexOf. The last test joins both directions for the light and the dark theme,
// which works only while no colour stands twice in the same theme's table.
struct ColourCase {
    const char* name;
    int index;
    bool dark;
    std::uint32_t rgb;
};

// The indexes 16 and -1 lie just outside the table at either end and must give black in place of a
// table entry.
TEST(PaletteColour, GivesTheThemeEntry)
{
    const ColourCase cases[] = {
        {"light_white", 0, false, 0xFFFFFF},   {"dark_white", 0, true, 0xF0F0F0},
        {"light_red", 4, false, 0xFF0000},     {"dark_red", 4, true, 0xFF4040},
        {"light_blue", 12, false, 0x0000FC},   {"dark_blue", 12, true, 0x6060FF},
        {"light_last", 15, false, 0xD2D2D2},   {"dark_last", 15, true, 0xE0E0E0},
        {"above_table_is_black", 16, true, 0x000000}, {"negative_is_black", -1, false, 0x000000},
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(PaletteColour(c.index, c.dark), Colour::FromRgb(c.rgb)) << c.name;
    }
}

struct IndexCase {
    const char* name;
    std::uint32_t rgb;
    bool dark;
    std::optional<int> index;
};

// The nearest entry is not good enough: light blue is 0x0000FC, so both 0x0000FD and 0x0000FF give
// no index. The theme counts too, as black is entry 1 in the light table and absent from the dark
// one.
TEST(PaletteIndexOf, FindsOnlyExactEntries)
{
    const IndexCase cases[] = {
        {"light_black_is_1", 0x000000, false, 1},
        {"light_white_is_0", 0xFFFFFF, false, 0},
        {"dark_default_white_is_none", 0xFFFFFF, true, std::nullopt},
        {"link_blue_is_none_in_light", 0x0000FF, false, std::nullopt},
        {"link_blue_is_none_in_dark", 0x0000FF, true, std::nullopt},
        {"dark_link_blue_is_none_in_dark", 0x7CB7FF, true, std::nullopt},
        {"near_miss_is_none", 0x0000FD, false, std::nullopt},
        {"dark_black_is_none", 0x000000, true, std::nullopt},
        {"dark_entry_15", 0xE0E0E0, true, 15},
    };
    for (const IndexCase& c : cases) {
        EXPECT_EQ(PaletteIndexOf(Colour::FromRgb(c.rgb), c.dark), c.index) << c.name;
    }
}

TEST(PaletteIndexOf, EveryEntryMapsBackToItsOwnIndex)
{
    for (bool dark : {false, true}) {
        for (int index = 0; index < kPaletteSize; ++index) {
            // An empty optional never equals an int, so an entry that is not found fails here as
            // well.
            EXPECT_EQ(PaletteIndexOf(PaletteColour(index, dark), dark), index) << "dark=" << dark;
        }
    }
}

}  // namespace
}  // namespace parlix::render

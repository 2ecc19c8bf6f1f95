// The two 16-entry colour palettes of the colour code and the fixed colours of display lines.
#include "render/palette.h"

#include <array>
#include <cstdint>

#include "render/contrast.h"

namespace parlix::render {
namespace {

// Each entry is 0xRRGGBB and its position is the colour number. Both tables keep the same order,
// so a number keeps its hue across themes: 4 is 0xFF0000 here and 0xFF4040 in kDark.
constexpr std::array<std::uint32_t, kPaletteSize> kLight = {
    0xFFFFFF, 0x000000, 0x00007F, 0x009300, 0xFF0000, 0x7F0000, 0x9C009C, 0xFC7F00,
    0xFFFF00, 0x00FC00, 0x009393, 0x00FFFF, 0x0000FC, 0xFF00FF, 0x7F7F7F, 0xD2D2D2,
};

constexpr std::array<std::uint32_t, kPaletteSize> kDark = {
    0xF0F0F0, 0x101010, 0x4080FF, 0x00C800, 0xFF4040, 0xA04040, 0xC850C8, 0xFFA040,
    0xFFFF60, 0x60FF60, 0x40C8C8, 0x80FFFF, 0x6060FF, 0xFF60FF, 0xA0A0A0, 0xE0E0E0,
};

const std::array<std::uint32_t, kPaletteSize>& Table(bool dark)
{
    return dark ? kDark : kLight;
}

// Built once per theme; see ReadablePaletteColour.
std::array<Colour, kPaletteSize> BuildReadable(bool dark)
{
    std::array<Colour, kPaletteSize> table{};
    for (std::size_t index = 0; index < table.size(); ++index) {
        Colour colour = ReadableOn(Colour::FromRgb(Table(dark)[index]), ChatBackground(dark));
        // Two greys can land on the same shade; the later one moves by one step of blue.
        const auto clashes = [&] {
            for (std::size_t other = 0; other < kPaletteSize; ++other) {
                if (other == index) continue;
                if (Colour::FromRgb(Table(dark)[other]) == colour) return true;
                if (other < index && table[other] == colour) return true;
            }
            return false;
        };
        while (clashes()) colour.b = static_cast<std::uint8_t>(colour.b + (dark ? -1 : 1));
        table[index] = colour;
    }
    return table;
}

}  // namespace

Colour ReadablePaletteColour(int index, bool dark)
{
    static const std::array<Colour, kPaletteSize> light = BuildReadable(false);
    static const std::array<Colour, kPaletteSize> darkTable = BuildReadable(true);
    if (index < 0 || index >= kPaletteSize) {
        // "\x0399" is how many senders say "the default colour"; black on the dark theme would
        // hide the text.
        static const Colour outLight = ReadableOn(kOutOfPaletteColour, ChatBackground(false));
        static const Colour outDark = ReadableOn(kOutOfPaletteColour, ChatBackground(true));
        return dark ? outDark : outLight;
    }
    return (dark ? darkTable : light)[static_cast<std::size_t>(index)];
}

Colour ChatBackground(bool dark)
{
    return Colour::FromRgb(dark ? 0x2A2B2E : 0xFFFFFF);
}

Colour PaletteColour(int index, bool dark)
{
    // Must come before the cast below, which would turn -1 into a huge unsigned index.
    if (index < 0 || index >= kPaletteSize) {
        return kOutOfPaletteColour;
    }
    return Colour::FromRgb(Table(dark)[static_cast<std::size_t>(index)]);
}

std::optional<int> PaletteIndexOf(Colour colour, bool dark)
{
    for (int index = 0; index < kPaletteSize; ++index) {
        if (PaletteColour(index, dark) == colour) {
            return index;
        }
    }
    for (int index = 0; index < kPaletteSize; ++index) {
        if (ReadablePaletteColour(index, dark) == colour) {
            return index;
        }
    }
    return std::nullopt;
}

Colour DefaultTextColour(bool dark)
{
    // Black is entry 1 of the light palette, but pure white is not in the dark one, whose entry 0
    // is 0xF0F0F0, so PaletteIndexOf finds no index for the dark default.
    return Colour::FromRgb(dark ? 0xFFFFFF : 0x000000);
}

Colour LinkColour(bool dark)
{
    return dark ? kLinkColourDark : kLinkColourLight;
}

}  // namespace parlix::render

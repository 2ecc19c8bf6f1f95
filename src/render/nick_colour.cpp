// The colour of a nick: picked from a per-theme palette by a hash of the nick as the server folds it.
#include "render/nick_colour.h"

#include <array>
#include <cstdint>

#include "render/palette.h"

namespace parlix::render {
namespace {

// Hues spread around the colour wheel, at a lightness that reads on the theme's background;
// neighbours differ in hue and lightness so that two nicks on adjacent lines are told apart.
constexpr std::array<std::uint32_t, kNickPaletteSize> kLight = {
    0xB3261E, 0x1F6F2B, 0x1A56B0, 0x8A4B00, 0x7B1FA2, 0x00696B, 0xA3224F, 0x4A6300,
    0x3F51B5, 0x9C4221, 0x00796B, 0x8E24AA, 0x2E6B8A, 0x6D5B00, 0xC2185B, 0x5D4037,
};

constexpr std::array<std::uint32_t, kNickPaletteSize> kDark = {
    0xFF8A80, 0x7FD68A, 0x8AB4F8, 0xFFB74D, 0xCE93D8, 0x4DD0E1, 0xF48FB1, 0xC5E17A,
    0x9FA8DA, 0xFFAB91, 0x80CBC4, 0xE1A6F0, 0x81D4FA, 0xE6D26A, 0xFF80AB, 0xBCAAA4,
};

}  // namespace

Colour NickPaletteColour(int index, bool dark)
{
    if (index < 0 || index >= kNickPaletteSize) return DefaultTextColour(dark);
    return Colour::FromRgb((dark ? kDark : kLight)[static_cast<std::size_t>(index)]);
}

int NickColourIndex(std::u16string_view nick, engine::CaseMapping mapping)
{
    // FNV-1a's low bits follow the last letters closely; folding the high half in spreads
    // "alice1", "alice2" ... over the palette.
    const auto hash = static_cast<std::uint64_t>(engine::FoldedNameHash(nick, mapping));
    const std::uint64_t mixed = hash ^ (hash >> 29) ^ (hash >> 47);
    return static_cast<int>(mixed % kNickPaletteSize);
}

Colour OwnNickColour(bool dark)
{
    return Colour::FromRgb(dark ? 0xFFFFFF : 0x000000);
}

Colour AwayNickColour(bool dark)
{
    return Colour::FromRgb(dark ? 0x9A9A9A : 0x707070);
}

Colour NickColour(std::u16string_view nick, std::u16string_view ownNick, engine::CaseMapping mapping, bool dark)
{
    if (!ownNick.empty() && engine::NamesMatch(nick, ownNick, mapping)) return OwnNickColour(dark);
    return NickPaletteColour(NickColourIndex(nick, mapping), dark);
}

}  // namespace parlix::render

// An opaque RGB colour as the formatting codes and the palettes use it.
#pragma once

#include <cstdint>

namespace parlix::render {

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    // 0xRRGGBB, the way the palettes are written.
    static constexpr Colour FromRgb(std::uint32_t rgb)
    {
        return Colour{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                      static_cast<std::uint8_t>(rgb)};
    }

    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace parlix::render

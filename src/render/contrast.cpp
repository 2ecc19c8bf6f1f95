// Contrast between two colours as readers of small text perceive it, and making a colour readable.
#include "render/contrast.h"

#include <algorithm>
#include <cmath>

namespace parlix::render {
namespace {

double Linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, double weight)
{
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * weight));
}

}  // namespace

double RelativeLuminance(Colour colour)
{
    return 0.2126 * Linear(colour.r) + 0.7152 * Linear(colour.g) + 0.0722 * Linear(colour.b);
}

double ContrastRatio(Colour a, Colour b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour ReadableOn(Colour colour, Colour background)
{
    // A little above the threshold, so rounding of the channels never lands just below it.
    constexpr double kTarget = kReadableContrast + 0.05;
    const Colour goal = RelativeLuminance(background) > 0.18 ? Colour{} : Colour{255, 255, 255};
    Colour moved = colour;
    for (int step = 1; step <= 50 && ContrastRatio(moved, background) < kTarget; ++step) {
        const double weight = step / 50.0;
        moved = Colour{Mix(colour.r, goal.r, weight), Mix(colour.g, goal.g, weight), Mix(colour.b, goal.b, weight)};
    }
    return moved;
}

}  // namespace parlix::render

// A column width as a page computes it: automatic, a share of the free space, or pixels.
#pragma once

namespace parlix::pages {

struct GridLength {
    enum class Unit { Auto, Star, Pixel };
    Unit unit = Unit::Auto;
    double value = 1;

    static GridLength Automatic() { return {Unit::Auto, 1}; }
    static GridLength Stars(double share = 1) { return {Unit::Star, share}; }
    static GridLength Pixels(double width) { return {Unit::Pixel, width}; }
    bool operator==(const GridLength&) const = default;
};

}  // namespace parlix::pages

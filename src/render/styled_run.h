// A piece of display text together with the style it is drawn in.
#pragma once

#include <string>

#include "render/text_style.h"

namespace parlix::render {

struct StyledRun {
    std::u16string text;
    TextStyle style;

    friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

}  // namespace parlix::render

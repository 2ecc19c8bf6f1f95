// Short builders for the expected parser output in the render tests.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "render/line_element.h"
#include "render/palette.h"

namespace parlix::render::test {

// Builds the elements a parser test expects, so a case names only what differs from plain black
// text. A Look holds those differences, StyleOf turns it into a real TextStyle, and the builders
// wrap that with a text and a kind. PrintTo sits in the namespace of LineElement itself, because
// GoogleTest finds it by argument lookup there.
struct Look {
    // Cases fill these fields with designated initialisers, which must follow the order of
    // declaration, so moving a field can break them.
    int weight = kWeightNormal;
    bool italic = false;
    bool underline = false;
    std::uint32_t rgb = 0x000000;
    bool strike = false;
    bool monospace = false;
    std::optional<std::uint32_t> background = std::nullopt;
};

inline TextStyle StyleOf(const Look& look)
{
    // Filled by position in the order of TextStyle, where strike and monospace come before the
    // colour, unlike in Look.
    TextStyle style{look.weight, look.italic, look.underline, look.strike, look.monospace, Colour::FromRgb(look.rgb), {}};
    // Tests for presence, not for a value, since 0x000000 is a real background in the reversed
    // cases.
    if (look.background) style.background = Colour::FromRgb(*look.background);
    return style;
}

inline LineElement Text(std::u16string text, Look look = {})
{
    return LineElement{LineElementKind::Text, {std::move(text), StyleOf(look)}};
}

// Links always carry the link colour of their theme; look gives the rest of the style.
inline LineElement Link(std::u16string text, Look look = {})
{
    look.rgb = 0x0000FF;
    return LineElement{LineElementKind::ChannelLink, {std::move(text), StyleOf(look)}};
}

inline LineElement DarkLink(std::u16string text, Look look = {})
{
    look.rgb = 0x7CB7FF;
    return LineElement{LineElementKind::ChannelLink, {std::move(text), StyleOf(look)}};
}

inline LineElement Rule()
{
    return LineElement{LineElementKind::Rule, {}};
}

}  // namespace parlix::render::test

namespace parlix::render {

// Readable failure messages: kind, weight, flags, colour and the text with codes escaped.
inline void PrintTo(const LineElement& e, std::ostream* os)
{
    // Indexed by the enum's number, so the names must keep the order of LineElementKind and a new
    // kind needs one here.
    static const char* const kinds[] = {"Text", "Link", "Rule", "Url"};
    *os << kinds[static_cast<int>(e.kind)] << "(w" << e.run.style.weight << (e.run.style.italic ? " i" : "")
        << (e.run.style.underline ? " u" : "") << (e.run.style.strike ? " s" : "")
        << (e.run.style.monospace ? " m" : "") << " #" << std::hex << int{e.run.style.colour.r} << ","
        << int{e.run.style.colour.g} << "," << int{e.run.style.colour.b};
    if (const auto& back = e.run.style.background) {
        *os << " on #" << int{back->r} << "," << int{back->g} << "," << int{back->b};
    }
    *os << std::dec << " \"";
    for (char16_t c : e.run.text) {
        if (c >= 0x20 && c < 0x7F) {
            *os << static_cast<char>(c);
        } else {
            *os << "\\u" << std::hex << int{c} << std::dec;
        }
    }
    *os << "\")";
}

}  // namespace parlix::render

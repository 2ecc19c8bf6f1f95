// Composing display lines from a fixed text with "%s" places, as the handlers show them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace parlix::engine {

// Display-line codes (bold, colour 12). Kept apart because in a C++ literal "\x0312" would be one
// character, not the colour code followed by "12".
inline constexpr std::u16string_view kBold = u"\x02";
inline constexpr std::u16string_view kColor12 = u"\x03" u"12";

// Replaces each "%s" of format, in order, with the next of args; "%s" places without an argument
// stay empty, surplus arguments are ignored. The texts are copied as they are (a "%s" inside an
// argument is not expanded). The result replaces out's contents, reusing its buffer.
//   FormatLine(out, u"<%s> %s", {u"amy", u"hi"}) -> "<amy> hi"
void FormatLine(std::u16string& out, std::u16string_view format,
                std::initializer_list<std::u16string_view> args);
std::u16string FormatLine(std::u16string_view format, std::initializer_list<std::u16string_view> args);

}  // namespace parlix::engine

// Turns one display line with formatting codes into styled text runs, links and rules.
#pragma once

#include <string_view>
#include <vector>

#include "render/line_element.h"

namespace parlix::render {

// Control bytes the parser reacts to; every other byte is text.
inline constexpr char kCodeBold = '\x02';
inline constexpr char kCodeColour = '\x03';
inline constexpr char kCodeRule = '\x15';  // a rule when 0x02 follows, else eats the next byte
inline constexpr char kCodeItalic = '\x16';
inline constexpr char kCodeUnderline = '\x1F';

// Parses the UTF-8 bytes of one display line (without line terminator). The line starts italic
// when startItalic is 1 (any other value: upright), in the default text colour of the theme.
//   "\x02<me>\x02 hi"  ->  "<me>" weight 700, " hi" weight 100 (bold cycles 700, 100, 700 ...)
//   "\x034,12abc"      ->  "abc" in palette entry 4 (the background is never drawn)
//   "\x03123"          ->  "3" in the colour of 123, black (all digits count, two are consumed)
//   "join #a,#b now"   ->  "join ", link "#a,#b", " now" (a link runs to the next blank)
//   "#a\r\nb"          ->  link "#a", "\r\nb" (or to the next line break)
//   "x\x15\x02y"       ->  "x", rule, "y" weight 700
//   "at https://a.example/p#x."  ->  "at ", address link "https://a.example/p#x", "." (no channel)
// Pure: the same input always gives the same output. Never fails; invalid UTF-8 becomes U+FFFD.
std::vector<LineElement> ParseDisplayLine(std::string_view bytes, int startItalic, bool dark);

}  // namespace parlix::render

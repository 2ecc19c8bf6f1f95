// Turns one display line with formatting codes into styled text runs, links and rules.
#pragma once

#include <string_view>
#include <vector>

#include "render/line_element.h"

namespace parlix::render {

// Control bytes the parser reacts to; every other byte is text.
inline constexpr char kCodeBold = '\x02';
inline constexpr char kCodeColour = '\x03';
inline constexpr char kCodeMonospace = '\x11';
inline constexpr char kCodeRule = '\x15';  // a rule when 0x02 follows, else eats the next byte
inline constexpr char kCodeReverse = '\x16';
inline constexpr char kCodeItalic = '\x1D';
inline constexpr char kCodeStrike = '\x1E';
inline constexpr char kCodeUnderline = '\x1F';

// Parses the UTF-8 bytes of one display line (without line terminator). The line starts italic
// when startItalic is 1 (any other value: upright), in the default text colour of the theme.
//   "\x02<me>\x02 hi"  ->  "<me>" weight 700, " hi" weight 100 (bold cycles 700, 100, 700 ...)
//   "\x034abc"         ->  "abc" in the readable form of entry 4 (palette.h)
//   "\x034,12abc"      ->  "abc" in entry 4 itself on entry 12 (a background of 16 up is none)
//   "\x16x"            ->  "x" reversed: the text colour as background, the background as text
//   "\x1Di\x1Es\x11m"   ->  "i" italic, "s" italic struck through, "m" also monospace
//   "\x03123"          ->  "3" in the colour of 123, black (all digits count, two are consumed)
//   "join #a,#b now"   ->  "join ", link "#a,#b", " now" (a link runs to the next blank)
//   "#a\x02b"          ->  link "#a", "b" bold (a control byte ends a link too)
//   "#a\r\nb"          ->  link "#a", "\r\nb" (or to the next line break)
//   "x\x15\x02y"       ->  "x", rule, "y" weight 700
//   "at https://a.example/p#x."  ->  "at ", address link "https://a.example/p#x", "." (no channel)
// Pure: the same input always gives the same output. Never fails; invalid UTF-8 becomes U+FFFD.
std::vector<LineElement> ParseDisplayLine(std::string_view bytes, int startItalic, bool dark);

}  // namespace parlix::render

// A display line as plain text: its formatting codes taken out, its line breaks kept as LF.
#pragma once

#include <string>
#include <string_view>

namespace parlix::render {

// Appends the UTF-8 display line bytes to out without the codes the display parser acts on
// (bold, colour with its numbers, italic, underline, rule and the byte a 0x15 swallows) and
// without other control characters except tab. Each line break (CR LF, CR or LF) becomes one LF,
// so a multi-line display line (the message of the day) stays several lines.
//   "\x02<me>\x02 \x034,12hi"  ->  "<me> hi"
//   "one\r\ntwo"               ->  "one\ntwo"
// The output stays well-formed UTF-8 when the input is: a 0x15 that swallows the first byte
// of a character swallows the whole character.
void AppendPlainLine(std::string_view bytes, std::string& out);

}  // namespace parlix::render

// Takes the formatting codes out of a display line, mirroring what the display parser consumes.
#include "render/plain_line.h"

#include "render/display_line_parser.h"

namespace parlix::render {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// At most two digits, as the parser consumes them.
std::size_t SkipDigits(std::string_view bytes, std::size_t pos)
{
    for (int digits = 0; digits < 2 && pos < bytes.size() && IsDigit(bytes[pos]); ++digits) ++pos;
    return pos;
}

// The end of the character starting at pos: its lead byte and the continuation bytes after it.
std::size_t CharacterEnd(std::string_view bytes, std::size_t pos)
{
    ++pos;
    while (pos < bytes.size() && (static_cast<unsigned char>(bytes[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
}

}  // namespace

void AppendPlainLine(std::string_view bytes, std::string& out)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const char c = bytes[pos];
        const auto unit = static_cast<unsigned char>(c);
        if (unit >= 0x20 && unit != 0x7F) {
            // Copy the run of text up to the next control byte in one piece.
            std::size_t end = pos + 1;
            while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
                   bytes[end] != '\x7F') {
                ++end;
            }
            out.append(bytes.substr(pos, end - pos));
            pos = end;
        } else if (c == kCodeColour) {
            pos = SkipDigits(bytes, pos + 1);
            if (pos < bytes.size() && bytes[pos] == ',') pos = SkipDigits(bytes, pos + 1);
        } else if (c == kCodeRule) {
            // Before bold it draws a rule (the bold code is read next); before anything else it
            // swallows what follows.
            const bool beforeBold = pos + 1 < bytes.size() && bytes[pos + 1] == kCodeBold;
            pos = beforeBold || pos + 1 >= bytes.size() ? pos + 1 : CharacterEnd(bytes, pos + 1);
        } else if (c == '\r' || c == '\n') {
            out += '\n';
            pos += c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? 2 : 1;
        } else {
            if (c == '\t') out += c;
            ++pos;
        }
    }
}

}  // namespace parlix::render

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

// Formatting codes without parameters: the ones the display parser acts on and the ones it
// ignores (hex colour, reset), which are no text either.
bool IsFormattingCode(char c)
{
    return c == kCodeBold || c == kCodeItalic || c == kCodeUnderline || c == kCodeReverse || c == kCodeStrike ||
           c == kCodeMonospace || c == '\x04' || c == '\x0F';
}

// U+2400 + c for C0 controls, U+2421 for DEL, in UTF-8.
void AppendControlPicture(char c, std::string& out)
{
    const auto unit = static_cast<unsigned char>(c);
    const unsigned picture = unit == 0x7F ? 0x2421 : 0x2400 + unit;
    out += static_cast<char>(0xE0 | (picture >> 12));
    out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (picture & 0x3F));
}

enum class Controls { Dropped, Pictured };

void AppendPlain(std::string_view bytes, std::string& out, Controls controls)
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
        } else if (controls == Controls::Pictured && c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') {
            out += '\n';
            pos += 2;
        } else if (controls == Controls::Pictured) {
            if (!IsFormattingCode(c)) AppendControlPicture(c, out);
            ++pos;
        } else if (c == '\r' || c == '\n') {
            out += '\n';
            pos += c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? 2 : 1;
        } else {
            if (c == '\t') out += c;
            ++pos;
        }
    }
}

}  // namespace

void AppendPlainLine(std::string_view bytes, std::string& out)
{
    AppendPlain(bytes, out, Controls::Dropped);
}

void AppendLogLine(std::string_view bytes, std::string& out)
{
    AppendPlain(bytes, out, Controls::Pictured);
}

}  // namespace parlix::render

// Making a model's answer fit to send as message text.
#include "ai/answer_text.h"

namespace parlix::ai {

namespace {

bool IsFormattingCode(char c)
{
    switch (c) {
    case '\x02':
    case '\x03':
    case '\x0F':
    case '\x11':
    case '\x16':
    case '\x1D':
    case '\x1E':
    case '\x1F':
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string SendableAnswer(std::string_view utf8)
{
    // Bytes below 0x20 never occur inside a multi-byte UTF-8 sequence, so this byte-wise pass
    // leaves every other character whole.
    std::string sent;
    sent.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (static_cast<unsigned char>(c) >= 0x20 || IsFormattingCode(c) || c == '\n') {
            sent += c;
        } else if (c == '\r') {
            sent += '\n';
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else if (c == '\t') {
            sent += ' ';
        }
    }
    return sent;
}

}  // namespace parlix::ai

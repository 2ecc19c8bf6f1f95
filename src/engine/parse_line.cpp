// Cuts a received protocol line into prefix, source, command, numeric value and parameters.
#include "engine/parse_line.h"

#include <climits>
#include <cstddef>

#include "engine/utf_text.h"

namespace parlix::engine {

namespace {

bool IsSeparator(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\v':
    case '\f':
    case '\r':
    case '\n':
        return true;
    default:
        return false;
    }
}

std::size_t SkipSeparators(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    return pos;
}

std::size_t TokenEnd(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && !IsSeparator(line[pos])) ++pos;
    return pos;
}

// UTF-8 to UTF-16 with a fast path for the ASCII run most protocol text starts with (often all
// of it): that part is widened in one pass instead of being decoded byte by byte.
std::u16string Utf16(std::string_view bytes)
{
    // UTF-8 never needs more UTF-16 units than it has bytes, so the buffer is sized once.
    std::u16string text(bytes.size(), u'\0');
    std::size_t i = 0;
    for (; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80) break;
        text[i] = byte;
    }
    text.resize(i);
    if (i < bytes.size()) AppendUtf16(text, bytes.substr(i));
    return text;
}

}  // namespace

int NumericValue(std::string_view word)
{
    std::size_t i = SkipSeparators(word, 0);
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
        negative = word[i] == '-';
        ++i;
    }
    // Kept one step past the int range so both signs saturate correctly.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = value * 10 + (word[i] - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

Message ParseLine(std::string_view line)
{
    Message message;
    std::size_t pos = 0;
    if (!line.empty() && line.front() == ':') {
        pos = TokenEnd(line, 0);
        const std::string_view prefix = line.substr(1, pos - 1);
        message.prefix = Utf16(prefix);
        message.source = NickFromPrefix(std::u16string_view(message.prefix));
    }

    pos = SkipSeparators(line, pos);
    std::size_t end = TokenEnd(line, pos);
    const std::string_view command = line.substr(pos, end - pos);
    message.command = Utf16(command);
    message.numeric = NumericValue(command);

    // Most lines carry a handful of parameters; one reservation covers them.
    message.params.reserve(4);
    for (pos = SkipSeparators(line, end); pos < line.size(); pos = SkipSeparators(line, end)) {
        if (line[pos] == ':') {
            message.params.push_back(Utf16(line.substr(pos + 1)));
            break;
        }
        end = TokenEnd(line, pos);
        message.params.push_back(Utf16(line.substr(pos, end - pos)));
    }
    return message;
}

}  // namespace parlix::engine

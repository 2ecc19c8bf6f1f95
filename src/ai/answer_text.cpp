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

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(' ') == std::string_view::npos;
}

// The line cut to at most bytes, at the start of a UTF-8 character.
std::string_view CutAtCharacter(std::string_view line, std::size_t bytes)
{
    if (line.size() <= bytes) return line;
    while (bytes > 0 && (static_cast<unsigned char>(line[bytes]) & 0xC0) == 0x80) --bytes;
    return line.substr(0, bytes);
}

}  // namespace

std::string BudgetedAnswer(std::string_view sendable, int messages)
{
    std::size_t left = messages > 0 ? static_cast<std::size_t>(messages) : 0;
    std::string kept;
    std::size_t keptEnd = 0;  // kept up to its last non-blank line
    for (std::size_t start = 0; start <= sendable.size();) {
        std::size_t end = sendable.find('\n', start);
        if (end == std::string_view::npos) end = sendable.size();
        const std::string_view line = sendable.substr(start, end - start);
        const std::size_t cost = (line.size() + kAnswerMessageBytes - 1) / kAnswerMessageBytes;
        if (!IsBlankLine(line) && cost > left) {
            // Cut here: what fits of this line, or nothing more when the budget is spent.
            kept.resize(keptEnd);
            if (left > 0) {
                if (!kept.empty()) kept += '\n';
                kept += CutAtCharacter(line, left * kAnswerMessageBytes - kEllipsis.size());
            }
            return kept + std::string(kEllipsis);
        }
        if (!kept.empty() || start > 0) kept += '\n';
        kept += line;
        if (!IsBlankLine(line)) {
            left -= cost;
            keptEnd = kept.size();
        }
        start = end + 1;
    }
    kept.resize(keptEnd);
    return kept;
}

std::size_t AnswerMessages(std::string_view sendable)
{
    std::size_t messages = 0;
    for (std::size_t start = 0; start <= sendable.size();) {
        std::size_t end = sendable.find('\n', start);
        if (end == std::string_view::npos) end = sendable.size();
        const std::string_view line = sendable.substr(start, end - start);
        if (!IsBlankLine(line)) messages += (line.size() + kAnswerMessageBytes - 1) / kAnswerMessageBytes;
        start = end + 1;
    }
    return messages;
}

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

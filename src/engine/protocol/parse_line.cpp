// Cuts a received protocol line into prefix, source, command, numeric value and parameters.
#include "engine/protocol/parse_line.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/protocol/utf_text.h"

namespace parlix::engine {

namespace {

// The token separators (blank, tab, LF, vertical tab, form feed, CR) as a table: the tokenizer
// looks up each character of a line.
constexpr std::array<bool, 128> kSeparator = [] {
    std::array<bool, 128> table{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[static_cast<std::size_t>(c)] = true;
    return table;
}();

template <typename Char>
bool IsSeparator(Char c)
{
    const auto code = static_cast<std::make_unsigned_t<Char>>(c);
    return code < kSeparator.size() && kSeparator[code];
}

template <typename Char>
std::size_t SkipSeparators(std::basic_string_view<Char> line, std::size_t pos)
{
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    return pos;
}

// True when one of the four UTF-16 units packed in word is below '!'. Subtracting 0x21 from each
// unit sets its top bit when it was below 0x21; "& ~word" drops units whose top bit was set
// already. A borrow into the next unit comes only from a unit below 0x21, so a unit may be
// flagged wrongly only when another one truly is: the answer for the word is exact.
bool AnyUnitBelowBang(std::uint64_t word)
{
    constexpr std::uint64_t kBang = 0x0021002100210021ull;
    constexpr std::uint64_t kTopBits = 0x8000800080008000ull;
    return ((word - kBang) & ~word & kTopBits) != 0;
}

// Every separator is below '!': a token's characters are passed four at a time while none of
// them is, then one by one.
std::size_t TokenEnd(std::u16string_view line, std::size_t pos)
{
    for (std::uint64_t word; pos + 4 <= line.size(); pos += 4) {
        std::memcpy(&word, line.data() + pos, sizeof word);
        if (AnyUnitBelowBang(word)) break;
    }
    while (pos < line.size() && (line[pos] > u' ' || !IsSeparator(line[pos]))) ++pos;
    return pos;
}

template <typename Char>
int NumericValueOf(std::basic_string_view<Char> word)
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

// Replaces out's contents with text, which must not lie inside out. Emptying and appending keeps
// out's buffer and is a plain copy, cheaper than assign, which must allow for overlap.
void CopyInto(std::u16string& out, std::u16string_view text)
{
    out.clear();
    out.append(text);
}

// The parameter count changes from line to line. Strings a reused message no longer needs are
// kept here for the next message that needs more, rather than freed and allocated again; only
// a few of ordinary size are kept.
class SpareParams {
public:
    std::u16string Take()
    {
        if (m_spare.empty()) return {};
        std::u16string text = std::move(m_spare.back());
        m_spare.pop_back();
        return text;
    }
    void Keep(std::vector<std::u16string>& params, std::size_t count)
    {
        for (std::size_t i = count; i < params.size() && m_spare.size() < kKept; ++i) {
            if (params[i].capacity() <= kKeptUnits) m_spare.push_back(std::move(params[i]));
        }
        params.resize(count);
    }

private:
    static constexpr std::size_t kKept = 16;
    static constexpr std::size_t kKeptUnits = 1024;
    std::vector<std::u16string> m_spare;
};

thread_local SpareParams spareParams;

// Parameter `index` of message set to text; the strings already there keep their buffers.
void SetParam(Message& message, std::size_t index, std::u16string_view text)
{
    if (index == message.params.size()) message.params.push_back(spareParams.Take());
    CopyInto(message.params[index], text);
}

// The cutting itself, on the converted line.
void ParseText(std::u16string_view line, Message& message)
{
    std::size_t pos = 0;
    if (!line.empty() && line.front() == u':') {
        pos = TokenEnd(line, 1);
        CopyInto(message.prefix, line.substr(1, pos - 1));
    } else {
        message.prefix.clear();
    }
    AssignFromPrefix(message.source, message.prefix);

    pos = SkipSeparators(line, pos);
    std::size_t end = TokenEnd(line, pos);
    const std::u16string_view command = line.substr(pos, end - pos);
    CopyInto(message.command, command);
    message.numeric = NumericValueOf(command);

    std::size_t count = 0;
    for (pos = SkipSeparators(line, end); pos < line.size(); pos = SkipSeparators(line, end)) {
        if (line[pos] == u':') {
            SetParam(message, count++, line.substr(pos + 1));
            break;
        }
        end = TokenEnd(line, pos);
        SetParam(message, count++, line.substr(pos, end - pos));
    }
    spareParams.Keep(message.params, count);
}

}  // namespace

int NumericValue(std::string_view word)
{
    return NumericValueOf(word);
}

TaggedLine SplitTags(std::string_view line)
{
    if (line.empty() || line.front() != '@') return {{}, line};
    const std::size_t blank = line.find(' ');
    const std::string_view tags = line.substr(1, blank == std::string_view::npos ? line.npos : blank - 1);
    std::string_view rest;
    if (blank != std::string_view::npos) {
        const std::size_t start = line.find_first_not_of(' ', blank);
        if (start != std::string_view::npos) rest = line.substr(start);
    }
    return {tags.size() <= kMaxTagBytes ? tags : std::string_view(), rest};
}

void ParseLine(std::string_view line, Message& message)
{
    const TaggedLine tagged = SplitTags(line);
    message.tags.assign(tagged.tags);
    line = tagged.rest;
    // The line is converted once and then cut. That gives the same pieces as cutting the bytes
    // and converting each piece: separators and ":" are ASCII, and an ASCII byte is never part of
    // a multi-byte sequence, so each one stays a single unit at its place (a malformed sequence
    // before it becomes U+FFFD without taking it along).
    // One buffer per thread, so a line costs no allocation once the buffer has grown; a long
    // line does not leave its buffer behind.
    constexpr std::size_t kKeptUnits = 64 * 1024;
    thread_local std::u16string text;
    AssignUtf16(text, line);
    ParseText(text, message);
    if (text.capacity() > kKeptUnits) text = std::u16string();
}

Message ParseLine(std::string_view line)
{
    Message message;
    ParseLine(line, message);
    return message;
}

}  // namespace parlix::engine

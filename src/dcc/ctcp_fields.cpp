// Field splitting and strict numbers for the DCC requests.
#include "dcc/ctcp_fields.h"

#include <algorithm>
#include <charconv>

namespace parlix::dcc {

// Cuts a request into fields and checks single fields strictly; the fields are views into the
// caller's text, which must outlive them.
std::vector<std::string_view> SplitAtSpaces(std::string_view text)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t space = text.find(' '); space != std::string_view::npos; space = text.find(' ', start)) {
        fields.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    // The rest is added even when empty: "a " gives "a" and "", and empty text gives one empty
    // field.
    fields.push_back(text.substr(start));
    return fields;
}

std::optional<std::int64_t> PlainNumber(std::string_view text)
{
    std::int64_t value = 0;
    // from_chars accepts a leading minus, so "-5" has to be turned away here.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow sets error; "12x" parses as 12 but leaves end before the x.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool IsToken(std::string_view text)
{
    constexpr std::size_t kMaxTokenLength = 32;
    if (text.empty() || text.size() > kMaxTokenLength) return false;
    return std::ranges::all_of(text, [](char c) { return c > 0x20 && c < 0x7F; });
}

}  // namespace parlix::dcc

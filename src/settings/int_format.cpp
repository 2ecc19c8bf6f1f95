// "%i"-style integer reading for settings values.
#include "settings/int_format.h"

#include <cstdint>
#include <limits>

namespace parlix::settings {

namespace {

// Reads a number in one pass: skip white space, take a sign, pick the base from the prefix, then
// gather digits until one does not fit the base. The range is checked along the way.
bool IsScanfSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than any base used, so a non-digit ends the digit loop just as an '8' does in octal.
    return 99;
}

}  // namespace

std::optional<int> ParseScanfInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsScanfSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '0') {
        // The 0 itself is not skipped: it counts as a digit, so a lone "0" yields 0 instead of
        // nullopt.
        base = 8;
        if (i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            // "0x" without a hex digit reads as the 0 in front of it.
            if (i + 2 >= text.size() || DigitValue(text[i + 2]) >= 16) return 0;
            base = 16;
            i += 2;
        }
    }
    // One above the largest int, so the magnitude of "-2147483648" gets through; without the minus
    // sign, the check after negation refuses it.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && DigitValue(text[i]) < base; ++i, ++digits) {
        value = value * base + DigitValue(text[i]);
        if (value > kLimit) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

std::string FormatInt(int value) { return std::to_string(value); }

}  // namespace parlix::settings

// Integers in the settings file: read the way "%i" reads them, written in decimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlix::settings {

// Leading white space, an optional sign, then "0x"/"0X" and hex digits, "0" and octal digits,
// or decimal digits; reading stops at the first byte that does not fit, so " 12px" is 12 and
// "08" is 0. nullopt when no digit is found, and when the number does not fit an int (the C
// reader would silently wrap it).
std::optional<int> ParseScanfInt(std::string_view text);

std::string FormatInt(int value);

}  // namespace parlix::settings

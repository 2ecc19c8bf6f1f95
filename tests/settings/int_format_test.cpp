// Integers read the way "%i" reads them; what does not parse falls back to the caller's default.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "settings/int_format.h"

namespace {

// Gives ParseScanfInt one text per row and compares the optional it returns, where nullopt means
// that the text starts with no number or that the number does not fit an int.
struct IntCase {
    const char* name;
    const char* text;
    std::optional<int> value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

class ScanfIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ScanfIntTest, Parses) { EXPECT_EQ(parlix::settings::ParseScanfInt(GetParam().text), GetParam().value); }

// A leading 0 selects octal, so "010" is 8, and "08" stops at the 8 and gives 0. "0x" without
// digits still counts as the number 0. The last row is too large even for 64 bits, unlike
// "2147483648", which only exceeds int.
const IntCase kCases[] = {
    {"Decimal", "6667", 6667},
    {"Negative", "-3", -3},
    {"PlusSign", "+12", 12},
    {"LeadingSpace", " \t14", 14},
    {"TrailingText", "12px", 12},
    {"Hex", "0x1F", 31},
    {"HexUpper", "0XfF", 255},
    {"NegativeHex", "-0x10", -16},
    {"HexPrefixOnly", "0x", 0},
    {"Octal", "010", 8},
    {"OctalStopsAtEight", "08", 0},
    {"Zero", "0", 0},
    {"Empty", "", std::nullopt},
    {"Letters", "abc", std::nullopt},
    {"SignOnly", "-", std::nullopt},
    {"Largest", "2147483647", INT_MAX},
    {"Smallest", "-2147483648", INT_MIN},
    {"TooLarge", "2147483648", std::nullopt},
    {"FarTooLarge", "99999999999999999999", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Settings, ScanfIntTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

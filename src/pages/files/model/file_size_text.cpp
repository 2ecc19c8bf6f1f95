// Picks the unit of a file size and writes the number.
#include "pages/files/model/file_size_text.h"

#include "settings/ui_messages.h"

#include <array>
#include <charconv>

namespace parlix::pages {

namespace {

// Widens char by char, which holds for ASCII only; the digits, point and sign that to_chars writes
// are all ASCII.
std::u16string Ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

}  // namespace

std::u16string FileSizeText(std::int64_t bytes)
{
    return FileSizeText(bytes, [](double value, int decimals) {
        // to_chars, unlike printf, writes the same digits whatever the process's C locale.
        std::array<char, 32> digits{};
        // 32 chars are enough: gigabytes are the last unit, so the largest value is below 2^63 /
        // 2^30 = 2^33, ten digits.
        const auto written =
            std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, decimals);
        return Ascii(std::string_view(digits.data(), written.ptr));
    });
}

std::u16string FileSizeText(std::int64_t bytes, const SizeNumberWriter& number)
{
    using settings::UiMessage;
    constexpr std::array kUnits = {UiMessage::FileSizeBytes, UiMessage::FileSizeKilobytes,
                                   UiMessage::FileSizeMegabytes, UiMessage::FileSizeGigabytes};
    // Bytes stay apart from the loop because they never take a decimal: 5 is written "5", not
    // "5.0".
    if (bytes < 1024) {
        return settings::FormatUiMessage(UiMessage::FileSizeBytes, {number(static_cast<double>(bytes < 0 ? 0 : bytes), 0)});
    }
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // Stops at the last unit, so 2^41 bytes stay 2048 gigabytes.
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    // The limit is 9.95, not 10, because one decimal would round 9.96 up to "10.0"; it is written
    // "10", while 9.94 gives "9.9".
    return settings::FormatUiMessage(kUnits[unit], {number(value, value < 9.95 ? 1 : 0)});
}

}  // namespace parlix::pages

// A file size as the files page shows it: "812 bytes", "1.5 MB".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace parlix::pages {

// In the largest unit (1024 each, up to gigabytes) that keeps the number at 1 or more, with one
// decimal below 10 units: 812 -> "812 bytes", 1536 -> "1.5 KB", 52428800 -> "50 MB". Sizes
// below 0 read as 0. In the language of the UI strings.
std::u16string FileSizeText(std::int64_t bytes);

// Writes the number of a size with that many decimals: the Qt layer's writes the locale's digits.
using SizeNumberWriter = std::function<std::u16string(double value, int decimals)>;
// The same with the number written by number; FileSizeText above writes ASCII digits ("1.5"),
// whatever the process's C locale.
std::u16string FileSizeText(std::int64_t bytes, const SizeNumberWriter& number);

}  // namespace parlix::pages

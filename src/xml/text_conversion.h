// Whole-string conversions between UTF-8 (files, wire, the XML tree) and UTF-16 (the UI side).
#pragma once

#include <string>
#include <string_view>

namespace XMLK {

// Invalid input never stops a conversion: each ill-formed UTF-8 subsequence or unpaired
// surrogate becomes U+FFFD, and the output is sized from the input, so nothing is truncated.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

// Raw UTF-16 bytes (no byte-order mark) to UTF-8; an odd trailing byte becomes U+FFFD.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian);
// UTF-8 to UTF-16 little-endian bytes, as the library writes a file declared "UTF-16".
std::string Utf8ToUtf16LeBytes(std::string_view utf8);

}  // namespace XMLK

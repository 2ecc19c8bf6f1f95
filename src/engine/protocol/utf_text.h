// UTF-8 and UTF-16 conversions for the engine's hot paths, appending into reused buffers.
#pragma once

#include <string>
#include <string_view>

namespace parlix::engine {

// Appends text as UTF-8; a lone surrogate becomes U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view text);
// Appends bytes as UTF-16; each byte that does not start a well-formed sequence (overlong,
// surrogate, beyond U+10FFFF, cut short) becomes one U+FFFD.
void AppendUtf16(std::u16string& out, std::string_view bytes);
// Replaces out's contents with bytes as UTF-16, keeping out's buffer: no allocation once it is
// large enough.
void AssignUtf16(std::u16string& out, std::string_view bytes);

std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view bytes);

// True when bytes are well-formed UTF-8, so they can be stored without a round trip.
bool IsValidUtf8(std::string_view bytes);

// The longest start of well-formed UTF-8 text of at most maxBytes that ends between two
// characters: "aé" (61 C3 A9) cut to 2 bytes is "a".
std::string_view Utf8Prefix(std::string_view utf8, std::size_t maxBytes);

}  // namespace parlix::engine

// Decoding display bytes from UTF-8 to UTF-16, with U+FFFD for every invalid sequence.
#pragma once

#include <string>
#include <string_view>

namespace parlix::render {

// Appends the UTF-16 form of bytes to out. Each maximal invalid subpart (a stray continuation
// byte, a truncated, overlong or surrogate sequence, a byte that never starts one) becomes one
// U+FFFD, so "a\xC3(" gives "a\uFFFD(" and nothing is dropped silently.
void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out);

}  // namespace parlix::render

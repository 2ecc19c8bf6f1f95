// Encoding UTF-16 text as UTF-8 for exported logs.
#pragma once

#include <string>
#include <string_view>

namespace parlix::render {

// Appends the UTF-8 form of text to out; an unpaired surrogate becomes U+FFFD.
void AppendUtf16AsUtf8(std::u16string_view text, std::string& out);

}  // namespace parlix::render

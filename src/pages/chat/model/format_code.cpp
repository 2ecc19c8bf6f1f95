// The formatting buttons' codes and their insertion into the input text.
#include "pages/chat/model/format_code.h"

#include <algorithm>

namespace parlix::pages {

namespace {

// Splices one formatting code into UTF-16 text, at an index that is clamped first and then kept
// off the middle of a surrogate pair.
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

InputEdit InsertCode(std::u16string_view text, int caret, FormatCode code)
{
    auto at = static_cast<std::size_t>(std::clamp(caret, 0, static_cast<int>(text.size())));
    // With a pair in units 0 and 1, caret 1 finds the low half and becomes 2.
    if (at > 0 && at < text.size() && IsLowSurrogate(text[at])) ++at;
    InputEdit edit;
    edit.text.reserve(text.size() + 1);
    edit.text.append(text.substr(0, at));
    edit.text.push_back(static_cast<char16_t>(code));
    edit.text.append(text.substr(at));
    edit.caret = static_cast<int>(edit.text.size());
    return edit;
}

}  // namespace parlix::pages

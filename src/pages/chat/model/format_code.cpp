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

// A position in text, clamped to it and moved past a surrogate pair it would split.
std::size_t Boundary(std::u16string_view text, int position)
{
    auto at = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(text.size())));
    if (at > 0 && at < text.size() && IsLowSurrogate(text[at])) ++at;
    return at;
}

std::u16string TwoDigits(int number)
{
    number = std::clamp(number, 0, 99);
    return {static_cast<char16_t>(u'0' + number / 10), static_cast<char16_t>(u'0' + number % 10)};
}

}  // namespace

InputEdit InsertCode(std::u16string_view text, int caret, FormatCode code)
{
    const std::u16string open(1, static_cast<char16_t>(code));
    return ApplyFormat(text, caret, caret, open, open);
}

InputEdit ApplyFormat(std::u16string_view text, int start, int end, std::u16string_view open,
                      std::u16string_view close)
{
    const std::size_t from = Boundary(text, std::min(start, end));
    const std::size_t to = Boundary(text, std::max(start, end));
    InputEdit edit;
    edit.text.reserve(text.size() + open.size() + close.size());
    edit.text.append(text.substr(0, from)).append(open);
    if (from != to) edit.text.append(text.substr(from, to - from)).append(close);
    edit.text.append(text.substr(to));
    // Wrapped text is done with, so typing goes on after it; an inserted code leaves the caret
    // at the end of the line, as the buttons always have.
    edit.caret = static_cast<int>(from != to ? edit.text.size() - (text.size() - to) : edit.text.size());
    return edit;
}

std::u16string ColourCode(int foreground, int background)
{
    std::u16string code = u"\x03" + TwoDigits(foreground);
    if (background >= 0) code += u',' + TwoDigits(background);
    return code;
}

}  // namespace parlix::pages

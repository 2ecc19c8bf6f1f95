// Escaping the direction and control characters of offered file names.
#include "dcc/offered_name.h"

namespace parlix::dcc {

namespace {

bool IsControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// c as "<U+202E>": four upper-case hexadecimal digits.
void AppendEscaped(std::u16string& text, char16_t c)
{
    constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
    text += u"<U+";
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(c >> shift) & 0xF];
    text += u'>';
}

}  // namespace

bool IsBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

std::u16string ShownFileName(std::u16string_view offered)
{
    std::u16string shown;
    shown.reserve(offered.size());
    for (const char16_t c : offered) {
        if (IsBidiControl(c) || IsControl(c)) {
            AppendEscaped(shown, c);
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace parlix::dcc

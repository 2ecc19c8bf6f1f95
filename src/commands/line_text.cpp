// Small text rules the command processor applies to typed lines (UTF-16).
#include "commands/line_text.h"

namespace parlix::commands {

namespace {

char16_t FoldAscii(char16_t c)
{
    // Only A to Z change; other letters, such as u'Ä', compare by exact code unit. The cast is
    // needed because char16_t arithmetic yields a wider integer.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool IsLineEndOrTab(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u'\t';
}

}  // namespace

bool IsLineTerminator(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

bool IsSpace(char16_t c)
{
    switch (c) {
    case u'\t': case u'\v': case u'\f': case u' ': case u'\u00A0': case u'\u1680':
    case u'\u202F': case u'\u205F': case u'\u3000': case u'\uFEFF':
        return true;
    default:
        return IsLineTerminator(c) || (c >= u'\u2000' && c <= u'\u200A');
    }
}

std::u16string_view TrimLineEnds(std::u16string_view text)
{
    while (!text.empty() && IsLineEndOrTab(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsLineEndOrTab(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::u16string_view CutAtLineBreak(std::u16string_view text)
{
    // The explicit length 3 keeps the NUL in the search set; built from the pointer alone, the
    // view would end before it.
    const auto end = text.find_first_of(std::u16string_view(u"\r\n\0", 3));
    return end == std::u16string_view::npos ? text : text.substr(0, end);
}

bool HasLineBreak(std::u16string_view text)
{
    return CutAtLineBreak(text).size() != text.size();
}

std::vector<std::u16string> SplitSubmittedLines(std::u16string_view text)
{
    std::vector<std::u16string> pieces;
    while (!text.empty()) {
        const auto feed = text.find(u'\n');
        // Without a further LF, feed is npos and substr takes all that is left.
        const auto piece = text.substr(0, feed);
        pieces.emplace_back(TrimLineEnds(piece));
        // Skipping the LF too leaves nothing after a final one, so the loop ends without an extra
        // piece; an empty text gives no pieces at all.
        text.remove_prefix(feed == std::u16string_view::npos ? text.size() : feed + 1);
    }
    return pieces;
}

std::vector<std::u16string> SplitAtBlanks(std::u16string_view text)
{
    std::vector<std::u16string> pieces;
    // Runs at least once, so even an empty text gives one empty piece and the result has a
    // front(), which RunNamedScript relies on. A trailing blank adds an empty last piece.
    for (;;) {
        const auto blank = text.find(u' ');
        pieces.emplace_back(text.substr(0, blank));
        if (blank == std::u16string_view::npos) {
            return pieces;
        }
        text.remove_prefix(blank + 1);
    }
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b)
{
    // Equal sizes keep b[i] in range in the loop.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace parlix::commands

// Small text rules the command processor applies to typed lines (UTF-16).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlix::commands {

// White space as a regular expression's \s sees it (ECMAScript), line terminators included.
bool IsSpace(char16_t c);
// The characters a regular expression's "." does not match.
bool IsLineTerminator(char16_t c);

// Removes CR, LF and tab from both ends; blanks stay.
std::u16string_view TrimLineEnds(std::u16string_view text);

// The text up to the first CR, LF or NUL: what a protocol line can carry of it.
std::u16string_view CutAtLineBreak(std::u16string_view text);

// True when a CR, LF or NUL occurs anywhere in the text.
bool HasLineBreak(std::u16string_view text);

// Splits a submitted text at every LF, each piece trimmed of its line ends:
// u"a\r\n\r\nb\n" gives {u"a", u"", u"b"} (a final LF gives no extra piece).
std::vector<std::u16string> SplitSubmittedLines(std::u16string_view text);

// Splits at every single blank: u"/k  a" gives {u"/k", u"", u"a"}.
std::vector<std::u16string> SplitAtBlanks(std::u16string_view text);

// Compares two words with ASCII letters folded, as command words are compared.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

// Case-folded prefix test, for command words followed by their arguments.
bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix);

}  // namespace parlix::commands

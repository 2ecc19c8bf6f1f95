// What the writer does to text and names that XML cannot hold, so every saved file reads back
// with any XML parser. Only the written form changes, except that the parser repairs attribute
// values and element text as it reads them (entities.h), so a reader sees what a save writes.
#pragma once

#include <string>
#include <string_view>

namespace XMLK {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// Text with every ill-formed UTF-8 sequence, C0 control other than tab, LF and CR (zero byte
// included) and non-character U+FFFE/U+FFFF replaced by U+FFFD: XML 1.0 holds none of them, not
// even as a character reference. Well-formed text comes back unchanged.
std::string WellFormedChars(std::string_view text);

// True for a name every XML 1.0 parser takes: a letter or "_" first, then also digits, "-"
// and "." (no ":", which a parser that reads namespaces takes as an undeclared prefix); non-ASCII characters only as well-formed UTF-8 and only letters of the Latin,
// Greek, Cyrillic, kana, CJK and Hangul blocks (the fourth edition's tables, which many parsers
// still use, are far narrower than the fifth's). Controls, U+00D7, U+FFFD and ill-formed bytes
// make no name.
bool IsXmlName(std::string_view name);

// The body of a comment as it can be written: "--" becomes "- -" and a final "-" gets a space.
std::string CommentBody(std::string_view text);
// The body of a CDATA section as it can be written: "]]>" is split over two sections.
std::string CDataBody(std::string_view text);

// True when "<!DOCTYPE text>" is well-formed: a name, then optional quoted identifiers and
// one internal subset in brackets whose declarations open and close in turn.
bool IsWritableDocType(std::string_view text);

}  // namespace XMLK

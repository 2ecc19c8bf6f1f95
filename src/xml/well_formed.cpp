// Repairs for the written form of text, names, comments, CDATA and the document type.
#include "xml/well_formed.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "xml/text_conversion.h"

namespace XMLK {

namespace {

// Checks and repairs strings before they are written as XML. Character repair goes through UTF-16
// and back, and the comment and CDATA bodies apply it first, then break up the delimiters their
// section cannot contain. Names and document types are only judged, not changed, so the caller
// decides what to write when one is refused.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsNameStart(char c)
{
    // Bytes from 80 up pass without being decoded, so an accepted name can still hold ill-formed
    // UTF-8 and needs WellFormedChars before it is written.
    return IsAsciiLetter(c) || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The non-ASCII characters a name may hold. The fifth edition of XML 1.0 takes far more than
// the fourth, whose letter tables many parsers still use, so only letters that both take are
// written: those of the Latin, Greek, Cyrillic, kana, CJK and Hangul blocks (fourth edition
// BaseChar and Ideographic, all inside the fifth's name ranges).
bool IsNonAsciiNameChar(char32_t c)
{
    constexpr std::pair<char32_t, char32_t> kLetters[] = {
        {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x131},    {0x134, 0x13E},   {0x141, 0x148},
        {0x14A, 0x17E},   {0x386, 0x386},   {0x388, 0x38A},   {0x38C, 0x38C},   {0x38E, 0x3A1},
        {0x3A3, 0x3CE},   {0x401, 0x40C},   {0x40E, 0x44F},   {0x451, 0x45C},   {0x45E, 0x481},
        {0x3007, 0x3007}, {0x3021, 0x3029}, {0x3041, 0x3094}, {0x30A1, 0x30FA}, {0x4E00, 0x9FA5},
        {0xAC00, 0xD7A3},
    };
    return std::any_of(std::begin(kLetters), std::end(kLetters),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// C0 controls other than tab, LF and CR are no XML 1.0 characters, not even as references.
bool IsForbiddenControl(char16_t unit) { return unit < 0x20 && unit != 0x9 && unit != 0xA && unit != 0xD; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not matched again. One pass turns "---" into "- --", which is why CommentBody repeats it.
    // from must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string WellFormedChars(std::string_view text)
{
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        return IsForbiddenControl(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    });
    if (plain) return std::string(text);
    // The conversion replaces every ill-formed sequence and leaves well-formed ones as they are.
    std::u16string units = ToUtf16(text);
    for (char16_t& unit : units) {
        if (IsForbiddenControl(unit) || unit == 0xFFFE || unit == 0xFFFF) unit = 0xFFFD;
    }
    return ToUtf8(units);
}

bool IsXmlName(std::string_view name)
{
    if (name.empty() || !IsNameStart(name.front()) || !std::all_of(name.begin(), name.end(), IsNameChar)) return false;
    // XML 1.0 takes colons, but a parser that reads namespaces refuses a prefix never declared,
    // and Parlix writes no namespaces.
    if (name.find(':') != std::string_view::npos) return false;
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return true;
    // Non-ASCII: well-formed UTF-8 (a name is never repaired into another) of letters only.
    if (WellFormedChars(name) != name) return false;
    const std::u16string units = ToUtf16(name);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Letters outside the Basic Multilingual Plane are none of those taken.
        if (units[i] >= 0xD800 && units[i] <= 0xDFFF) return false;
        if (units[i] >= 0x80 && !IsNonAsciiNameChar(units[i])) return false;
    }
    return true;
}

std::string CommentBody(std::string_view text)
{
    std::string body = WellFormedChars(text);
    while (body.find("--") != std::string::npos) ReplaceAll(body, "--", "- -");
    // A final "-" would run into the closing "-->". This comes after the splitting, which can
    // itself leave one: "a--" becomes "a- -" and then "a- - ".
    if (!body.empty() && body.back() == '-') body += ' ';
    return body;
}

std::string CDataBody(std::string_view text)
{
    std::string body = WellFormedChars(text);
    // "a]]>b" becomes "a]]]]><![CDATA[>b": the first section holds "a]]", the second ">b", and
    // together they read as the original.
    ReplaceAll(body, "]]>", "]]]]><![CDATA[>");
    return body;
}

bool IsWritableDocType(std::string_view text)
{
    // The document type is written verbatim, so text that would need character repair is refused.
    if (text.empty() || WellFormedChars(text) != text) return false;
    std::size_t i = 0;
    while (i < text.size() && !IsSpace(text[i]) && text[i] != '[') ++i;
    if (!IsXmlName(text.substr(0, i))) return false;
    // quote holds the delimiter that is open, or 0. Brackets and angle brackets inside quotes do
    // not count.
    char quote = 0;
    bool subsetSeen = false;
    bool inSubset = false;
    bool inDeclaration = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (inSubset && !inDeclaration && text.substr(i).starts_with("<!--")) {
            const std::size_t end = text.find("-->", i + 4);
            if (end == std::string_view::npos) return false;
            // Lands on the ">" of "-->", and the loop's increment steps past it. Quotes inside the
            // comment are thus never taken as delimiters.
            i = end + 2;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (inSubset) {
            if (c == '<') {
                if (inDeclaration) return false;
                inDeclaration = true;
            } else if (c == '>') {
                if (!inDeclaration) return false;
                inDeclaration = false;
            } else if (c == ']' && !inDeclaration) {
                // subsetSeen stays set, so a second "[" is refused.
                inSubset = false;
            }
        } else if (subsetSeen) {
            if (!IsSpace(c)) return false;  // nothing but space after the internal subset
        } else if (c == '[') {
            subsetSeen = inSubset = true;
        } else if (c == '<' || c == '>' || c == ']') {
            return false;
        }
    }
    // An unclosed declaration is caught too, since "]" cannot end the subset while one is open.
    return quote == 0 && !inSubset;
}

}  // namespace XMLK

// Repairs for the written form of text, names, comments, CDATA and the document type.
#include "xml/well_formed.h"

#include <algorithm>

#include "xml/text_conversion.h"

namespace XMLK {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsNameStart(char c)
{
    return IsAsciiLetter(c) || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The non-ASCII name characters of XML 1.0 (fifth edition): start characters, and with start
// false also the ones allowed after the first (U+00B7, combining marks, U+203F and U+2040).
bool IsNonAsciiNameChar(char32_t c, bool start)
{
    const bool startChar = (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
                           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || c == 0x200C ||
                           c == 0x200D || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
                           (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
                           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
    if (startChar || start) return startChar;
    return c == 0xB7 || (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

// C0 controls other than tab, LF and CR are no XML 1.0 characters, not even as references.
bool IsForbiddenControl(char16_t unit) { return unit < 0x20 && unit != 0x9 && unit != 0xA && unit != 0xD; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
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
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return true;
    // Non-ASCII: the name as it is written (ill-formed bytes as U+FFFD) must hold name
    // characters only.
    const std::u16string units = ToUtf16(WellFormedChars(name));
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        const bool first = i == 0;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (c >= 0x80 && !IsNonAsciiNameChar(c, first)) return false;
    }
    return true;
}

std::string CommentBody(std::string_view text)
{
    std::string body = WellFormedChars(text);
    while (body.find("--") != std::string::npos) ReplaceAll(body, "--", "- -");
    if (!body.empty() && body.back() == '-') body += ' ';
    return body;
}

std::string CDataBody(std::string_view text)
{
    std::string body = WellFormedChars(text);
    ReplaceAll(body, "]]>", "]]]]><![CDATA[>");
    return body;
}

bool IsWritableDocType(std::string_view text)
{
    if (text.empty() || WellFormedChars(text) != text) return false;
    std::size_t i = 0;
    while (i < text.size() && !IsSpace(text[i]) && text[i] != '[') ++i;
    if (!IsXmlName(text.substr(0, i))) return false;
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
    return quote == 0 && !inSubset;
}

}  // namespace XMLK

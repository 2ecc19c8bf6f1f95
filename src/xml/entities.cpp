// Entity decoding and escaping for the XML library.
#include "xml/entities.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "xml/well_formed.h"

namespace XMLK {

namespace {

constexpr std::array<std::pair<std::string_view, char>, 4> kEntities{{
    {"&amp;", '&'},
    {"&quot;", '"'},
    {"&gt;", '>'},
    {"&lt;", '<'},
}};

bool IsDigitIn(char c, int base)
{
    if (c >= '0' && c <= '9') return true;
    const char lower = static_cast<char>(c | 0x20);
    return base == 16 && lower >= 'a' && lower <= 'f';
}

// The length of the character reference at the start of text ("&#65;", "&#x41;"), and whether
// the character it names may stand in XML; nullopt when text does not start with one.
struct CharacterReference {
    std::size_t length;
    bool allowed;
};

std::optional<CharacterReference> ReadCharacterReference(std::string_view text)
{
    std::size_t i = 2;  // after "&#"
    const int base = (i < text.size() && text[i] == 'x') ? 16 : 10;
    if (base == 16) ++i;
    const std::size_t firstDigit = i;
    unsigned long code = 0;
    for (; i < text.size() && IsDigitIn(text[i], base); ++i) {
        const char c = text[i];
        const unsigned digit = c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
        code = std::min(code * static_cast<unsigned long>(base) + digit, 0x110000UL);
    }
    if (i == firstDigit || i >= text.size() || text[i] != ';') return std::nullopt;
    // XML's characters: tab, line feed, carriage return, and everything from space up except
    // the surrogates and U+FFFE/U+FFFF.
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    return CharacterReference{i + 1, allowed};
}

// Without C0 controls (tab, LF and CR aside) and non-ASCII bytes, text has nothing for
// WellFormedChars to repair.
bool IsPlainAscii(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto unit = static_cast<unsigned char>(c);
        return (unit < 0x20 && c != '\t' && c != '\n' && c != '\r') || unit >= 0x80;
    });
}

}  // namespace

std::string DecodeEntities(std::string_view text)
{
    if (text.find('&') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool replaced = false;
        for (const auto& [entity, character] : kEntities) {
            if (text.substr(i, entity.size()) == entity) {
                out += character;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

void RepairForWriting(std::string& text)
{
    if (!IsPlainAscii(text)) text = WellFormedChars(text);
    for (std::size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 1)) {
        const auto reference = ReadCharacterReference(std::string_view(text).substr(at));
        if (reference && !reference->allowed) text.replace(at, reference->length, kReplacementCharacter);
    }
}

std::string DecodeText(std::string_view raw)
{
    std::string text = DecodeEntities(raw);
    RepairForWriting(text);
    return text;
}

std::string EscapeText(std::string_view raw)
{
    // Settings values are nearly all plain ASCII without references: those are escaped without
    // a repaired copy.
    const bool needsRepair = !IsPlainAscii(raw) || raw.find("&#") != std::string_view::npos;
    std::string repaired;
    if (needsRepair) {
        repaired = raw;
        RepairForWriting(repaired);
    }
    const std::string_view text = needsRepair ? std::string_view(repaired) : raw;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (const char c = text[i]) {
        case '&':
            // A character reference passes through (the repair left only allowed ones); "&#"
            // that is not a reference at all is written as text.
            if (i + 1 < text.size() && text[i + 1] == '#') {
                if (const auto reference = ReadCharacterReference(text.substr(i))) {
                    out.append(text.substr(i, reference->length));
                    i += reference->length - 1;
                    break;
                }
            }
            out += "&amp;";
            break;
        case '>': out += "&gt;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

}  // namespace XMLK

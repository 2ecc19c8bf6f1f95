// Offer parsing: fields split at each space, numbers read the way strtoll reads them.
#include "dcc/offer.h"

#include <cctype>
#include <limits>
#include <vector>

#include "engine/protocol/utf_text.h"

namespace parlix::dcc {

namespace {

constexpr std::string_view kOfferWord = "DCC TSEND";
constexpr std::size_t kOfferFields = 6;

std::string_view WithoutLeadingMarker(std::string_view ctcp)
{
    if (ctcp.starts_with('\x01')) ctcp.remove_prefix(1);
    return ctcp;
}

// "a  b" -> {"a", "", "b"}: every space ends a field, so two in a row give an empty one.
std::vector<std::string_view> SplitAtSpaces(std::string_view text)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t space = text.find(' '); space != std::string_view::npos; space = text.find(' ', start)) {
        fields.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

// " -12x" -> -12, "x" -> 0, "99999999999999999999" -> INT64_MAX: strtoll without a terminator.
std::int64_t ReadSigned64(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulated as a negative number, whose range is the larger one.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (value < (kMin + digit) / 10) saturated = true;
        if (!saturated) value = value * 10 - digit;
    }
    if (saturated) return negative ? kMin : std::numeric_limits<std::int64_t>::max();
    if (negative) return value;
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

// 3232235777 -> "192.168.1.1": the low 32 bits, most significant byte first.
std::string DottedAddress(std::int64_t number)
{
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(number));
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty()) text += '.';
        text += std::to_string((bits >> shift) & 0xFFu);
    }
    return text;
}

}  // namespace

bool IsOffer(std::string_view ctcp)
{
    return WithoutLeadingMarker(ctcp).starts_with(kOfferWord);
}

std::optional<Offer> ParseOffer(std::string_view ctcp)
{
    if (!IsOffer(ctcp)) return std::nullopt;
    const auto fields = SplitAtSpaces(WithoutLeadingMarker(ctcp));
    if (fields.size() < kOfferFields) return std::nullopt;
    Offer offer;
    offer.fileName = engine::ToUtf16(fields[2]);
    offer.address = DottedAddress(ReadSigned64(fields[3]));
    offer.port = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ReadSigned64(fields[4]))));
    offer.size = ReadSigned64(fields[5]);
    return offer;
}

}  // namespace parlix::dcc

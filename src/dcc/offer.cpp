// Offer parsing: fields split at each space, numbers read the way strtoll reads them.
#include "dcc/offer.h"

#include <cctype>
#include <limits>
#include <utility>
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

// The fields after a quoted name: " 1 2 3" -> {"1", "2", "3"}; empty when nothing follows.
std::vector<std::string_view> FieldsAfterName(std::string_view afterName)
{
    if (afterName.empty()) return {};
    return SplitAtSpaces(afterName.substr(1));
}

Offer OfferFrom(std::u16string name, std::string_view address, std::string_view port, std::string_view size)
{
    Offer offer;
    offer.fileName = std::move(name);
    offer.address = DottedAddress(ReadSigned64(address));
    offer.port = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ReadSigned64(port))));
    offer.size = ReadSigned64(size);
    return offer;
}

// "\"my file.txt\" 1 2 3" -> name my file.txt and the fields 1, 2, 3. The name ends at the
// first quote that a space (or the end) follows.
OfferReading ReadQuoted(std::string_view rest)
{
    std::size_t close = 1;
    while ((close = rest.find('"', close)) != std::string_view::npos) {
        if (close + 1 == rest.size() || rest[close + 1] == ' ') break;
        ++close;
    }
    if (close == std::string_view::npos) return {OfferVerdict::Malformed, {}};
    const auto fields = FieldsAfterName(rest.substr(close + 1));
    if (fields.size() < kOfferFields - 3) return {};
    return {OfferVerdict::Parsed, OfferFrom(engine::ToUtf16(rest.substr(1, close - 1)), fields[0], fields[1], fields[2])};
}

}  // namespace

bool IsOffer(std::string_view ctcp)
{
    return WithoutLeadingMarker(ctcp).starts_with(kOfferWord);
}

OfferReading ReadOffer(std::string_view ctcp)
{
    if (!IsOffer(ctcp)) return {};
    const std::string_view text = WithoutLeadingMarker(ctcp);
    // Field 2 starts after the second space ("DCC", "TSEND").
    const std::size_t second = text.find(' ', text.find(' ') + 1);
    if (second == std::string_view::npos) return {};
    const std::string_view rest = text.substr(second + 1);
    if (rest.starts_with('"')) return ReadQuoted(rest);
    const auto fields = SplitAtSpaces(text);
    if (fields.size() < kOfferFields) return {};
    return {OfferVerdict::Parsed, OfferFrom(engine::ToUtf16(fields[2]), fields[3], fields[4], fields[5])};
}

std::optional<Offer> ParseOffer(std::string_view ctcp)
{
    OfferReading reading = ReadOffer(ctcp);
    if (reading.verdict != OfferVerdict::Parsed) return std::nullopt;
    return std::move(reading.offer);
}

}  // namespace parlix::dcc

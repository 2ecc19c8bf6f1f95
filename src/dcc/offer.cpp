// Offer parsing: TSEND fields split at each space with numbers read the way strtoll reads them;
// SEND fields checked one by one.
#include "dcc/offer.h"

#include <arpa/inet.h>

#include <cctype>
#include <limits>
#include <utility>
#include <vector>

#include "dcc/ctcp_fields.h"
#include "engine/protocol/utf_text.h"

namespace parlix::dcc {

namespace {

constexpr std::string_view kOfferWord = "DCC TSEND";
constexpr std::string_view kSendWord = "DCC SEND ";
constexpr std::size_t kOfferFields = 6;

std::string_view WithoutLeadingMarker(std::string_view ctcp)
{
    if (ctcp.starts_with('\x01')) ctcp.remove_prefix(1);
    return ctcp;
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

// The quote that ends a quoted name at the start of rest: the first that a space (or the end)
// follows; npos when there is none.
std::size_t ClosingQuote(std::string_view rest)
{
    std::size_t close = 1;
    while ((close = rest.find('"', close)) != std::string_view::npos) {
        if (close + 1 == rest.size() || rest[close + 1] == ' ') break;
        ++close;
    }
    return close;
}

// "\"my file.txt\" 1 2 3" -> name my file.txt and the fields 1, 2, 3.
OfferReading ReadQuoted(std::string_view rest)
{
    const std::size_t close = ClosingQuote(rest);
    if (close == std::string_view::npos) return {OfferVerdict::Malformed, {}};
    const auto fields = FieldsAfterName(rest.substr(close + 1));
    if (fields.size() < kOfferFields - 3) return {};
    return {OfferVerdict::Parsed, OfferFrom(engine::ToUtf16(rest.substr(1, close - 1)), fields[0], fields[1], fields[2])};
}

// "3232235777" -> "192.168.1.1"; "2001:DB8:0::1" -> "2001:db8::1"; anything else -> none.
std::optional<std::string> SendAddress(std::string_view text)
{
    if (text.find(':') != std::string_view::npos) {
        in6_addr address{};
        char shown[INET6_ADDRSTRLEN] = {};
        if (::inet_pton(AF_INET6, std::string(text).c_str(), &address) != 1 ||
            ::inet_ntop(AF_INET6, &address, shown, sizeof shown) == nullptr) {
            return std::nullopt;
        }
        return std::string(shown);
    }
    const auto number = PlainNumber(text);
    if (!number || *number > 0xFFFFFFFFLL) return std::nullopt;
    return DottedAddress(*number);
}

// The fields of a SEND after its name: address, port, size and an optional token.
OfferReading SendFrom(std::u16string name, const std::vector<std::string_view>& fields)
{
    const OfferReading malformed{OfferVerdict::Invalid, {}};
    if (name.empty() || fields.size() < 3) return malformed;
    OfferReading reading(OfferVerdict::Parsed, {}, OfferForm::Send);
    Offer& offer = reading.offer;
    offer.fileName = std::move(name);
    const auto address = SendAddress(fields[0]);
    const auto port = PlainNumber(fields[1]);
    const auto size = PlainNumber(fields[2]);
    if (!address || !port || *port > 65535 || !size) return malformed;
    if (fields.size() > 3) {
        if (!IsToken(fields[3])) return malformed;
        reading.token = std::string(fields[3]);
    }
    // Port 0 means "connect to me instead", which only a token can pair with its answer.
    if (*port == 0 && reading.token.empty()) return malformed;
    offer.address = std::move(*address);
    offer.port = static_cast<std::int32_t>(*port);
    offer.size = *size;
    return reading;
}

// rest: what follows "DCC SEND ". "\"a b.txt\" 1 2 3\x01" -> name a b.txt, fields 1, 2, 3.
OfferReading ReadSend(std::string_view rest)
{
    if (rest.ends_with('\x01')) rest.remove_suffix(1);
    // White space a client leaves at the end is no field.
    while (rest.ends_with(' ')) rest.remove_suffix(1);
    if (rest.starts_with('"')) {
        const std::size_t close = ClosingQuote(rest);
        if (close == std::string_view::npos) return {OfferVerdict::Malformed, {}};
        return SendFrom(engine::ToUtf16(rest.substr(1, close - 1)), FieldsAfterName(rest.substr(close + 1)));
    }
    std::vector<std::string_view> fields = SplitAtSpaces(rest);
    std::u16string name = engine::ToUtf16(fields.front());
    fields.erase(fields.begin());
    return SendFrom(std::move(name), fields);
}

}  // namespace

bool IsOffer(std::string_view ctcp)
{
    const std::string_view text = WithoutLeadingMarker(ctcp);
    return text.starts_with(kOfferWord) || text.starts_with(kSendWord);
}

OfferReading ReadOffer(std::string_view ctcp)
{
    if (!IsOffer(ctcp)) return {};
    const std::string_view text = WithoutLeadingMarker(ctcp);
    if (text.starts_with(kSendWord)) return ReadSend(text.substr(kSendWord.size()));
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

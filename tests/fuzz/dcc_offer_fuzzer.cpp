// File offers: random CTCP text after "DCC TSEND" and "DCC SEND ". An offer that parses has a
// well-formed dotted (or, for SEND, IPv6) address, the name the save dialog suggests for it is a
// plain file name a file system takes, and the name the list shows has every control and
// direction character escaped. A SEND that parses has a port a connection can use (0 only with
// a token), a size that is not negative and a name; its acknowledgements count what arrived.
// A "DCC ACCEPT" or "DCC RESUME" that reads names a usable port (0 only with a token) and
// position, and the "DCC RESUME" written for any offered name is one line of visible text.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dcc/acknowledgement.h"
#include "dcc/address_class.h"
#include "dcc/offer.h"
#include "dcc/offered_name.h"
#include "dcc/resume_request.h"
#include "dcc/transfers.h"

namespace {

void Check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "parsed offer breaks a rule: %s\n", what);
    std::abort();
}

// Four numbers 0 to 255 without leading zeros, separated by dots.
bool IsDottedAddress(std::string_view text)
{
    int parts = 0;
    while (parts < 4) {
        std::size_t digits = 0;
        int value = 0;
        while (digits < text.size() && digits < 3 && text[digits] >= '0' && text[digits] <= '9') {
            value = value * 10 + (text[digits] - '0');
            ++digits;
        }
        if (digits == 0 || value > 255 || (digits > 1 && text[0] == '0')) return false;
        text.remove_prefix(digits);
        if (++parts < 4) {
            if (!text.starts_with('.')) return false;
            text.remove_prefix(1);
        }
    }
    return text.empty();
}

bool IsIpv6Address(const std::string& text)
{
    in6_addr address{};
    return ::inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

std::size_t Utf8Length(const std::u16string& text)
{
    std::size_t bytes = 0;
    for (const char16_t c : text) bytes += c < 0x80 ? 1 : (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) ? 2 : 3;
    return bytes;
}

void CheckSuggestedName(const std::u16string& offered)
{
    const std::u16string name = parlix::dcc::SuggestedSaveName(offered);
    Check(!name.empty(), "suggested name is empty");
    Check(name.front() != u'.', "suggested name starts with a dot");
    Check(name.front() != u'-', "suggested name starts with a dash");
    Check(Utf8Length(name) <= 255, "suggested name is longer than a file system takes");
    for (const char16_t c : name) {
        Check(c != u'/' && c != u'\\', "suggested name has a folder part");
        Check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F), "suggested name has a control character");
        Check(!parlix::dcc::IsBidiControl(c), "suggested name has a direction control");
    }
    for (const char16_t c : parlix::dcc::ShownFileName(offered)) {
        Check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !parlix::dcc::IsBidiControl(c), "shown name is not escaped");
    }
}

void CheckSend(const std::string& ctcp)
{
    using parlix::dcc::OfferVerdict;
    const parlix::dcc::OfferReading reading = parlix::dcc::ReadOffer(ctcp);
    Check(parlix::dcc::IsOffer(ctcp), "SEND text is not recognised as an offer");
    if (reading.verdict != OfferVerdict::Parsed) {
        Check(reading.verdict != OfferVerdict::TooShort, "a SEND is dropped without a word");
        return;
    }
    const parlix::dcc::Offer& offer = reading.offer;
    Check(reading.form == parlix::dcc::OfferForm::Send, "SEND read as another form");
    Check(IsDottedAddress(offer.address) || IsIpv6Address(offer.address), "SEND address is not an address");
    Check(offer.port >= 0 && offer.port <= 65535, "SEND port out of range");
    Check(offer.port != 0 || !reading.token.empty(), "port 0 without a token");
    Check(offer.size >= 0, "SEND size is negative");
    Check(!offer.fileName.empty(), "SEND without a name");
    Check(reading.token.size() <= 32, "token too long");
    for (const char c : reading.token) Check(c > 0x20 && c < 0x7F, "token has an invisible character");
    const auto ack = parlix::dcc::Acknowledgement(offer.size);
    const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(offer.size));
    Check(((std::uint32_t{ack[0]} << 24) | (std::uint32_t{ack[1]} << 16) | (std::uint32_t{ack[2]} << 8) | ack[3]) == low,
          "acknowledgement is not the low 32 bits of the count");
    parlix::dcc::ClassifyAddress(offer.address);
    CheckSuggestedName(offer.fileName);
}

void CheckResume(const std::string& rest, const parlix::dcc::OfferReading& reading)
{
    const std::string ctcp = "DCC ACCEPT " + rest;
    Check(parlix::dcc::IsResumeAnswer(ctcp), "ACCEPT text is not recognised");
    const std::string request = "DCC RESUME " + rest;
    Check(parlix::dcc::IsResumeRequest(request), "RESUME text is not recognised");
    for (const auto& fields : {parlix::dcc::ReadResumeAnswer(ctcp), parlix::dcc::ReadResumeRequest(request)}) {
        if (!fields) continue;
        Check(fields->port >= 0 && fields->port <= 65535, "resume port out of range");
        Check(fields->port != 0 || !fields->token.empty(), "passive resume without its token");
        Check(fields->position >= 0, "resume position is negative");
        Check(fields->token.size() <= 32, "resume token too long");
    }
    const std::string written =
        parlix::dcc::ResumeRequest(reading.offer.fileName, reading.offer.port, reading.offer.size, reading.token);
    Check(written.starts_with("DCC RESUME "), "RESUME text does not start right");
    for (const char c : written) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "RESUME has a control");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const std::string& ctcp : {"DCC TSEND" + std::string(rest), "\x01" "DCC TSEND " + std::string(rest)}) {
        const auto offer = parlix::dcc::ParseOffer(ctcp);
        Check(parlix::dcc::IsOffer(ctcp), "text is not recognised as an offer");
        if (!offer) continue;
        Check(IsDottedAddress(offer->address), "address is not dotted IPv4 text");
        parlix::dcc::ClassifyAddress(offer->address);
        CheckSuggestedName(offer->fileName);
    }
    CheckSend("DCC SEND " + std::string(rest));
    CheckResume(std::string(rest), parlix::dcc::ReadOffer("DCC SEND " + std::string(rest)));
    CheckSend("\x01" "DCC SEND " + std::string(rest));
    // Raw bytes: whatever parses must be recognised as an offer first.
    if (parlix::dcc::ParseOffer(rest)) Check(parlix::dcc::IsOffer(rest), "parsed without being an offer");
    return 0;
}

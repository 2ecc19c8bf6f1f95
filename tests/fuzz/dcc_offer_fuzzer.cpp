// File offers: random CTCP text after "DCC TSEND". An offer that parses has a well-formed dotted
// address, the name the save dialog suggests for it is a plain file name, and the name the list
// shows has every control and direction character escaped.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dcc/address_class.h"
#include "dcc/offer.h"
#include "dcc/offered_name.h"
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

void CheckSuggestedName(const std::u16string& offered)
{
    const std::u16string name = parlix::dcc::SuggestedSaveName(offered);
    Check(!name.empty(), "suggested name is empty");
    Check(name.front() != u'.', "suggested name starts with a dot");
    for (const char16_t c : name) {
        Check(c != u'/' && c != u'\\', "suggested name has a folder part");
        Check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F), "suggested name has a control character");
        Check(!parlix::dcc::IsBidiControl(c), "suggested name has a direction control");
    }
    for (const char16_t c : parlix::dcc::ShownFileName(offered)) {
        Check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !parlix::dcc::IsBidiControl(c), "shown name is not escaped");
    }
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
    // Raw bytes: whatever parses must be recognised as an offer first.
    if (parlix::dcc::ParseOffer(rest)) Check(parlix::dcc::IsOffer(rest), "parsed without being an offer");
    return 0;
}

// Recognising and parsing a "DCC TSEND" file offer from its CTCP text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlix::dcc {

// What a peer announced: where to connect and what it will send.
struct Offer {
    std::u16string fileName;
    std::string address;  // dotted IPv4 text, "192.168.1.1"
    std::int32_t port = 0;
    std::int64_t size = 0;
};

// ctcp is the CTCP text as UTF-8, starting with or without its leading U+0001 (a closing
// U+0001 may still be attached). An offer begins with exactly "DCC TSEND" (case-sensitive).
bool IsOffer(std::string_view ctcp);

// "DCC TSEND report.pdf 3232235777 995 100\x01" -> {u"report.pdf", "192.168.1.1", 995, 100}.
// Fields are split at every space; fewer than six fields give nothing. Numbers read like
// strtoll (leading white space, sign, digits up to the first other character, none -> 0,
// saturating); the address keeps its low 32 bits, the port its low 32 bits.
std::optional<Offer> ParseOffer(std::string_view ctcp);

}  // namespace parlix::dcc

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

// How an offer's text reads.
enum class OfferVerdict {
    Parsed,     // the offer is in OfferReading::offer
    TooShort,   // fewer than six fields (or not an offer at all): ignored without a word
    Malformed,  // its quoted file name is never closed: dropped, and the user is told
};

struct OfferReading {
    OfferVerdict verdict = OfferVerdict::TooShort;
    Offer offer;
};

// ctcp is the CTCP text as UTF-8, starting with or without its leading U+0001 (a closing
// U+0001 may still be attached). An offer begins with exactly "DCC TSEND" (case-sensitive).
bool IsOffer(std::string_view ctcp);

// "DCC TSEND report.pdf 3232235777 995 100\x01" -> {u"report.pdf", "192.168.1.1", 995, 100}.
// Fields are split at every space; fewer than six fields give TooShort. Numbers read like
// strtoll (leading white space, sign, digits up to the first other character, none -> 0,
// saturating); the address keeps its low 32 bits, the port its low 32 bits.
// A name that starts with a quote runs to the quote that ends a field, and the quotes are not
// part of it: "DCC TSEND \"my file.txt\" 1 2 3" names my file.txt. Such a name that is never
// closed ("DCC TSEND \" 1 2 3", "DCC TSEND \"my file.txt 1 2 3") is Malformed: read by spaces
// it would take its address from a piece of the name.
OfferReading ReadOffer(std::string_view ctcp);

// The offer when ReadOffer parses it, else nothing.
std::optional<Offer> ParseOffer(std::string_view ctcp);

}  // namespace parlix::dcc

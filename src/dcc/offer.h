// Recognising and parsing a file offer ("DCC TSEND" and "DCC SEND") from its CTCP text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace parlix::dcc {

// Which request made the offer: TSEND is received without a word back; SEND wants the count
// of bytes received acknowledged after every read.
enum class OfferForm { TSend, Send };

// What a peer announced: where to connect and what it will send.
struct Offer {
    std::u16string fileName;
    std::string address;  // dotted IPv4 text "192.168.1.1", or IPv6 text "2001:db8::1"
    std::int32_t port = 0;
    std::int64_t size = 0;
};

// How an offer's text reads.
enum class OfferVerdict {
    Parsed,     // the offer is in OfferReading::offer
    TooShort,   // fewer than six fields (or not an offer at all): ignored without a word
    Malformed,  // its quoted file name is never closed: dropped, and the user is told
    Invalid,    // a SEND with an empty name or a field out of its range: dropped, the user is told
};

struct OfferReading {
    OfferReading() = default;
    OfferReading(OfferVerdict v, Offer o = {}, OfferForm f = OfferForm::TSend)
        : verdict(v), offer(std::move(o)), form(f)
    {
    }

    OfferVerdict verdict = OfferVerdict::TooShort;
    Offer offer;
    OfferForm form = OfferForm::TSend;
    // SEND with port 0: the peer cannot be reached and asks to be connected to ("passive"); the
    // token ties our answer to its offer. Empty for every other offer.
    std::string token;

    bool Passive() const { return form == OfferForm::Send && offer.port == 0 && !token.empty(); }
};

// ctcp is the CTCP text as UTF-8, starting with or without its leading U+0001 (a closing
// U+0001 may still be attached). An offer begins with exactly "DCC TSEND" or "DCC SEND "
// (case-sensitive).
bool IsOffer(std::string_view ctcp);

// "DCC TSEND report.pdf 3232235777 995 100\x01" -> {u"report.pdf", "192.168.1.1", 995, 100}.
// Fields are split at every space; fewer than six fields give TooShort. Numbers read like
// strtoll (leading white space, sign, digits up to the first other character, none -> 0,
// saturating); the address keeps its low 32 bits, the port its low 32 bits.
// A name that starts with a quote runs to the quote that ends a field, and the quotes are not
// part of it: "DCC TSEND \"my file.txt\" 1 2 3" names my file.txt. Such a name that is never
// closed ("DCC TSEND \" 1 2 3", "DCC TSEND \"my file.txt 1 2 3") is Malformed: read by spaces
// it would take its address from a piece of the name.
//
// "DCC SEND" is what every other client sends, and it is read strictly, since the receiver
// answers it and a wrong field would send acknowledgements to some other place:
// "DCC SEND \"my file.txt\" 3232235777 995 5000000000 7\x01" -> {u"my file.txt", "192.168.1.1",
// 995, 5000000000}, form Send, token "7". The address is a decimal 32-bit number or IPv6 text (kept in its
// canonical form), the port 1 to 65535 (0 only with a token: a passive offer), the size plain
// digits that fit 63 bits (0 is an empty file); a token, when given, is 1 to 32 visible
// characters. Anything else, and an empty name, is Invalid (an unclosed quote Malformed); fields after the token are ignored.
OfferReading ReadOffer(std::string_view ctcp);

// The offer when ReadOffer parses it, else nothing.
std::optional<Offer> ParseOffer(std::string_view ctcp);

}  // namespace parlix::dcc

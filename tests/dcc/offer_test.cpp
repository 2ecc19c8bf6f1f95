// Offer recognition and parsing: fields, numbers, the address text.
#include "dcc/offer.h"

#include <gtest/gtest.h>

#include <limits>

namespace parlix::dcc {
namespace {

// Checks how the text of a DCC offer is recognised and split into name, address, port and size,
// with tables of cases run through ReadOffer, ParseOffer and IsOffer. TSEND is read leniently: odd
// numbers become 0, wrap or stop at the limits, and an offer is refused for missing fields or a
// bad quote. SEND is read strictly, and similar oddities make it Invalid. The row names go into
// SCOPED_TRACE, so a failure tells its row. Rows share no state and can be added or moved freely
// within their table.
struct ParseCase {
    const char* name;
    std::string_view ctcp;
    // Empty when ParseOffer has to refuse the text; the fields are then not compared.
    std::optional<Offer> expected;
};

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();

const ParseCase kParseCases[] = {
    {"report_from_bob", "DCC TSEND report.pdf 3232235777 995 100\x01", Offer{u"report.pdf", "192.168.1.1", 995, 100}},
    {"leading_marker_kept", "\x01" "DCC TSEND report.pdf 3232235777 995 100\x01",
     Offer{u"report.pdf", "192.168.1.1", 995, 100}},
    {"five_fields", "DCC TSEND a b 1", std::nullopt},
    {"five_fields_with_closing_marker", "DCC TSEND a b 1\x01", std::nullopt},
    {"lower_case", "dcc tsend report.pdf 3232235777 995 100", std::nullopt},
    {"other_dcc_request", "DCC CHAT chat 3232235777 995", std::nullopt},
    // The name ends at the space; the address is read from "file.txt", the rest shifts along.
    {"name_with_space", "DCC TSEND my file.txt 3232235777 995 100", Offer{u"my", "0.0.0.0", -1062731519, 995}},
    {"double_space_gives_empty_name", "DCC TSEND  3232235777 995 100", Offer{u"", "192.168.1.1", 995, 100}},
    {"double_space_inside", "DCC TSEND a 3232235777  995 100", Offer{u"a", "192.168.1.1", 0, 995}},
    {"extra_fields_ignored", "DCC TSEND a 3232235777 995 100 7 8", Offer{u"a", "192.168.1.1", 995, 100}},
    {"utf8_name", "DCC TSEND r\xC3\xA9sum\xC3\xA9.pdf 1 2 3", Offer{u"r\u00e9sum\u00e9.pdf", "0.0.0.1", 2, 3}},
    {"name_kept_unchanged", "DCC TSEND ../../.bashrc 1 2 3", Offer{u"../../.bashrc", "0.0.0.1", 2, 3}},
    {"not_numbers", "DCC TSEND a x y z", Offer{u"a", "0.0.0.0", 0, 0}},
    {"digits_up_to_other_char", "DCC TSEND a 3232235777x 995abc 12k", Offer{u"a", "192.168.1.1", 995, 12}},
    {"address_low_32_bits", "DCC TSEND a 7527203073 1 1", Offer{u"a", "192.168.1.1", 1, 1}},
    {"signs", "DCC TSEND a -1 +80 -5", Offer{u"a", "255.255.255.255", 80, -5}},
    {"leading_white_space", "DCC TSEND a \t1 \v2 \n3", Offer{u"a", "0.0.0.1", 2, 3}},
    {"sign_without_digits", "DCC TSEND a - + -x", Offer{u"a", "0.0.0.0", 0, 0}},
    {"port_low_32_bits", "DCC TSEND a 1 4294967297 1", Offer{u"a", "0.0.0.1", 1, 1}},
    {"saturates_high", "DCC TSEND a 99999999999999999999 1 99999999999999999999",
     Offer{u"a", "255.255.255.255", 1, kMax}},
    {"saturates_low", "DCC TSEND a -99999999999999999999 1 -99999999999999999999",
     Offer{u"a", "0.0.0.0", 1, std::numeric_limits<std::int64_t>::min()}},
    {"largest_exact", "DCC TSEND a 1 1 9223372036854775807", Offer{u"a", "0.0.0.1", 1, kMax}},
    {"smallest_exact", "DCC TSEND a 1 1 -9223372036854775808",
     Offer{u"a", "0.0.0.1", 1, std::numeric_limits<std::int64_t>::min()}},
};

// Names in quotes: peers quote a name with spaces. A quote that never closes would make the
// fields after it shift into the wrong places, so such an offer is malformed, not parsed.
struct QuotedCase {
    const char* name;
    std::string_view ctcp;
    OfferVerdict verdict;
    Offer expected;  // when Parsed
};

// A quoted name ends at a quote that is followed by a blank. So "a"b c" gives a"b c, while "a"b 1
// 2 3 has no such quote and is Malformed. An opening quote cannot close itself, and a quote in the
// middle of an unquoted name is an ordinary character. TooShort means that the quoting was fine
// but fields are missing.
const QuotedCase kQuotedCases[] = {
    {"quoted_name_with_spaces", "DCC TSEND \"my file.txt\" 3232235777 995 100\x01", OfferVerdict::Parsed,
     Offer{u"my file.txt", "192.168.1.1", 995, 100}},
    {"quoted_plain_name", "DCC TSEND \"a.txt\" 1 2 3", OfferVerdict::Parsed, Offer{u"a.txt", "0.0.0.1", 2, 3}},
    {"empty_quoted_name", "DCC TSEND \"\" 1 2 3", OfferVerdict::Parsed, Offer{u"", "0.0.0.1", 2, 3}},
    {"inner_quote_kept", "DCC TSEND \"a\"b c\" 1 2 3", OfferVerdict::Parsed, Offer{u"a\"b c", "0.0.0.1", 2, 3}},
    {"quote_inside_an_unquoted_name", "DCC TSEND it\"s 1 2 3", OfferVerdict::Parsed, Offer{u"it\"s", "0.0.0.1", 2, 3}},
    {"lone_quote", "DCC TSEND \" 1 2 3", OfferVerdict::Malformed, {}},
    {"quoted_name_never_closed", "DCC TSEND \"my file.txt 3232235777 995 100\x01", OfferVerdict::Malformed, {}},
    {"closing_quote_not_at_a_field_end", "DCC TSEND \"a\"b 1 2 3", OfferVerdict::Malformed, {}},
    {"only_a_quote", "DCC TSEND \"", OfferVerdict::Malformed, {}},
    {"quoted_name_too_few_fields", "DCC TSEND \"a b\" 1 2", OfferVerdict::TooShort, {}},
    {"unquoted_too_few_fields", "DCC TSEND a 1 2", OfferVerdict::TooShort, {}},
};

TEST(ReadOffer, QuotedNames)
{
    for (const auto& c : kQuotedCases) {
        SCOPED_TRACE(c.name);
        const OfferReading reading = ReadOffer(c.ctcp);
        EXPECT_EQ(reading.verdict, c.verdict);
        // ParseOffer folds the verdicts into one question: it gives an offer exactly when
        // ReadOffer says Parsed, so TooShort and Malformed look the same to its callers.
        EXPECT_EQ(ParseOffer(c.ctcp).has_value(), c.verdict == OfferVerdict::Parsed);
        if (c.verdict != OfferVerdict::Parsed) continue;
        EXPECT_EQ(reading.offer.fileName, c.expected.fileName);
        EXPECT_EQ(reading.offer.address, c.expected.address);
        EXPECT_EQ(reading.offer.port, c.expected.port);
        EXPECT_EQ(reading.offer.size, c.expected.size);
    }
}

TEST(ParseOffer, Table)
{
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.name);
        const auto offer = ParseOffer(c.ctcp);
        // Must be fatal: past this line both optionals are full or both are empty, and the single
        // check of offer below covers reading c.expected too.
        ASSERT_EQ(offer.has_value(), c.expected.has_value());
        if (!offer) continue;
        EXPECT_EQ(offer->fileName, c.expected->fileName);
        EXPECT_EQ(offer->address, c.expected->address);
        EXPECT_EQ(offer->port, c.expected->port);
        EXPECT_EQ(offer->size, c.expected->size);
    }
}

// "DCC SEND", the form every other client sends: read strictly, since the receiver answers it.
struct SendCase {
    const char* name;
    std::string_view ctcp;
    OfferVerdict verdict;
    Offer expected;  // when Parsed
    // Empty when the offer carries no token.
    std::string_view token;
};

constexpr auto kParsed = OfferVerdict::Parsed;
constexpr auto kInvalid = OfferVerdict::Invalid;

// A port is 1 to 65535, or 0 when a token follows. A size is digits alone and must fit 64 bits, so
// 12k, which TSEND reads as 12, is Invalid here. An address is a decimal number up to 4294967295
// or an IPv6 text, which comes back in its short lower-case form; dotted IPv4 is refused. In "1  2
// 3" the second blank makes the port an empty field, which is refused rather than skipped. The
// token refused for its length has 33 characters.
const SendCase kSendCases[] = {
    {"plain", "DCC SEND report.pdf 3232235777 995 100\x01", kParsed, {u"report.pdf", "192.168.1.1", 995, 100}, ""},
    {"leading_marker", "\x01" "DCC SEND a 2130706433 1 2\x01", kParsed, {u"a", "127.0.0.1", 1, 2}, ""},
    {"quoted_name_with_blanks", "DCC SEND \"my holiday photo.jpg\" 3232235777 995 100\x01", kParsed,
     {u"my holiday photo.jpg", "192.168.1.1", 995, 100}, ""},
    {"trailing_blank", "DCC SEND a 1 2 3 \x01", kParsed, {u"a", "0.0.0.1", 2, 3}, ""},
    {"ipv6", "DCC SEND a 2001:db8::7 5000 12\x01", kParsed, {u"a", "2001:db8::7", 5000, 12}, ""},
    {"ipv6_made_canonical", "DCC SEND a 2001:DB8:0:0::7 5000 12", kParsed, {u"a", "2001:db8::7", 5000, 12}, ""},
    {"ipv6_loopback", "DCC SEND a ::1 5000 12", kParsed, {u"a", "::1", 5000, 12}, ""},
    {"largest_address", "DCC SEND a 4294967295 1 1", kParsed, {u"a", "255.255.255.255", 1, 1}, ""},
    {"size_over_4_gib", "DCC SEND big.iso 3232235777 995 5000000000", kParsed,
     {u"big.iso", "192.168.1.1", 995, 5000000000}, ""},
    {"largest_size", "DCC SEND a 1 1 9223372036854775807", kParsed, {u"a", "0.0.0.1", 1, kMax}, ""},
    {"size_0_is_an_empty_file", "DCC SEND empty 1 1 0", kParsed, {u"empty", "0.0.0.1", 1, 0}, ""},
    {"with_token", "DCC SEND a 2130706433 5000 12 77\x01", kParsed, {u"a", "127.0.0.1", 5000, 12}, "77"},
    {"passive_port_0_with_token", "DCC SEND a 2130706433 0 12 77\x01", kParsed, {u"a", "127.0.0.1", 0, 12}, "77"},
    {"fields_after_the_token_ignored", "DCC SEND a 1 2 3 4 extra", kParsed, {u"a", "0.0.0.1", 2, 3}, "4"},
    {"name_with_folders_kept_as_offered", "DCC SEND ../../.bashrc 1 2 3", kParsed, {u"../../.bashrc", "0.0.0.1", 2, 3}, ""},
    {"largest_port", "DCC SEND a 1 65535 3", kParsed, {u"a", "0.0.0.1", 65535, 3}, ""},
    // Broken forms: dropped and told, never read into the wrong place.
    {"port_0_without_token", "DCC SEND a 2130706433 0 12", kInvalid, {}, ""},
    {"port_70000", "DCC SEND a 2130706433 70000 12", kInvalid, {}, ""},
    {"negative_size", "DCC SEND a 2130706433 5000 -5", kInvalid, {}, ""},
    {"size_20_digits", "DCC SEND a 2130706433 5000 99999999999999999999", kInvalid, {}, ""},
    {"size_with_letters", "DCC SEND a 2130706433 5000 12k", kInvalid, {}, ""},
    {"size_with_sign", "DCC SEND a 2130706433 5000 +12", kInvalid, {}, ""},
    {"no_size", "DCC SEND a 2130706433 5000", kInvalid, {}, ""},
    {"only_a_name", "DCC SEND a", kInvalid, {}, ""},
    {"address_past_32_bits", "DCC SEND a 4294967296 5000 12", kInvalid, {}, ""},
    {"address_not_a_number", "DCC SEND a host.example 5000 12", kInvalid, {}, ""},
    {"dotted_address", "DCC SEND a 127.0.0.1 5000 12", kInvalid, {}, ""},
    {"broken_ipv6", "DCC SEND a 2001:::1 5000 12", kInvalid, {}, ""},
    {"double_blank_shifts_nothing", "DCC SEND a 1  2 3", kInvalid, {}, ""},
    {"empty_quoted_name", "DCC SEND \"\" 1 2 3", kInvalid, {}, ""},
    {"token_with_a_control", "DCC SEND a 1 0 3 7\x02", kInvalid, {}, ""},
    {"token_too_long", "DCC SEND a 1 0 3 123456789012345678901234567890123", kInvalid, {}, ""},
    {"quote_never_closed", "DCC SEND \"a b 1 2 3", OfferVerdict::Malformed, {}, ""},
};

TEST(ReadOffer, SendForms)
{
    for (const auto& c : kSendCases) {
        SCOPED_TRACE(c.name);
        const OfferReading reading = ReadOffer(c.ctcp);
        // Fatal, so a wrong verdict ends the whole test here and later rows do not run.
        ASSERT_EQ(reading.verdict, c.verdict);
        if (c.verdict != kParsed) continue;
        EXPECT_EQ(reading.form, OfferForm::Send);
        EXPECT_EQ(reading.offer.fileName, c.expected.fileName);
        EXPECT_EQ(reading.offer.address, c.expected.address);
        EXPECT_EQ(reading.offer.port, c.expected.port);
        EXPECT_EQ(reading.offer.size, c.expected.size);
        EXPECT_EQ(reading.token, c.token);
        // Port 0 gets as far as this line only with a token, so the port alone tells a passive
        // offer. A token beside a real port, as in "with_token", does not make it passive.
        EXPECT_EQ(reading.Passive(), c.expected.port == 0);
    }
}

TEST(ReadOffer, TSendKeepsItsOwnReading)
{
    // Port 0 followed by a fifth value would be a passive offer in the SEND form. In the TSEND
    // form the 7 is an ignored extra field, the offer is not passive, and the size -5 is kept as
    // it was sent.
    const OfferReading reading = ReadOffer("DCC TSEND a 1 0 -5 7");
    EXPECT_EQ(reading.verdict, kParsed);
    EXPECT_EQ(reading.form, OfferForm::TSend);
    EXPECT_EQ(reading.offer.size, -5);
    EXPECT_TRUE(reading.token.empty());
    EXPECT_FALSE(reading.Passive());
}

TEST(IsOffer, NeedsExactlyTheUpperCaseWords)
{
    // The request words are enough: missing fields are left for ReadOffer to judge.
    EXPECT_TRUE(IsOffer("DCC TSEND x"));
    // The literal is split because a hex escape takes in all hex digits that follow, and D and C
    // are such digits.
    EXPECT_TRUE(IsOffer("\x01" "DCC TSEND"));
    EXPECT_FALSE(IsOffer("dcc tsend x"));
    EXPECT_FALSE(IsOffer("DCC TSEN"));
    // One \x01 may stand before the words, a blank may not.
    EXPECT_FALSE(IsOffer(" DCC TSEND x"));
    EXPECT_TRUE(IsOffer("DCC SEND x"));
    // The word has to end after SEND; a longer word that starts with it is another request.
    EXPECT_FALSE(IsOffer("DCC SENDX x"));
    EXPECT_FALSE(IsOffer("dcc send x"));
}

}  // namespace
}  // namespace parlix::dcc

// Offer recognition and parsing: fields, numbers, the address text.
#include "dcc/offer.h"

#include <gtest/gtest.h>

#include <limits>

namespace parlix::dcc {
namespace {

struct ParseCase {
    const char* name;
    std::string_view ctcp;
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
    {"other_dcc_request", "DCC SEND report.pdf 3232235777 995 100", std::nullopt},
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
        ASSERT_EQ(offer.has_value(), c.expected.has_value());
        if (!offer) continue;
        EXPECT_EQ(offer->fileName, c.expected->fileName);
        EXPECT_EQ(offer->address, c.expected->address);
        EXPECT_EQ(offer->port, c.expected->port);
        EXPECT_EQ(offer->size, c.expected->size);
    }
}

TEST(IsOffer, NeedsExactlyTheUpperCaseWords)
{
    EXPECT_TRUE(IsOffer("DCC TSEND x"));
    EXPECT_TRUE(IsOffer("\x01" "DCC TSEND"));
    EXPECT_FALSE(IsOffer("dcc tsend x"));
    EXPECT_FALSE(IsOffer("DCC TSEN"));
    EXPECT_FALSE(IsOffer(" DCC TSEND x"));
}

}  // namespace
}  // namespace parlix::dcc

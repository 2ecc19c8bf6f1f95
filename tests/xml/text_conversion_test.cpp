// UTF-8/UTF-16 conversion, with U+FFFD for every ill-formed piece and nothing truncated.
#include <gtest/gtest.h>

#include <string>

#include "xml/entities.h"
#include "xml/text_conversion.h"

namespace {

// Checks the XMLK text helpers with two tables of cases and a few direct tests. Each table row
// becomes one test, named after the row, so names must be unique within a table and valid as
// GoogleTest names. The direct tests cover the way back to UTF-8, raw UTF-16 bytes and escaping.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// GoogleTest finds this overload by argument type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class ToUtf16Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ToUtf16Test, Converts) { EXPECT_EQ(XMLK::ToUtf16(GetParam().utf8), GetParam().utf16); }

// A cut-off but valid beginning gives one U+FFFD, so E2 9C yields one. Bytes that cannot begin a
// valid sequence are replaced singly: A0 may not follow ED, so ED A0 80 yields three.
const Utf8Case kUtf8Cases[] = {
    {"Ascii", "abc", u"abc"},
    {"TwoThreeFourBytes", "\xC3\xBC\xE2\x9C\x93\xF0\x9F\x98\x80", u"\u00FC\u2713\U0001F600"},
    {"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"LoneContinuation", "a\x80z", u"a\uFFFDz"},
    {"TruncatedAtEnd", "a\xE2\x9C", u"a\uFFFD"},
    {"TruncatedThenAscii", "\xE2\x9Cz", u"\uFFFDz"},
    {"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"AboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"InvalidLead", "\xFFx", u"\uFFFDx"},
};

INSTANTIATE_TEST_SUITE_P(Xml, ToUtf16Test, ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToUtf8, EncodesPairsAndReplacesLoneSurrogates)
{
    EXPECT_EQ(XMLK::ToUtf8(u"\u00FC\u2713\U0001F600"), "\xC3\xBC\xE2\x9C\x93\xF0\x9F\x98\x80");
    // The expected literal is split because a hex escape would otherwise take the following b as
    // another digit.
    EXPECT_EQ(XMLK::ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}),
              "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    const std::u16string longText(100000, u'\u2713');
    EXPECT_EQ(XMLK::ToUtf16(XMLK::ToUtf8(longText)), longText);
}

TEST(Utf16Bytes, OddTrailingByteBecomesReplacement)
{
    // The flag selects big-endian. Here 61 00 is an "a" and the leftover 62 becomes U+FFFD; the
    // explicit length keeps the NUL in the string.
    EXPECT_EQ(XMLK::Utf16BytesToUtf8(std::string("a\0b", 3), false), "a\xEF\xBF\xBD");
    EXPECT_EQ(XMLK::Utf16BytesToUtf8(std::string("\0a", 2), true), "a");
}

struct EntityCase {
    const char* name;
    std::string raw;
    std::string decoded;
};

void PrintTo(const EntityCase& c, std::ostream* os) { *os << c.name; }

class DecodeTest : public ::testing::TestWithParam<EntityCase> {};

TEST_P(DecodeTest, Decodes) { EXPECT_EQ(XMLK::DecodeEntities(GetParam().raw), GetParam().decoded); }

// Decoded output is not scanned again: "&amp;lt;" becomes "&lt;" and not "<".
const EntityCase kEntityCases[] = {
    {"NoAmpersand", "plain <text>", "plain <text>"},
    {"FourEntities", "&amp;&quot;&gt;&lt;", "&\"><"},
    {"OnePassLeftToRight", "&amp;lt;&amp;amp;", "&lt;&amp;"},
    {"UnknownKept", "&apos;&#65;&#x41;&nbsp;&", "&apos;&#65;&#x41;&nbsp;&"},
    {"CaseMatters", "&AMP;&Lt;", "&AMP;&Lt;"},
    {"CutShort", "&am", "&am"},
};

INSTANTIATE_TEST_SUITE_P(Xml, DecodeTest, ::testing::ValuesIn(kEntityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Escape, KeepsNumericReferencesAndApostrophe)
{
    // The ampersand of "&#38;" stays because it begins a numeric reference, while the one in "a&b"
    // is escaped.
    EXPECT_EQ(XMLK::EscapeText("a&b&#38;<>\"'"), "a&amp;b&#38;&lt;&gt;&quot;'");
    EXPECT_EQ(XMLK::EscapeText("&"), "&amp;");
}

}  // namespace

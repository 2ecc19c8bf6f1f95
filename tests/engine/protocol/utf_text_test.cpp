// UTF-8 <-> UTF-16 conversion: ASCII runs, multi-byte and four-byte characters, and malformed
// input becoming U+FFFD without losing what follows.
#include <gtest/gtest.h>

#include <string>

#include "engine/protocol/utf_text.h"

namespace parlix::engine {
namespace {

// Converts sample texts between UTF-8 and UTF-16 and checks that IsValidUtf8 agrees with what the
// conversion had to replace. Malformed input never stops a conversion: U+FFFD takes its place and
// the text after it is kept. The append forms must give the same result behind text that is
// already there. The last test moves single characters through ASCII texts of several lengths to
// reach the seams between converted blocks.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    bool valid;
};

class Utf8ToUtf16Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Test, ConvertsAndReplacesMalformedBytes)
{
    const Utf8Case& c = GetParam();
    EXPECT_EQ(ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(IsValidUtf8(c.utf8), c.valid);
    // Only valid text can be converted back: a replaced byte would return as ef bf bd, not as
    // itself.
    if (c.valid) {
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
    }
    std::u16string appended = u"x";
    AppendUtf16(appended, c.utf8);
    EXPECT_EQ(appended, u"x" + c.utf16);
}

// Every malformed byte gets its own U+FFFD, so the overlong c0 80 gives two, the encoded surrogate
// ed a0 80 three and f5 80 80 80 four. Literals are split where the next letter would be read as
// part of a hex escape, as with the b after \x80.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToUtf16Test,
    testing::Values(
        Utf8Case{"Empty", "", u"", true},
        Utf8Case{"LongAscii", "PRIVMSG #channel :hello there, everyone", u"PRIVMSG #channel :hello there, everyone", true},
        Utf8Case{"AccentsBetweenAsciiRuns", "abcdefgh\xc3\xa9ijklmnop\xe2\x86\x92q", u"abcdefgh\u00e9ijklmnop\u2192q", true},
        Utf8Case{"FourByteCharacter", "smile \xf0\x9f\x98\x80!", u"smile \U0001F600!", true},
        Utf8Case{"OverlongNul", "a\xc0\x80" "b", u"a\uFFFD\uFFFDb", false},
        Utf8Case{"EncodedSurrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD", false},
        Utf8Case{"CutShortAtEnd", "abcdefghij\xe2\x82", u"abcdefghij\uFFFD\uFFFD", false},
        Utf8Case{"BeyondUnicode", "\xf5\x80\x80\x80z", u"\uFFFD\uFFFD\uFFFD\uFFFDz", false},
        Utf8Case{"StrayContinuationInAsciiRun", "abcdefg\x80hijklmno", u"abcdefg\uFFFDhijklmno", false}),
    [](const auto& info) { return info.param.name; });

TEST(Utf16ToUtf8Test, LoneSurrogatesBecomeReplacementCharacters)
{
    const std::u16string text = std::u16string(u"abcd") + char16_t(0xD800) + u"efgh" + char16_t(0xDC00);
    EXPECT_EQ(ToUtf8(text), "abcd\xef\xbf\xbd" "efgh\xef\xbf\xbd");
    std::string appended = "x";
    AppendUtf8(appended, u"\u00e9");
    EXPECT_EQ(appended, "x\xc3\xa9");
}

// ASCII is converted in blocks of sixteen characters: a character of each length placed at every
// position of texts around the block sizes must come out in its place, in both directions.
TEST(UtfBlockTest, OtherCharactersAtEveryPositionAroundTheBlocks)
{
    struct Other {
        const char* name;
        std::string utf8;
        std::u16string utf16;
        bool valid;
    };
    // 0x7f is the last byte with a clear top bit and 0x80 the first with it set, so the two sit on
    // either side of the ASCII test.
    const Other others[] = {{"TwoBytes", "\xc3\xa9", u"\u00e9", true},
                            {"ThreeBytes", "\xe2\x82\xac", u"\u20ac", true},
                            {"FourBytes", "\xf0\x9f\x98\x80", u"\U0001F600", true},
                            {"HighestAscii", "\x7f", u"\x7f", true},
                            {"StrayContinuation", "\x80", u"\uFFFD", false}};
    for (const Other& other : others) {
        // The lengths lie just below, at and just above one block, at two blocks, and at two
        // blocks with a remainder of 8.
        for (std::size_t length : {15u, 16u, 17u, 32u, 40u}) {
            // The <= also puts the character behind the last letter.
            for (std::size_t at = 0; at <= length; ++at) {
                std::string utf8;
                for (std::size_t i = 0; i < length; ++i) utf8 += static_cast<char>('a' + i % 26);
                // Copying bytes to UTF-16 units works only while the text is pure ASCII, so the
                // other character is inserted afterwards. Until then both texts have the same
                // length, and "at" means the same place in each.
                std::u16string utf16(utf8.begin(), utf8.end());
                utf8.insert(at, other.utf8);
                utf16.insert(at, other.utf16);
                EXPECT_EQ(ToUtf16(utf8), utf16) << other.name << " at " << at << " of " << length;
                EXPECT_EQ(IsValidUtf8(utf8), other.valid) << other.name << " at " << at << " of " << length;
                if (other.valid) {
                    EXPECT_EQ(ToUtf8(utf16), utf8) << other.name << " at " << at << " of " << length;
                }
            }
        }
    }
}

}  // namespace
}  // namespace parlix::engine

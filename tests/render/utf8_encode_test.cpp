// Encoding UTF-16 run text as UTF-8 for the exported log.
#include "render/utf8_encode.h"

#include <gtest/gtest.h>

#include <string>

namespace parlix::render {
namespace {

// Encodes UTF-16 text with AppendUtf16AsUtf8 and compares the bytes added behind an existing
// prefix, which must stay untouched.
struct EncodeCase {
    const char* name;
    std::u16string text;
    std::string bytes;
};

TEST(AppendUtf16AsUtf8, EncodesEveryPlaneAndReplacesLoneSurrogates)
{
    // U+1F600 is the pair D83D DE00 and becomes four bytes. Half a pair becomes U+FFFD, the bytes
    // EF BF BD, and the "x" after it is kept.
    const EncodeCase cases[] = {
        {"ascii", u"abc", "abc"},
        {"two_byte", u"\u00E9", "\xC3\xA9"},
        {"three_byte", u"\u20AC", "\xE2\x82\xAC"},
        {"surrogate_pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone_high_surrogate", std::u16string{char16_t(0xD83D), u'x'}, "\xEF\xBF\xBDx"},
        {"lone_low_surrogate", std::u16string{char16_t(0xDE00)}, "\xEF\xBF\xBD"},
        {"nul_kept", std::u16string(1, u'\0'), std::string(1, '\0')},
    };
    for (const EncodeCase& c : cases) {
        std::string out = "prefix:";
        AppendUtf16AsUtf8(c.text, out);
        EXPECT_EQ(out, "prefix:" + c.bytes) << c.name;
    }
}

}  // namespace
}  // namespace parlix::render

// What a save writes for documents that XML could not hold as they are: every written file is
// well-formed, whatever was read or set.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "xml/xml_document.h"

namespace {

// Checks what XML::Serialize writes after input that XML forbids in some way. A table pairs the
// text read with the exact text written; other tests set sections by code, parse saved output
// again, and send random bytes through the same cycle. Two rules stand behind them: the output
// holds only characters that XML 1.0 allows, and parsing and saving it again gives the same bytes.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n";
// U+FFFD in UTF-8. Constants in one file are initialized in order of definition, so this and
// kDeclaration must stay above the table built from them.
const std::string kReplacement = "\xEF\xBF\xBD";

struct WrittenCase {
    const char* name;
    std::string read;     // the file's text
    std::string written;  // what a save writes
};

void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.name; }

class WellFormedTest : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WellFormedTest, WritesWhatXmlCanRead)
{
    XMLK::XML doc;
    // The result is not checked: the table includes malformed input, and a save of whatever was
    // kept must be well-formed all the same.
    doc.Parse(GetParam().read);
    EXPECT_EQ(doc.Serialize(), GetParam().written);
}

// Bad characters in values and text become U+FFFD, while attributes with unusable names are left
// out. A cut sequence is replaced as a whole: \xE2\x82 without its third byte gives one U+FFFD.
// &#56320; is 0xDC00, a surrogate like &#xD800;, and \x7F stays because XML 1.0 allows it. The
// zero byte row passes its length, 12, as the text would otherwise end at the zero.
const WrittenCase kWrittenCases[] = {
    {"DocTypeWithInternalSubsetAsRead", "<!DOCTYPE e [<!ENTITY a \"x>y\"><!-- it's -->]><e/>",
     kDeclaration + "<!DOCTYPE e [<!ENTITY a \"x>y\"><!-- it's -->]>\r\n<e />\r\n"},
    {"DocTypeReferencesNotDecoded", "<!DOCTYPE e SYSTEM \"a&amp;b.dtd\"><e/>",
     kDeclaration + "<!DOCTYPE e SYSTEM \"a&amp;b.dtd\">\r\n<e />\r\n"},
    {"BrokenDocTypeLeftOut", "<!DOCTYPE e <x>><e/>", kDeclaration + "<e />\r\n"},
    {"UnfinishedDocTypeLeftOut", "<e/><!DOCTYPE e [", kDeclaration + "<e />\r\n"},
    {"DuplicateAttributeWrittenOnce", R"(<e a="1" b="2" a="3"/>)", kDeclaration + "<e a=\"1\" b=\"2\"/>\r\n"},
    // A name with bytes that are no characters is left out rather than repaired into a name
    // that some parsers refuse (U+FFFD is no letter to the fourth edition's tables).
    {"AttributeNamesWithBytesThatAreNoCharactersLeftOut", "<e \xFF" "a=\"1\" \xFE" "a=\"2\" \xC3\xA9t\xC3\xA9=\"3\"/>",
     kDeclaration + "<e \xC3\xA9t\xC3\xA9=\"3\"/>\r\n"},
    {"NamesWithColonsLeftOut", R"(<e :a="1" x:y="2" z="3"/>)", kDeclaration + "<e z=\"3\"/>\r\n"},
    {"AttributeWithoutProperNameLeftOut", R"(<e a b="1" c="2"/>)", kDeclaration + "<e c=\"2\"/>\r\n"},
    {"InvalidUtf8Replaced", "<e a=\"\xC3(\xFF\">\xE2\x82</e>",
     kDeclaration + "<e a=\"" + kReplacement + "(" + kReplacement + "\">\r\n" + kReplacement + "\r\n</e>\r\n"},
    {"ControlsReplaced", "<e a=\"x\x01\x1By\">\x7F\x08z</e>",
     kDeclaration + "<e a=\"x" + kReplacement + kReplacement + "y\">\r\n\x7F" + kReplacement + "z\r\n</e>\r\n"},
    {"ZeroByteReplaced", std::string("<e a=\"x\0y\"/>", 12), kDeclaration + "<e a=\"x" + kReplacement + "y\"/>\r\n"},
    {"ReferencesToZeroAndSurrogatesReplaced", R"(<e a="&#0;|&#x0;|&#xD800;|&#56320;|&#x110000;"/>)",
     kDeclaration + "<e a=\"" + kReplacement + "|" + kReplacement + "|" + kReplacement + "|" + kReplacement + "|" +
         kReplacement + "\"/>\r\n"},
    {"ProperReferencesKept", R"(<e a="&#65;&#x1F600;&#9;"/>)", kDeclaration + "<e a=\"&#65;&#x1F600;&#9;\"/>\r\n"},
    {"AmpersandHashWithoutReferenceEscaped", R"(<e a="&#;|&#12|&#xg;"/>)",
     kDeclaration + "<e a=\"&amp;#;|&amp;#12|&amp;#xg;\"/>\r\n"},
    {"DeclarationValuesXmlAllows", R"(<?xml version="1&quot;" encoding="ISO-8859-1" standalone="maybe"?><e/>)",
     kDeclaration + "<e />\r\n"},
    {"CommentWithDoubleHyphen", "<e><!--a--b---><s/></e>", kDeclaration + "<e>\r\n<!--a- -b- -->\r\n\t<s />\r\n</e>\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Xml, WellFormedTest, ::testing::ValuesIn(kWrittenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WellFormed, SectionsSetByCodeCannotEndEarly)
{
    XMLK::XML doc;
    // A comment may hold no double hyphen and may not end in a hyphen, so a space goes between the
    // two and another after the last.
    doc.root.AddComment("x-->y-", -1);
    // The section is split inside ]]>: the first ends in a]] and the second starts with >, so
    // together they still read as a]]>b.
    doc.root.AddCData("a]]>b", -1);
    EXPECT_EQ(doc.Serialize(), kDeclaration + "<e>\r\n<!--x- ->y- -->\r\n<![CDATA[a]]]]><![CDATA[>b]]>\r\n</e>\r\n");
}

TEST(WellFormed, RepairedTextReadsBackAsWritten)
{
    XMLK::XML doc;
    // Three repairs in one document: &#0; becomes U+FFFD, the second a is dropped, and the & of
    // &#bad is escaped because no reference follows.
    doc.Parse(R"(<e a="&#0;x" a="2"><s b="&#bad"/></e>)");
    const std::string once = doc.Serialize();
    XMLK::XML back;
    ASSERT_EQ(back.Parse(once), 0);
    EXPECT_EQ(back.Serialize(), once);
    EXPECT_EQ(back.root.Child(0)->FindOrAddVariable("b")->Value(), "&#bad");
}

// Every character of text is one XML 1.0 allows (the Char production), in well-formed UTF-8.
bool HoldsOnlyXmlChars(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Stray continuation bytes, 0x80 to 0xBF, also get length 2 here; the next line refuses
        // them.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // 0xC0 and 0xC1 could only encode ASCII in two bytes, and leads above 0xF4 lie beyond
        // U+10FFFF. The length check keeps text[i + k] inside the string.
        if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4 || i + length > text.size())) return false;
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. EF BF
        // BD gives 0xF, then 0x3FF, then 0xFFFD.
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto unit = static_cast<unsigned char>(text[i + k]);
            if ((unit & 0xC0) != 0x80) return false;
            c = (c << 6) | (unit & 0x3F);
        }
        // The gaps between the ranges shut out the surrogates and U+FFFE and U+FFFF.
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed) return false;
        i += length;
    }
    return true;
}

TEST(WellFormed, RandomBytesAreSavedAsCharactersXmlHolds)
{
    // Random bytes with markup bytes among them, so that elements and attributes come about.
    constexpr std::string_view kMarkup = "<>=\"/ ae&#;";
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // mt19937 yields the same numbers on every platform, so the seed in a failure message is
        // enough to repeat it.
        std::mt19937 random(seed);
        std::string bytes;
        for (int i = 0; i < 400; ++i) {
            const unsigned draw = random();
            // About one byte in three is markup. For draw 0x410203 the remainder is 1, so the byte
            // is draw >> 16, 0x41 or 'A'.
            bytes += draw % 3 == 0 ? kMarkup[(draw >> 8) % kMarkup.size()] : static_cast<char>(draw >> 16);
        }
        XMLK::XML doc;
        doc.Parse(bytes);
        const std::string once = doc.Serialize();
        EXPECT_TRUE(HoldsOnlyXmlChars(once)) << "seed " << seed;
        XMLK::XML back;
        // The random input itself may fail to parse, but its saved form may not.
        EXPECT_EQ(back.Parse(once), 0) << "seed " << seed;
        EXPECT_EQ(back.Serialize(), once) << "seed " << seed;
    }
}

}  // namespace

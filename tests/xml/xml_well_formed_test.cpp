// What a save writes for documents that XML could not hold as they are: every written file is
// well-formed, whatever was read or set.
#include <gtest/gtest.h>

#include <string>

#include "xml/xml_document.h"

namespace {

// Parses damaged or unusual text and compares what Serialize then writes with the repaired form.
// The table covers repairs to text that was read; the two tests after it cover sections set by
// code and check that repaired output stays the same through another parse and save.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n";
// U+FFFD, the replacement character, as its three UTF-8 bytes.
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
    // The result is not checked, because input that stops early, such as an unclosed document
    // type, must still give a complete document.
    doc.Parse(GetParam().read);
    EXPECT_EQ(doc.Serialize(), GetParam().written);
}

// Of two attributes with one name the first wins, and names are compared after repair: \xFF and
// \xFE before the a both become U+FFFD, so a="2" is dropped. A cut sequence gives one replacement,
// so \xE2\x82 becomes a single U+FFFD, and \xC3 before "(" is replaced while the "(" stays. In the
// reference case 56320 is 0xDC00, a surrogate, and 0x110000 is one past the last code point. The
// zero byte case passes its length, 12, because the literal would otherwise end at that byte.
const WrittenCase kWrittenCases[] = {
    {"DocTypeWithInternalSubsetAsRead", "<!DOCTYPE e [<!ENTITY a \"x>y\"><!-- it's -->]><e/>",
     kDeclaration + "<!DOCTYPE e [<!ENTITY a \"x>y\"><!-- it's -->]>\r\n<e />\r\n"},
    {"DocTypeReferencesNotDecoded", "<!DOCTYPE e SYSTEM \"a&amp;b.dtd\"><e/>",
     kDeclaration + "<!DOCTYPE e SYSTEM \"a&amp;b.dtd\">\r\n<e />\r\n"},
    {"BrokenDocTypeLeftOut", "<!DOCTYPE e <x>><e/>", kDeclaration + "<e />\r\n"},
    {"UnfinishedDocTypeLeftOut", "<e/><!DOCTYPE e [", kDeclaration + "<e />\r\n"},
    {"DuplicateAttributeWrittenOnce", R"(<e a="1" b="2" a="3"/>)", kDeclaration + "<e a=\"1\" b=\"2\"/>\r\n"},
    {"AttributeNamesAlikeOnceRepairedWrittenOnce", "<e \xFF" "a=\"1\" \xFE" "a=\"2\"/>",
     kDeclaration + "<e " + kReplacement + "a=\"1\"/>\r\n"},
    {"AttributeWithoutProperNameLeftOut", R"(<e a b="1" c="2"/>)", kDeclaration + "<e c=\"2\"/>\r\n"},
    {"InvalidUtf8Replaced", "<e a=\"\xC3(\xFF\">\xE2\x82</e>",
     kDeclaration + "<e a=\"" + kReplacement + "(" + kReplacement + "\">\r\n" + kReplacement + "\r\n</e>\r\n"},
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
    // A blank goes between the two hyphens and after the last one, so neither "--" nor "--->" can
    // appear in the written comment.
    doc.root.AddComment("x-->y-", -1);
    // The section is split inside "]]>": the first part ends with "]]" and the second starts with
    // ">", so a reader that joins them gets a]]>b again.
    doc.root.AddCData("a]]>b", -1);
    EXPECT_EQ(doc.Serialize(), kDeclaration + "<e>\r\n<!--x- ->y- -->\r\n<![CDATA[a]]]]><![CDATA[>b]]>\r\n</e>\r\n");
}

TEST(WellFormed, RepairedTextReadsBackAsWritten)
{
    XMLK::XML doc;
    // Three repairs at once: the reference to zero becomes U+FFFD, the second a is dropped, and
    // the "&" of the incomplete reference is written as &amp;.
    doc.Parse(R"(<e a="&#0;x" a="2"><s b="&#bad"/></e>)");
    const std::string once = doc.Serialize();
    XMLK::XML back;
    ASSERT_EQ(back.Parse(once), 0);
    EXPECT_EQ(back.Serialize(), once);
    // The escaped &amp;#bad is decoded back to the original value, so the escaping does not pile
    // up with further saves.
    EXPECT_EQ(back.root.Child(0)->FindOrAddVariable("b")->Value(), "&#bad");
}

}  // namespace

// Parsing: the tree each kind of input builds, the error each malformed input stops with.
#include <gtest/gtest.h>

#include <string>

#include "xml/xml_document.h"
#include "xml_tree_dump.h"

namespace {

using namespace std::string_literals;

// Feeds text to XML::Parse and compares the returned code and the tree, which DumpTree flattens to
// one line. The rows of kParseCases each become a test of their own, and malformed inputs state a
// tree as well, because what was built before the error stays. Separate tests cover what the dump
// does not show: declaration, document type, top-level comments, a second parse into the same
// object, and the nesting limit.
struct ParseCase {
    const char* name;
    // A std::string, so that a row can hold zero bytes: "a\0b"s keeps all three, while a
    // conversion from const char* would end at the first zero.
    std::string input;
    XMLK::XML_ERROR result;
    const char* tree;  // DumpTree of the root after parsing
};

// GoogleTest finds this through the argument's namespace and prints the row's name in place of the
// object's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, BuildsTree)
{
    XMLK::XML doc;
    // EXPECT, not ASSERT, so that the tree is still compared when the code is wrong.
    EXPECT_EQ(doc.Parse(GetParam().input), GetParam().result);
    EXPECT_EQ(parlix::test::DumpTree(doc.root), GetParam().tree);
}

// Opens elements and closes none: Nested(2) is "<a><a>".
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    return text;
}

// The number after @ is how many children came before the node, or -1 for text that runs up to the
// end tag. In <e><a/>mid<b/></e> one child precedes mid, so it is @1; in <e>before<s/>after</e>
// the texts are @0 and @-1. A bare e in rows that stop before any element is the root's initial
// name: CDataOutsideElement never reaches <r/> and still dumps e.
const ParseCase kParseCases[] = {
    {"NestedElementsAndVariables", R"(<e><s a="1" b="x y"/><t>hi</t></e>)", 0, "e{s(a=1 b=x y) t{'hi'@-1}}"},
    {"FourEntitiesDecoded", R"(<e v="&lt;&amp;&gt;&quot;"/>)", 0, "e(v=<&>\")"},
    {"DecodingIsOnePass", R"(<e v="&amp;lt;">&amp;gt;</e>)", 0, "e(v=&lt;){'&gt;'@-1}"},
    {"OtherReferencesKept", R"(<e v="&#65;&apos;&nbsp"/>)", 0, "e(v=&#65;&apos;&nbsp)"},
    {"QuotedValueKeepsAllSpace", "<e v=\"  a b  \"/>", 0, "e(v=  a b  )"},
    {"MarkupLiteralInsideQuotes", R"(<e v="a<b>c=d/>?>"/>)", 0, "e(v=a<b>c=d/>?>)"},
    {"SpaceAroundEquals", "<e v = \"1\"\r\n\tw=\"2\"/>", 0, "e(v=1 w=2)"},
    {"EmptyTagWithoutSpace", "<e><s/>text</e>", 0, "e{'text'@-1 s}"},
    {"StartTagWithoutName", R"(<e><a="1"/></e>)", 0, "e{el(a=1)}"},
    {"TextBeforeAndAfterChildren", "<e>before<s/>after</e>", 0, "e{'before'@0 'after'@-1 s}"},
    {"TextBetweenChildren", "<e><a/>mid<b/></e>", 0, "e{'mid'@1 a b}"},
    {"TextLosesLeadingSpaceOnly", "<e>\r\n\t hi there \r\n</e>", 0, "e{'hi there \r\n'@-1}"},
    {"CommentAndCData", "<e><!-- note --><s/><![CDATA[<raw>&amp;]]></e>", 0, "e{<! note >@0 [<raw>&amp;]@1 s}"},
    {"KeywordsIgnoreCase", "<e><![cdata[x]]></e>", 0, "e{[x]@0}"},
    {"TextBeforeCommentKept", "<e>text<!--c--></e>", 0, "e{'text'@0 <!c>@0}"},
    {"EndTagNameNotCompared", "<e><s></t>x</e>", 0, "e{'x'@-1 s}"},
    // Names XML cannot hold read as a save writes them: an element's as "el", an attribute's
    // not at all.
    {"ElementNameXmlCannotHoldReadAsEl", "<a&amp;b />", 0, "el"},
    // What a save would write as U+FFFD is read as U+FFFD at once: a zero byte, a byte that is
    // not UTF-8, a reference to a character XML cannot hold, a non-character.
    {"ValuesAndTextReadAsWritten",
     "<e v=\"a\0b&#0;\xFF\">x&amp;#xD800;\xEF\xBF\xBE&#x41;</e>"s, 0,
     "e(v=a" "\xEF\xBF\xBD" "b" "\xEF\xBF\xBD" "\xEF\xBF\xBD" "){'x" "\xEF\xBF\xBD" "\xEF\xBF\xBD" "&#x41;'@-1}"},
    {"ControlsReadAsWritten", "<e v=\"a\x01\tb\x1F\">\x02x\x0By\r\n</e>"s, 0,
     "e(v=a" "\xEF\xBF\xBD" "\tb" "\xEF\xBF\xBD" "){'" "\xEF\xBF\xBD" "x" "\xEF\xBF\xBD" "y\r\n'@-1}"},
    {"NamesXmlCannotHoldRepaired", "<e \xC3\x97=\"1\" a\x01=\"2\" \xFF" "b=\"3\"><\xC3\x97/><\xC3\xA9t\xC3\xA9/></e>"s, 0,
     "e{el " "\xC3\xA9t\xC3\xA9" "}"},
    {"TextOutsideRootDropped", "junk<e/>junk", 0, "e"},
    {"SecondTopLevelIsRootAgain", R"(<a/><b x="1"/>)", 0, "b(x=1)"},
    {"InstructionInsideElement", "<e><?pi x?></e>", 0, "e{pi}"},
    {"EmptyInput", "", XMLK::kXmlNoElement, "e"},
    {"OnlyZeroBytes", std::string(64, '\0'), XMLK::kXmlNoElement, "e"},
    {"OnlyDeclaration", R"(<?xml version="1.0"?>)", XMLK::kXmlNoElement, "e"},
    {"CutInsideElement", R"(<e><Servers><s Name="x"/>)", XMLK::kXmlUnfinished, "e{Servers{s(Name=x)}}"},
    {"CutInsideValue", R"(<e><s Name="x)", XMLK::kXmlUnfinished, "e{s}"},
    {"CutInsideEndTag", "<e></e", XMLK::kXmlUnfinished, "e"},
    {"CutInsideDeclaration", R"(<?xml version="1.0")", XMLK::kXmlUnfinished, "e"},
    {"CutInsideDocType", "<!DOCTYPE e [<!ENTITY a 'x'>", XMLK::kXmlUnfinished, "e"},
    {"ZeroBytesAfterCut", std::string("<e><s/>") + std::string(8, '\0'), XMLK::kXmlUnfinished, "e{s}"},
    {"CommentNotClosed", "<e><s/><!-- open", XMLK::kXmlNotFound, "e{s}"},
    {"CDataNotClosed", "<e><![CDATA[x", XMLK::kXmlNotFound, "e"},
    {"CDataOutsideElement", "<![CDATA[x]]><r/>", XMLK::kXmlNotFound, "e"},
    {"TwoDeclarations", R"(<?xml version="1.0"?><?xml version="1.0"?><r/>)", XMLK::kXmlOutOfOrder, "e"},
    {"CloseWithoutDeclaration", "?><r/>", XMLK::kXmlOutOfOrder, "e"},
    {"TwoDocumentTypes", "<!DOCTYPE a><!DOCTYPE b><r/>", XMLK::kXmlOutOfOrder, "e"},
    {"EqualsWaitingForValue", R"(<r a=="1"/>)", XMLK::kXmlAssignOrWrite, "r"},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores, or GoogleTest refuses it.
INSTANTIATE_TEST_SUITE_P(Xml, ParseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseDeclaration, ReadsDeclarationDocTypeAndTopComments)
{
    XMLK::XML doc;
    // Two things beside the values: the keyword is accepted in capitals, and the unknown attribute
    // does not stop standalone after it from being read.
    ASSERT_EQ(doc.Parse("<?XML version=\"1.1\" encoding=\"UTF-16\" other=\"x\" standalone=\"no\"?>\r\n"
                        "<!DOCTYPE note &amp; x>\r\n<!-- top --><e/>"),
              0);
    EXPECT_EQ(doc.version.Value(), "1.1");
    EXPECT_EQ(doc.encoding.Value(), "UTF-16");
    EXPECT_EQ(doc.standalone.Value(), "no");
    EXPECT_EQ(doc.docType.text, "note &amp; x") << "kept as written, so it is written back the same";
    // ASSERT, because the next line indexes the vector and must not run when it is empty.
    ASSERT_EQ(doc.comments.size(), 1u);
    EXPECT_EQ(doc.comments[0]->text, " top ");
}

TEST(ParseDeclaration, DocTypeEndsAfterItsInternalSubset)
{
    XMLK::XML doc;
    // Several > signs here must not end the document type: the one in the quoted value, the one
    // that closes the entity, and those of the comment, which also holds a ] and an unpaired
    // apostrophe. Only the > after the last ] ends it.
    ASSERT_EQ(doc.Parse("<!DOCTYPE e [\r\n<!ENTITY a \"x>y\">\r\n<!-- it's ] > -->\r\n]>\r\n<e a=\"1\"/>"), 0);
    EXPECT_EQ(doc.docType.text, "e [\r\n<!ENTITY a \"x>y\">\r\n<!-- it's ] > -->\r\n]");
    EXPECT_EQ(parlix::test::DumpTree(doc.root), "e(a=1)");
}

TEST(ParseDeclaration, ReparseResetsEverythingButFileName)
{
    XMLK::XML doc;
    doc.fileName = "kept.xml";
    // Gives version, document type, comments, attributes and children content that the second
    // parse must clear, so a leftover shows in the checks below.
    ASSERT_EQ(doc.Parse(R"(<?xml version="2"?><!DOCTYPE d><!--c--><r a="1"><s/></r>)"), 0);
    ASSERT_EQ(doc.Parse("<e/>"), 0);
    // The second text has no declaration, so this is the default; "2" would be left from the first
    // parse.
    EXPECT_EQ(doc.version.Value(), "1.0");
    EXPECT_TRUE(doc.docType.text.empty());
    EXPECT_TRUE(doc.comments.empty());
    EXPECT_EQ(parlix::test::DumpTree(doc.root), "e");
    EXPECT_EQ(doc.fileName, "kept.xml");
}

TEST(ParseDeclaration, NestingTooDeepKeepsWhatWasBuilt)
{
    XMLK::XML doc;
    // No element is closed either, yet the depth error is the one reported, not kXmlUnfinished.
    ASSERT_EQ(doc.Parse(Nested(600)), XMLK::kXmlTooDeep);
    std::size_t depth = 0;
    // Goes down through the first child of each level and counts the elements below the root. The
    // check leaves the exact limit open: it only needs more than 500 levels to be kept.
    for (const XMLK::XMLElement* e = &doc.root; !e->Children().empty(); e = e->Children()[0].get()) ++depth;
    EXPECT_GT(depth, 500u);
}

}  // namespace

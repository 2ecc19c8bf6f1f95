// The fixed written layout: tabs, CR LF, " />" against "/>", and where text nodes go.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "xml/xml_document.h"

namespace {

// Builds documents through the element calls, without parsing, and compares the serialized text
// byte for byte. A case's function fills a new document, and the shared check puts this
// declaration line, which an untouched document writes, in front of the expected rest.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n";

struct LayoutCase {
    const char* name;
    // Must hold a callable even when there is nothing to build, since calling an empty
    // std::function throws; the empty root case passes a lambda that does nothing.
    std::function<void(XMLK::XML&)> build;
    std::string expected;  // after the declaration line
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, WritesExactBytes)
{
    XMLK::XML doc;
    GetParam().build(doc);
    EXPECT_EQ(doc.Serialize(), kDeclaration + GetParam().expected);
}

const LayoutCase kLayoutCases[] = {
    {"EmptyRootHasSpaceBeforeSlash", [](XMLK::XML&) {}, "<e />\r\n"},
    {"VariablesOnlyNoSpaceBeforeSlash",
     [](XMLK::XML& d) {
         d.root.AddVariable("a", "1");
         // The four markup characters are escaped, while the apostrophe and the complete reference
         // &#9; are written as they are.
         d.root.AddVariable("b", "<&\">'&#9;");
     },
     "<e a=\"1\" b=\"&lt;&amp;&quot;&gt;'&#9;\"/>\r\n"},
    {"NameXmlCannotHoldWrittenAsEl", [](XMLK::XML& d) { d.root.name = "a&b"; }, "<el />\r\n"},
    {"ChildrenIndentedByTabs",
     [](XMLK::XML& d) {
         auto s = d.root.AddChild("s");
         s->AddVariable("x", "1");
         s->AddChild("u");
         d.root.AddChild("t");
     },
     "<e>\r\n\t<s x=\"1\">\r\n\t\t<u />\r\n\t</s>\r\n\t<t />\r\n</e>\r\n"},
    {"TextNodesAtOwnIndentByPosition",
     [](XMLK::XML& d) {
         auto s = d.root.AddChild("s");
         s->AddChild("a");
         s->AddChild("b");
         // White space at both ends is trimmed, and -1 places the text after the last child.
         s->AddContent(" \r\n\tafter\t\r\n", -1);
         // Added before the comment and the text at position 1 but written after them: at one
         // position the order is text, comment, CDATA.
         s->AddCData("cd", 1);
         s->AddComment("c1", 1);
         s->AddContent("mid<", 1);
         s->AddContent("first", 0);
         // Position 2 equals the number of children, so this also lands after the last child,
         // behind the -1 text added earlier.
         s->AddContent("end", 2);
         // With two children there is no position 7, so this text is missing from the expected
         // output.
         s->AddContent("lost", 7);
     },
     "<e>\r\n\t<s>\r\n\tfirst\r\n\t\t<a />\r\n\tmid&lt;\r\n\t<!--c1-->\r\n\t<![CDATA[cd]]>\r\n\t\t<b />\r\n"
     "\tafter\r\n\tend\r\n\t</s>\r\n</e>\r\n"},
    {"TextWithoutChildren",
     [](XMLK::XML& d) {
         d.root.AddVariable("v", "1");
         d.root.AddContent("body", 0);
     },
     "<e v=\"1\">\r\nbody\r\n</e>\r\n"},
    {"DocTypeAndTopComments",
     [](XMLK::XML& d) {
         d.docType.text = "x";
         d.comments.push_back(std::make_shared<XMLK::XMLComment>("top", -1));
     },
     "<!DOCTYPE x>\r\n<!--top-->\r\n<e />\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Xml, LayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

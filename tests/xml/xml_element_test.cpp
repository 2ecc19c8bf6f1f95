// Element lookups that add what is missing, lookups that throw, fragments and deep copies.
#include <gtest/gtest.h>

#include "xml/xml_element.h"
#include "xml/xml_error.h"
#include "xml_tree_dump.h"

namespace {

using parlix::test::DumpTree;

// Builds small element trees in memory and compares them mostly through DumpTree's one-line text,
// which shows attributes in round brackets and contents and children in braces. Lookups return
// handles to the elements in the tree, so a change made through a handle shows up in the next
// lookup and in the dump.
TEST(XmlElement, LookupsAddOnceAndTakeFirstOfDuplicates)
{
    XMLK::XMLElement e;
    const auto first = e.AddChild("s");
    e.AddChild("s");
    EXPECT_EQ(e.FindOrAddChild("s"), first);
    const auto added = e.FindOrAddChild("Nick");
    EXPECT_EQ(e.FindOrAddChild("Nick"), added);
    EXPECT_EQ(e.FindOrAddChild("nick")->name, "nick") << "names are case-sensitive";
    const auto value = added->FindOrAddVariable("User");
    EXPECT_EQ(value->Value(), "");
    value->SetValueWide(u"M\u00FCller");
    EXPECT_EQ(added->FindOrAddVariable("User")->Value(), "M\xC3\xBCller");
    EXPECT_EQ(DumpTree(e), "e{s s Nick(User=M\xC3\xBCller) nick}");
}

TEST(XmlElement, LookupsWithoutAnswerThrowNotFound)
{
    XMLK::XMLElement e;
    // Turns a lookup's exception into its code; 0 means nothing was thrown.
    const auto code = [](auto&& lookup) {
        try {
            lookup();
        } catch (const XMLK::XMLException& error) {
            return error.Code();
        }
        return 0;
    };
    // Without a name there is nothing to add, so an empty element throws; once a child exists, the
    // same call returns the first one.
    EXPECT_EQ(code([&] { e.FindOrAddChild(); }), XMLK::kXmlNotFound);
    EXPECT_EQ(code([&] { e.Child(0); }), XMLK::kXmlNotFound);
    const auto child = e.AddChild("a");
    EXPECT_EQ(e.FindOrAddChild(), child);
    EXPECT_EQ(e.Child(0), child);
    EXPECT_EQ(code([&] { e.Child(1); }), XMLK::kXmlNotFound);
}

TEST(XmlElement, AddChildParsesFragmentOrNamesChild)
{
    XMLK::XMLElement e;
    e.AddChild(R"(<x a="1"><!--c--><y/>t<![CDATA[d]]></x>)");
    e.AddChild("plain");
    // The number after @ counts the children in front of a piece: the comment precedes y and has
    // 0, while the text and the CDATA follow it and have 1.
    EXPECT_EQ(DumpTree(e), "e{x(a=1){'t'@1 <!c>@0 [d]@1 y} plain}");
}

TEST(XmlElement, AddChildCopyIsIndependentDeepCopy)
{
    XMLK::XMLElement source("s");
    source.AddVariable("v", "1");
    source.AddContent("text", -1);
    source.AddComment("c", 0);
    source.AddChild("inner")->AddVariable("w", "2");
    XMLK::XMLElement target;
    const auto copy = target.AddChildCopy(source);
    EXPECT_EQ(DumpTree(*copy), DumpTree(source));

    // Changes an attribute, a text and a nested child, so a copy that shared any of these with the
    // source would show in its dump.
    copy->Variables()[0]->SetValue("changed");
    copy->Contents()[0]->text = "changed";
    copy->Children()[0]->FindOrAddVariable("w")->SetValue("changed");
    EXPECT_EQ(DumpTree(source), "s(v=1){'text'@-1 <!c>@0 inner(w=2)}");
}

}  // namespace

// Documents that must read back the same after a save and a load: whatever the first parse kept
// is what the saved file holds, so the settings file does not change at every start.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "xml/xml_document.h"

namespace {

struct RoundTripCase {
    const char* name;
    std::string text;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, SavedDocumentLoadsTheSame)
{
    const parlix::test::TempDir folder;
    const auto file = folder.File("document.xml");
    XMLK::XML first;
    (void)first.Parse(GetParam().text);
    ASSERT_EQ(first.Save(file), XMLK::kXmlSuccess);

    XMLK::XML second;
    EXPECT_EQ(second.Load(file), XMLK::kXmlSuccess);
    EXPECT_EQ(second.Serialize(), first.Serialize());
}

const RoundTripCase kRoundTripCases[] = {
    {"ChildNamedSlash", std::string("<><\t/\n")},
    {"RootNamedSlashWithChild", std::string("</ ><")},
    {"RootNamedQuestionMark", std::string("<\n?\n")},
    {"DeclarationValueWithQuote", std::string("<?xml encoding=\"&quot;\"")},
    {"EmptyDocType", std::string("<!DOCTYPE>")},
    {"AttributeNamesDifferingInInvalidBytes", std::string("<\xFFi\xFFlone=\"\"\xFFi\xF5lone=\"\"")},
};

INSTANTIATE_TEST_SUITE_P(Xml, RoundTripTest, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The kind a script runs as, from its stored kind and its text.
#include <gtest/gtest.h>

#include <string>

#include "scripting/script_record.h"

namespace {

using namespace parlix::scripting;

// Runs EffectiveKind over a table of stored kinds and script texts, one test per row. A stored
// kind other than automatic is kept whatever the text says; an automatic one is decided from the
// text.
struct KindCase {
    const char* name;
    std::u16string content;
    int kind;
    int effective;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class EffectiveKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(EffectiveKindTest, DecidesTheKind)
{
    EXPECT_EQ(EffectiveKind(GetParam().content, GetParam().kind), GetParam().effective);
}

// JavaScript words count even inside other words, so "#variety" matches through "var", and they
// win over the PowerShell marker when a text has both.
const KindCase kKindCases[] = {
    {"EmptyAutomaticRunsNothing", u"", kAutomatic, kAutomatic},
    {"VarInsideAWordIsJavaScript", u"/join #variety", kAutomatic, kJavaScript},
    {"FunctionIsJavaScript", u"function f() {}", kAutomatic, kJavaScript},
    {"LetIsJavaScript", u"/msg bob let it be", kAutomatic, kJavaScript},
    {"MarkerIsPowerShell", u"$p = [Runtime.InteropServices.Marshal]::GetActiveObject(\"Parlix\")", kAutomatic,
     kPowerShell},
    {"JavaScriptWordWinsOverMarker", u"var p = GetActiveObject(\"Parlix\")", kAutomatic, kJavaScript},
    {"PlainCommandIsCommandList", u"/msg bob hi", kAutomatic, kCommandList},
    {"StoredKindWins", u"var x = 1;", kPowerShell, kPowerShell},
    {"StoredKindOfEmptyContentStays", u"", kCommandList, kCommandList},
};

// The row names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Scripting, EffectiveKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

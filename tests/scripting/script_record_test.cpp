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

const KindCase kKindCases[] = {
    {"EmptyAutomaticRunsNothing", u"", kAutomatic, kAutomatic},
    {"VarInsideAWordIsNoJavaScript", u"/join #variety", kAutomatic, kCommandList},
    {"FunctionIsJavaScript", u"function f() {}", kAutomatic, kJavaScript},
    {"LetInChatIsNoJavaScript", u"/msg bob let it be", kAutomatic, kCommandList},
    {"MarkerIsPowerShell", u"$p = [Runtime.InteropServices.Marshal]::GetActiveObject(\"Parlix\")", kAutomatic,
     kPowerShell},
    {"MarkerWinsOverJavaScriptWords", u"var p = GetActiveObject(\"Parlix\")", kAutomatic, kPowerShell},
    // JavaScript.
    {"LetDeclarationIsJavaScript", u"let n = Parlix.Arg(1);", kAutomatic, kJavaScript},
    {"ConstIsJavaScript", u"const who = 'bob'\nAlert(who)", kAutomatic, kJavaScript},
    {"ConstDestructuringIsJavaScript", u"const {a, b} = o", kAutomatic, kJavaScript},
    {"ForOfIsJavaScript", u"for (const line of lines) Run(line)", kAutomatic, kJavaScript},
    {"ArrowIsJavaScript", u"[1, 2].forEach(n => Run('/msg bob ' + n))", kAutomatic, kJavaScript},
    {"AutomationObjectIsJavaScript", u"Parlix.Run('/join #js')", kAutomatic, kJavaScript},
    {"AnonymousFunctionIsJavaScript", u"setTimeout(function () {}, 1)", kAutomatic, kJavaScript},
    {"BareLetIsJavaScript", u"let total", kAutomatic, kJavaScript},
    // Command lists that use the words in chat.
    {"LetsIsChat", u"/msg #c let's go\n/join #later", kAutomatic, kCommandList},
    {"LetMeKnowIsChat", u"/msg bob let me know", kAutomatic, kCommandList},
    {"ConstantIsChat", u"/msg bob constant work, variable pay", kAutomatic, kCommandList},
    {"FunctionOfIsChat", u"/msg bob the function of the bot", kAutomatic, kCommandList},
    {"NameEndingInParlixIsChat", u"/msg bob MyParlix.conf", kAutomatic, kCommandList},
    {"DollarAmountIsChat", u"$5 for the pot", kAutomatic, kCommandList},
    {"WordsAroundGdbusAreChat", u"/msg bob gdbusy", kAutomatic, kCommandList},
    // PowerShell.
    {"VariableLineIsPowerShell", u"$token = \"secret\"\n/quote PRIVMSG #c :hi", kAutomatic, kPowerShell},
    {"IndentedVariableIsPowerShell", u"if (1) {\n  $env:X = 1\n}", kAutomatic, kPowerShell},
    {"ParamIsPowerShell", u"param ($Who)\nWrite-Output $Who", kAutomatic, kPowerShell},
    {"WriteHostIsPowerShell", u"write-host \"hello\"", kAutomatic, kPowerShell},
    {"GdbusIsPowerShell", u"& gdbus call --session --dest org.parlix.Parlix", kAutomatic, kPowerShell},
    {"DbusSendIsPowerShell", u"dbus-send --session --print-reply /Parlix", kAutomatic, kPowerShell},
    {"PowerShellNamingTheObjectIsPowerShell", u"$n = 1\n# Parlix.Run is JavaScript's", kAutomatic, kPowerShell},
    {"PowerShellFunctionIsPowerShell", u"function Send($t) {\n  Write-Host $t\n}", kAutomatic, kPowerShell},
    {"PlainCommandIsCommandList", u"/msg bob hi", kAutomatic, kCommandList},
    {"StoredKindWins", u"var x = 1;", kPowerShell, kPowerShell},
    {"StoredKindOfEmptyContentStays", u"", kCommandList, kCommandList},
};

// The row names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Scripting, EffectiveKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

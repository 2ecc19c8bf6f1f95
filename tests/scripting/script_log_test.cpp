// The script log: what scripts showed and their errors, bounded, without formatting codes.
#include "scripting/script_log.h"

#include <gtest/gtest.h>

#include "scripting/script_fixture.h"
#include "scripting/script_output.h"

namespace parlix::scripting {
namespace {

class ScriptLogTest : public test::ScriptFixture {
protected:
    // The entries added since the case began.
    std::vector<ScriptLogEntry> Added() const
    {
        const auto entries = ScriptLogEntries();
        const std::size_t added = static_cast<std::size_t>(ScriptLogVersion() - m_start);
        return {entries.end() - static_cast<std::ptrdiff_t>(std::min(added, entries.size())), entries.end()};
    }

    const std::uint64_t m_start = ScriptLogVersion();
};

// Lines, red runner errors and error lines all land in the log, also the errors the window's
// pacing leaves out.
TEST_F(ScriptLogTest, ScriptLinesAndErrorsAreLoggedWithoutFormatting) {
    AddServerLine(session, u"\x02hello\x0f world");
    AddServerLine(session, u"\x03" u"04,01timed out");
    for (int i = 0; i < 6; ++i) AddScriptErrorLine(session, u"bad - (1:1)");
    const auto added = Added();
    ASSERT_EQ(added.size(), 8u);
    EXPECT_FALSE(added[0].error);
    EXPECT_EQ(added[0].text, u"hello world");
    EXPECT_TRUE(added[1].error);
    EXPECT_EQ(added[1].text, u"timed out");
    EXPECT_TRUE(added[7].error);
    EXPECT_NE(added[7].text.find(u"bad - (1:1)"), std::u16string::npos);
    EXPECT_LT(ServerLines().size(), 8u) << "the window paces errors; the log keeps them all";
}

TEST_F(ScriptLogTest, TheLogKeepsTheLastLinesOnly) {
    for (std::size_t i = 0; i < kScriptLogLines + 10; ++i) AddToScriptLog(false, u"line " + std::u16string(1, u'a' + i % 26));
    AddToScriptLog(true, u"last");
    const auto entries = ScriptLogEntries();
    EXPECT_EQ(entries.size(), kScriptLogLines);
    EXPECT_EQ(entries.back().text, u"last");
    EXPECT_LE(entries.front().time, entries.back().time);
}

}  // namespace
}  // namespace parlix::scripting

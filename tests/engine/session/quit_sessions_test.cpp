// Leaving every server at once: each connected session sends its QUIT with the stored reason,
// behind what it still had to send, and closing the pages afterwards sends no second one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/session/protocol_line.h"
#include "engine/session/quit_sessions.h"
#include "settings/settings_store.h"
#include "support/scripted_session.h"
#include "support/temp_dir.h"

namespace parlix::engine {
namespace {

TEST(QuitSessionsTest, EveryConnectedServerHearsTheReasonOnce)
{
    test::TempDir folder;
    settings::LoadSettings(folder.File("settings.xml"));
    settings::WriteRootText(settings::keys::kQuitReason, u"time for bed\r\nJOIN #x");
    std::array<test::ScriptedSession, 3> sessions;
    for (std::size_t i = 0; i < 2; ++i) {
        sessions[i].page->Connect();
        ASSERT_TRUE(sessions[i].server.Accept());
        sessions[i].server.Welcome();
        ASSERT_TRUE(sessions[i].dispatcher.DrainUntil([&] { return sessions[i].session->registration == 2; }));
    }
    SendProtocolLine(*sessions[0].session, "PRIVMSG #a :last words");
    // The third never connected: nothing to leave.
    QuitSessions({sessions[0].session, sessions[1].session, sessions[2].session});
    for (auto& s : sessions) s.page->CloseSession();

    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(sessions[i].server.WaitForClientClose());
        const auto lines = sessions[i].server.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "QUIT :time for bed"), 1) << i;
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("JOIN #x"); }));
        EXPECT_EQ(lines.back(), "QUIT :time for bed") << i;
    }
    const auto first = sessions[0].server.Lines();
    EXPECT_EQ(first[first.size() - 2], "PRIVMSG #a :last words");
    settings::WriteRootText(settings::keys::kQuitReason, u"");
}

}  // namespace
}  // namespace parlix::engine

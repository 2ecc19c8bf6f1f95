// Chat logs of a real chat page: every stored line reaches its window's file once the setting is
// on, none before or after; a window whose file cannot be written says so once, in that window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/session/chat_page_model.h"
#include "engine/session/session_hooks.h"
#include "engine/session/session_list.h"
#include "logs/chat_logs.h"
#include "settings/chat_logs_setting.h"
#include "settings/settings_store.h"
#include "support/queue_dispatcher.h"
#include "support/temp_dir.h"

namespace parlix::logs {
namespace {

// 2026-03-01 14:05:09 UTC.
constexpr engine::LineTime kTime = 1772373909000;

// What the app's hooks do: every stored line goes to the chat logs.
class LoggingHooks : public engine::SessionHooks {
public:
    explicit LoggingHooks(ChatLogs& logs) : m_logs(logs) {}
    void LineStored(engine::ChatPageModel& page, const engine::IRCWINDOW* window, std::string_view utf8,
                    engine::LineTime time) override
    {
        m_logs.LineStored(*page.Session(), window, utf8, time);
    }

private:
    ChatLogs& m_logs;
};

class ChatLogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        settings::SetDataFolder(temp.Path());
        settings::SetKeyFolder(temp.Path() / "keys");
        settings::LoadSettings();
        settings::SetLogsFolder(temp.Path() / "logs");
        session->displayName = u"Test Net";
        session->windows = {channel};
        page.SetSession(session);
        engine::AddSession(session);
    }
    void TearDown() override
    {
        logs.Stop();
        engine::RemoveSession(session.get());
        settings::SetLogsFolder({});
    }

    std::string Log(const std::string& file) const { return temp.Read("logs/Test Net/" + file); }

    test::TempDir temp;
    test::QueueDispatcher dispatcher;
    ChatLogs logs{dispatcher};
    LoggingHooks hooks{logs};
    std::shared_ptr<engine::SERVER> session = std::make_shared<engine::SERVER>();
    std::shared_ptr<engine::CHANNEL> channel = std::make_shared<engine::CHANNEL>(u"#Chat");
    engine::ChatPageModel page{dispatcher, &hooks};
};

TEST_F(ChatLogsTest, StoredLinesOfEveryWindowReachTheirFilesWhileTheSettingIsOn)
{
    logs.Apply();
    page.AddLineAt(nullptr, u"before the tick", kTime);
    EXPECT_FALSE(logs.IsLogging());

    settings::WriteKeepLogs(true);
    logs.Apply();
    page.AddLineAt(nullptr, u"\x02welcome\x02", kTime);
    page.AddLineAt(channel, u"<bob> hi", kTime);
    page.AddLineAt(std::make_shared<engine::CHANNEL>(u"#chat"), u"never stored: no such window", kTime);
    // Turned off: what was handed over is still written, what comes after is not.
    settings::WriteKeepLogs(false);
    logs.Apply();
    EXPECT_FALSE(logs.IsLogging());
    page.AddLineAt(nullptr, u"after the tick", kTime);
    logs.Stop();

    EXPECT_EQ(Log("server.log"), "[2026-03-01 14:05:09] welcome\n");
    EXPECT_EQ(Log("#chat.log"), "[2026-03-01 14:05:09] <bob> hi\n");
}

TEST_F(ChatLogsTest, AWindowWhoseFileCannotBeWrittenSaysSoOnceAndIsNotLoggedAnyMore)
{
    settings::WriteKeepLogs(true);
    // The network's folder is taken by a file.
    std::filesystem::create_directories(temp.File("logs"));
    temp.Write("logs/Test Net", "not a folder");
    LogWriter::Options quick;
    quick.flushInterval = std::chrono::milliseconds(5);
    logs.SetWriterOptions(quick);
    logs.Apply();

    page.AddLineAt(channel, u"first", kTime);
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return channel->lines.Size() == 2; }));
    page.AddLineAt(channel, u"second", kTime);
    logs.Stop();
    dispatcher.Drain();

    ASSERT_EQ(channel->lines.Size(), 3u);
    const std::string notice(channel->lines.TextUtf8(1));
    EXPECT_NE(notice.find((temp.Path() / "logs/Test Net/#chat.log").string()), std::string::npos) << notice;
    EXPECT_NE(notice.find("Not a directory"), std::string::npos) << notice;
    EXPECT_EQ(session->lines.Size(), 0u);
}

}  // namespace
}  // namespace parlix::logs

// Work still queued for a chat page when its session closes or the page goes away: received
// reads are dropped, nothing runs for a closed session, and draining after the page was
// destroyed touches nothing of it (run under the asan preset to see the latter).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/received_batch.h"
#include "engine/session/session_hooks.h"
#include "engine/session/session_list.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"
#include "support/scripted_irc_server.h"

namespace parlix::engine {
namespace {

// Records every hand-off of received messages; the trigger check runs on the session thread.
class HandOffRecorder : public SessionHooks {
public:
    void CheckTriggers(ChatPageModel&, std::string_view, const std::function<void()>&) override
    {
        std::lock_guard lock(m_mutex);
        ++m_triggered;
    }
    void RecordDccOffer(ChatPageModel&, const NICK& sender, std::string_view) override
    {
        handOffs.push_back("offer " + ToUtf8(sender.nick));
    }
    void HandOffPrivateMessage(ChatPageModel&, std::u16string_view nick, std::string_view text, bool) override
    {
        handOffs.push_back("chatbot " + ToUtf8(nick) + " " + std::string(text));
    }
    void RunStartupCommand(ChatPageModel& page, std::u16string_view line) override
    {
        handOffs.push_back("startup " + ToUtf8(line));
        if (closeOnStartup) page.CloseSession();
    }
    int Triggered()
    {
        std::lock_guard lock(m_mutex);
        return m_triggered;
    }

    bool closeOnStartup = false;
    std::vector<std::string> handOffs;  // UI thread only

private:
    std::mutex m_mutex;
    int m_triggered = 0;
};

// Lines that hand something to each higher module: the end of the MOTD runs the startup
// commands, then a file offer and a private message for the chatbot.
const std::string kHandOffLines = ":s 376 amy :End of MOTD\r\n"
                                  ":bob!b@h PRIVMSG amy :\x01" "DCC TSEND f.txt 2130706433 5000 12\x01\r\n"
                                  ":bob!b@h PRIVMSG amy :hello\r\n";

class PageClosingTest : public testing::Test {
protected:
    void SetUp() override
    {
        session->host = u"127.0.0.1";
        session->port = server.Port();
        session->startupCommands = u"JOIN #a";
        page = std::make_unique<ChatPageModel>(dispatcher, &hooks);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"ident", u"Amy"}; });
    }

    // Registers over the session thread, then has the server send kHandOffLines and waits until
    // the session thread has read them and queued them for the UI thread, without running them.
    void QueueHandOffLines()
    {
        page->Connect();
        ASSERT_TRUE(server.Accept());
        server.Welcome();
        ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; }));
        dispatcher.Drain();
        const int before = hooks.Triggered();
        server.Send(kHandOffLines);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The read is posted right after its lines passed the trigger check.
        while ((hooks.Triggered() < before + 3 || dispatcher.Pending() == 0) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(hooks.Triggered(), before + 3);
        ASSERT_GT(dispatcher.Pending(), 0u);
    }

    test::ScriptedIrcServer server;
    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    HandOffRecorder hooks;
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
    std::unique_ptr<ChatPageModel> page;  // declared last: destroyed (and joined) first
};

TEST_F(PageClosingTest, ReadsQueuedBeforeTheSessionClosedAreDropped)
{
    AddSession(session);
    QueueHandOffLines();
    page->CloseSession();
    dispatcher.Drain();
    EXPECT_TRUE(hooks.handOffs.empty());
    EXPECT_FALSE(session->startupDone);
}

TEST_F(PageClosingTest, DestroyingThePageWithTasksQueuedLeavesNothingToRun)
{
    QueueHandOffLines();
    // More work from other threads, as a script or the chatbot would post it.
    std::thread([&] {
        page->AddLine(nullptr, u"from another thread");
        page->RaisePropertyChanged("WindowList");
        page->SelectWindow(0, true);
    }).join();
    const std::size_t shown = session->lines.Size();
    page.reset();
    EXPECT_GT(dispatcher.Drain(), 0);
    EXPECT_TRUE(hooks.handOffs.empty());
    EXPECT_EQ(session->lines.Size(), shown);
    EXPECT_EQ(session->chatPage, nullptr);
}

TEST_F(PageClosingTest, MessagesAfterOneThatClosedTheSessionAreDropped)
{
    hooks.closeOnStartup = true;
    ReceivedBatch batch;
    batch.Reset(kHandOffLines.size());
    std::string_view rest = kHandOffLines;
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find("\r\n"));
        rest.remove_prefix(line.size() + 2);
        ParseLine(line, batch.Next(line.size()));
        batch.Add(line);
    }
    page->DeliverReceived(batch);
    EXPECT_EQ(hooks.handOffs, std::vector<std::string>{"startup JOIN #a"});
}

}  // namespace
}  // namespace parlix::engine

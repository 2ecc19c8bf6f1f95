// A chat page with real widgets on the offscreen platform, its session registered on a loopback
// server that plays the other side.
#pragma once

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/chat_page.h"
#include "pages/chat/chat_toolbar.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/qt/event_loop_dispatcher.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

namespace parlix::pages {

// Starts a whole chat page for each test and drives it from both ends: as the user through the
// widgets and as the server through raw IRC lines. SetUp registers the session with the loopback
// server, and a test joins a channel with Join before it uses Say on it. Both go through Receive,
// which sends, runs the event loop until the caller's condition holds and flushes the page's
// pending updates, so that widgets can be checked right afterwards.
inline constexpr const char* kMe = "me";

class ChatPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are set before loading, so that the settings are read from this test's own
        // temporary folder.
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        settings::LoadSettings();
        settings::WriteNickText(settings::keys::kNick, u"me");
        settings::ResetLanguageCache();
        auto session = std::make_shared<engine::SERVER>();
        session->host = u"127.0.0.1";
        session->displayName = u"Local";
        session->port = m_server.Port();
        session->favoriteChannels = u"#parlix,rust";
        m_page = std::make_unique<ChatPage>(m_dispatcher, nullptr, session);
        m_page->SetUiServices(&m_services);
        m_page->resize(900, 600);
        m_page->show();
        // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(m_server.Accept());
        ASSERT_EQ(m_server.Welcome(), kMe);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Session().registration == 2; }));
    }

    void TearDown() override { m_page.reset(); }

    engine::ChatPageModel& Model() { return m_page->Model(); }
    engine::SERVER& Session() { return *m_page->Session(); }

    // Sends server lines and lets the page handle them.
    void Receive(const std::string& lines, const std::function<bool()>& handled)
    {
        m_server.Send(lines);
        // A timeout leaves only Receive, before the flush; the test that called it goes on with
        // its next line.
        ASSERT_TRUE(QTest::qWaitFor(handled));
        m_page->FlushPendingUpdates();
    }

    // Joins a channel whose names are given (the user's own nick is added as operator), as a
    // channel link asks for it, so its window is shown.
    void Join(const std::string& channel, const std::string& names)
    {
        m_page->ViewModel().ChannelActions().JoinChannel(engine::ToUtf16(channel));
        const std::size_t before = Session().windows.size();
        Receive(":me!u@127.0.0.1 JOIN " + channel + "\r\n:irc.test 353 me = " + channel + " :@me " + names +
                    "\r\n:irc.test 366 me " + channel + " :End of /NAMES list.\r\n",
                [&] { return Session().windows.size() > before && Session().FindChannel(engine::ToUtf16(channel)); });
    }

    // A line from another user in a channel, handled once its window holds it.
    void Say(const std::string& channel, const std::string& text)
    {
        const auto window = Session().FindWindow(engine::ToUtf16(channel));
        // Counted before sending, so that only a line stored later can end the wait.
        const std::size_t before = window->lines.Size();
        Receive(":bob!b@host.example PRIVMSG " + channel + " :" + text + "\r\n",
                [&] { return window->lines.Size() > before; });
    }

    void Type(const QString& text)
    {
        QTest::keyClicks(m_page->Input(), text);
    }

    void Submit(const QString& text)
    {
        m_page->Input()->setText(text);
        QTest::keyClick(m_page->Input(), Qt::Key_Return);
    }

    QToolButton* Button(ChatToolbar* bar, const char* name) { return bar->Button(QLatin1String(name)); }

    test::TempDir m_folder;
    test::EventLoopDispatcher m_dispatcher;
    test::UiServicesFake m_services;
    test::ScriptedIrcServer m_server;
    // Declared last and so destroyed first, before the server, services and dispatcher it was
    // given.
    std::unique_ptr<ChatPage> m_page;
};

}  // namespace parlix::pages

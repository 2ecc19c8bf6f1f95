// A connected session on a chat page for command tests, with the loopback server reading what it sends.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "commands/script_commands.h"
#include "engine/model/irc_window.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/session_hooks.h"
#include "support/outgoing_link.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"

namespace parlix::test {

// Window indexes used by the tests: 0 the server window, 1 the channel "#a", 2 the query "bob".
// Our nick is "me". The test thread is the UI thread.
class SessionFixture : public testing::Test {
protected:
    SessionFixture() : SessionFixture(nullptr) {}
    // The page hands received messages to hooks, which must outlive the fixture.
    explicit SessionFixture(engine::SessionHooks* hooks);
    ~SessionFixture() override;

    // The lines the client wrote since the previous call, as the server split them at LF (a CR
    // before the LF removed, any other CR kept).
    std::vector<std::string> Sent();
    // Every stored display line as (window index, UTF-8 text without CR LF), windows in order.
    std::vector<std::pair<int, std::string>> Shown() const;
    // Every input-history entry as (window index, text), windows in order.
    std::vector<std::pair<int, std::u16string>> History() const;
    // The window of an index (0 the server window); null for -1.
    std::shared_ptr<engine::IRCWINDOWBASE> WindowAt(int index) const;
    void Select(int index) { session->selected = index; }

    TempDir settingsFolder;
    QueueDispatcher dispatcher;
    ScriptedIrcServer server;
    RecordingChatView view;
    std::shared_ptr<engine::SERVER> session = std::make_shared<engine::SERVER>();
    std::shared_ptr<engine::CHANNEL> channel = std::make_shared<engine::CHANNEL>(u"#a");
    std::shared_ptr<engine::QUERY> query = std::make_shared<engine::QUERY>(u"bob");
    std::unique_ptr<engine::ChatPageModel> page;
    // Writes what the session sends, as the session thread's writer would.
    std::unique_ptr<OutgoingLink> link;

private:
    int m_marks = 0;
    std::size_t m_consumed = 0;
};

// Scripts the tests define, installed as the processor's scripts list for the life of the object.
class FakeScripts : public commands::ScriptCommands {
public:
    struct Record {
        std::u16string name;
        commands::NamedScript script;
    };
    struct Run {
        int kind;
        std::vector<std::u16string> arguments;
        bool operator==(const Run&) const = default;
    };

    explicit FakeScripts(std::vector<Record> records);
    ~FakeScripts() override;

    std::optional<commands::NamedScript> FindByName(std::u16string_view name) override;
    std::vector<std::u16string> CommandNames() override;
    void RunScript(const std::shared_ptr<engine::SERVER>& session, const commands::NamedScript& script,
                   const std::vector<std::u16string>& arguments) override;

    std::vector<Run> runs;

private:
    std::vector<Record> m_records;
};

// Installs scripts for one test and removes them at its end.
std::shared_ptr<FakeScripts> InstallScripts(std::vector<FakeScripts::Record> records);

}  // namespace parlix::test

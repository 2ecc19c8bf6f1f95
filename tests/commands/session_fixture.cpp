// A connected session on a chat page for command tests, with the loopback server reading what it sends.
#include "session_fixture.h"

#include <netinet/in.h>

#include <algorithm>

#include "commands/command_environment.h"
#include "commands/line_text.h"
#include "engine/net/xsocket.h"
#include "settings/settings_store.h"

namespace parlix::test {

// Builds the session from the bottom up: settings, socket, outgoing link, windows, then the page
// that shows them. No registration dialogue takes place; the state and nick are simply set.
SessionFixture::SessionFixture(engine::SessionHooks* hooks)
{
    settings::LoadSettings(settingsFolder.File("settings.xml"));
    auto connection = std::make_shared<engine::XSOCKET>();
    EXPECT_TRUE(connection->Create(AF_INET));
    // The TCP handshake completes in the server's listen queue, so connecting before Accept on the
    // same thread does not block for good.
    EXPECT_TRUE(connection->ConnectByName("127.0.0.1", server.Port()));
    EXPECT_TRUE(server.Accept());
    session->SetConnection(connection);
    link = std::make_unique<OutgoingLink>(*session, connection);
    session->registration = 2;
    session->SetNick(u"me");
    // This order fixes the test indexes: the channel becomes window 1 and the query window 2.
    session->windows = {channel, query};
    page = std::make_unique<engine::ChatPageModel>(dispatcher, hooks);
    page->SetSession(session);
    page->SetView(&view);
}

// The page goes first, while the session, view and link it was used with still exist. The script
// list is set through a free function and would otherwise stay installed for the next test.
SessionFixture::~SessionFixture()
{
    page.reset();
    commands::SetScriptCommands(nullptr);
}

// Returns only the lines since the previous call. If A and B were sent, the server holds A, B and
// "MARK 1;": the result is A and B, and m_consumed moves from 0 to 3, past the marker.
std::vector<std::string> SessionFixture::Sent()
{
    // A marker line written after everything else tells where this batch ends: the script lane
    // goes out last, and no stop drops lines of owner 0.
    const std::string mark = "MARK " + std::to_string(++m_marks) + ";";
    EXPECT_EQ(link->queue->Append(mark, engine::OutgoingLane::Script, 0), engine::AppendResult::Queued);
    // Blocks until the marker arrives, which is what makes an empty result trustworthy without a
    // fixed delay.
    EXPECT_EQ(server.WaitForLine(mark), mark);
    const auto lines = server.Lines();
    const auto end = std::find(lines.begin() + static_cast<std::ptrdiff_t>(m_consumed), lines.end(), mark);
    std::vector<std::string> sent(lines.begin() + static_cast<std::ptrdiff_t>(m_consumed), end);
    m_consumed = static_cast<std::size_t>(end - lines.begin()) + 1;
    return sent;
}

// Window 0 is the session itself, so index 1 maps to windows[0]. An index past the last window
// throws from at().
std::shared_ptr<engine::IRCWINDOWBASE> SessionFixture::WindowAt(int index) const
{
    if (index < 0) return nullptr;
    if (index == 0) return session;
    return session->windows.at(static_cast<std::size_t>(index - 1));
}

// Unlike Sent, this consumes nothing: each call returns all lines from the start.
std::vector<std::pair<int, std::string>> SessionFixture::Shown() const
{
    std::vector<std::pair<int, std::string>> shown;
    // Runs up to and including size(), because the server window is not in the list: two windows
    // give indexes 0, 1 and 2.
    for (int index = 0; index <= static_cast<int>(session->windows.size()); ++index) {
        const auto& lines = WindowAt(index)->lines;
        for (std::size_t i = 0; i < lines.Size(); ++i) shown.emplace_back(index, lines.TextUtf8(i));
    }
    return shown;
}

std::vector<std::pair<int, std::u16string>> SessionFixture::History() const
{
    std::vector<std::pair<int, std::u16string>> history;
    for (int index = 0; index <= static_cast<int>(session->windows.size()); ++index) {
        for (const auto& entry : WindowAt(index)->InputHistory) history.emplace_back(index, entry);
    }
    return history;
}

FakeScripts::FakeScripts(std::vector<Record> records) : m_records(std::move(records)) {}

FakeScripts::~FakeScripts() = default;

// Ignores case and returns the first match, so an earlier record hides a later one of the same
// name.
std::optional<commands::NamedScript> FakeScripts::FindByName(std::u16string_view name)
{
    for (const auto& record : m_records) {
        if (commands::EqualsIgnoreCase(record.name, name)) return record.script;
    }
    return std::nullopt;
}

// Nameless records are left out, since they could not be typed as a command.
std::vector<std::u16string> FakeScripts::CommandNames()
{
    std::vector<std::u16string> names;
    for (const auto& record : m_records) {
        if (!record.name.empty()) names.push_back(record.name);
    }
    return names;
}

// Runs nothing; it records the kind and arguments for the test to compare, and the session is not
// looked at.
void FakeScripts::RunScript(const std::shared_ptr<engine::SERVER>&, const commands::NamedScript& script,
                            const std::vector<std::u16string>& arguments)
{
    runs.push_back({script.kind, arguments});
}

// The caller keeps the returned pointer to read runs afterwards.
std::shared_ptr<FakeScripts> InstallScripts(std::vector<FakeScripts::Record> records)
{
    auto scripts = std::make_shared<FakeScripts>(std::move(records));
    commands::SetScriptCommands(scripts);
    return scripts;
}

}  // namespace parlix::test

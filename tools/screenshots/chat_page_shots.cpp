// The chat page's pictures: the server window, a busy channel, a query, a mention, the find bar
// and the chatbot.
#include "ai/services.h"
#include "chat_page_shots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <utility>
#include <vector>

#include "commands/command_processor.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "pages/chat/bouncer_networks_dialog.h"
#include "pages/chat/channel_list_dialog.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/chat_page.h"
#include "pages/chat/colour_palette.h"
#include "pages/chat/chatbot_dialog.h"
#include "pages/chat/find_bar.h"

namespace parlix::tools {

namespace {

// Gives a window's index as the page counts it: 0 is the server window and session.windows[i] has
// index i + 1, so callers subtract one before indexing. A missing window gives -1, which is why
// callers test for < 1 rather than for < 0.
int IndexOf(const engine::SERVER& session, std::u16string_view name)
{
    const auto window = session.FindWindow(name);
    return window ? session.IndexOf(window.get()) : -1;
}

// Selects the window and flushes at once, so that a save called straight after it pictures the new
// window and not updates still waiting.
void Show(pages::ChatPage& page, int index)
{
    page.Model().SelectWindow(index, true);
    page.FlushPendingUpdates();
}

}  // namespace

bool ChatDemoComplete(const engine::SERVER& session)
{
    const auto query = session.FindWindow(u"ada");
    // The demo script ends with two private messages from ada, so two lines in her query mean that
    // everything sent before them has been handled too.
    return query && query->lines.Size() >= 2;
}

bool SaveChatPageShots(pages::ChatPage& page, const QString& suffix, const std::function<bool(const QString&)>& save)
{
    engine::SERVER& session = *page.Session();
    const int channel = IndexOf(session, u"#parlix");
    const int help = IndexOf(session, u"#help");
    const int query = IndexOf(session, u"ada");
    // This must come before the writes below: an index of -1 or 0, less one and cast to size_t,
    // would become a huge subscript.
    if (channel < 1 || help < 1 || query < 1) return false;
    // Activity elsewhere, as the tabs show it after a while in the channel: a mention in #help,
    // new lines in the query.
    session.windows[static_cast<std::size_t>(help - 1)]->unread = 2;
    session.windows[static_cast<std::size_t>(query - 1)]->unread = 1;
    session.unread = 1;
    // The counts above were written straight into the windows, so the change is announced by hand
    // for the tabs to pick up.
    page.Model().RaisePropertyChanged("WindowList");
    // The user stopped reading before the last few lines: the unread marker stands above them.
    engine::LineStore& channelLines = session.windows[static_cast<std::size_t>(channel - 1)]->lines;
    // Counts back from the end in line numbers, which start at FirstLineNumber() and not
    // necessarily at 0: with a first number of 100 and 30 lines the marker is 126, leaving 126 to
    // 129 unread. With four lines or fewer it is the first line, as the subtraction would
    // otherwise wrap below zero.
    session.windows[static_cast<std::size_t>(channel - 1)]->readMarker =
        channelLines.FirstLineNumber() + (channelLines.Size() > 4 ? channelLines.Size() - 4 : 0);
    bool saved = true;
    Show(page, channel);
    // The &= does not short-circuit, so a failed save still lets the remaining pictures be made,
    // and the result remembers the failure.
    saved &= save(QStringLiteral("chat-channel-") + suffix);
    Show(page, 0);
    saved &= save(QStringLiteral("chat-server-") + suffix);
    Show(page, query);
    saved &= save(QStringLiteral("chat-query-") + suffix);
    Show(page, help);
    saved &= save(QStringLiteral("chat-mention-") + suffix);
    Show(page, channel);
    return saved;
}

bool SaveEventsShot(pages::ChatPage& page, const QString& suffix, const std::function<bool(const QString&)>& save)
{
    engine::SERVER& session = *page.Session();
    const int lively = IndexOf(session, u"#lively");
    if (lively < 1) return false;
    Show(page, lively);
    // Our own messages on a server that relays them back: one confirmed, one still waiting (drawn
    // faded), one refused (on a red band, the reason beneath). Typed once, in the first theme.
    if (session.pendingEchoes.Size() == 0 && !session.FindWindow(u"#lively")->lines.Empty()) {
        // The cake question stays pending, which keeps pendingEchoes above zero and so makes a
        // later call skip this block.
        const std::shared_ptr<engine::IRCWINDOWBASE> window = session.FindWindow(u"#lively");
        for (const char16_t* typed : {u"See you there!", u"Is the cake vegan?", u"/msg #closed may I come in?"}) {
            commands::RunCommand(page.Model(), typed, window);
        }
        QElapsedTimer waited;
        waited.start();
        // Three messages go out and two get a reply, so one pending echo is the expected end;
        // waiting for zero would use up the whole five seconds. Events are processed in slices of
        // up to 20 ms so that the replies can arrive meanwhile. On a timeout the picture is taken
        // as things stand.
        while (waited.elapsed() < 5000 && session.pendingEchoes.Size() > 1) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // The echoes arrived after Show had flushed, so the page needs another flush before the
        // picture.
        page.FlushPendingUpdates();
    }
    const bool saved = save(QStringLiteral("chat-events-") + suffix);
    Show(page, IndexOf(*page.Session(), u"#parlix"));
    return saved;
}

bool SaveFindBarShot(pages::ChatPage& page, const QString& suffix, const std::function<bool(const QString&)>& save)
{
    const int channel = IndexOf(*page.Session(), u"#parlix");
    if (channel < 1) return false;
    Show(page, channel);
    pages::FindBar* finder = page.Finder();
    finder->Open();
    finder->Field()->setText(QStringLiteral("the"));
    // The search has to run before ShowOlder, which steps back from the newest of its matches.
    finder->SearchNow();
    finder->ShowOlder();
    const bool saved = save(QStringLiteral("chat-find-") + suffix);
    finder->Close();
    return saved;
}

bool SaveChatbotShots(pages::ChatPage& page, const QString& suffix, const std::function<bool(const QString&)>& save,
                      const std::function<bool(QWidget&, const QString&)>& saveWidget)
{
    pages::ChatbotViewModel& chatbot = page.ViewModel().Chatbot();
    // Brings the chatbot to a known stopped state first, since the next Toggle would otherwise
    // stop it instead of leading to the dialog. The start itself comes from the click on
    // StartButton.
    if (chatbot.IsChatbotRunning()) chatbot.Toggle();
    chatbot.Toggle();
    chatbot.SelectService(2);
    chatbot.SetXAI_APIKey(u"sk-example-0123456789");
    chatbot.SetXAI_Model(u"deepseek-chat");
    chatbot.SetXAI_AnswerOnly(u"ada, grace");
    chatbot.SetXAI_AnswerPrefix(u"[bot] ");
    bool saved = saveWidget(*page.AiDialog(), QStringLiteral("chat-ai-dialog-") + suffix);
    chatbot.SelectService(ai::kLocalServiceIndex);
    chatbot.SetXAI_APIKey(u"");
    chatbot.SetXAI_Model(u"llama3.2");
    saved &= saveWidget(*page.AiDialog(), QStringLiteral("chat-ai-local-") + suffix);
    chatbot.SelectService(2);
    // The key was emptied for the local service's picture, so it is put back before the start.
    chatbot.SetXAI_APIKey(u"sk-example-0123456789");
    page.AiDialog()->StartButton()->click();
    saved &= save(QStringLiteral("chat-ai-running-") + suffix);
    chatbot.Toggle();
    // A key pasted into the address: refused, and the line in the server window masks it.
    chatbot.Toggle();
    chatbot.SelectService(4);
    // Appends to the address of the service just selected, so SelectService has to come first.
    chatbot.SetXAI_Server(chatbot.XAI_Server() + u"?key=AIza-example-0123456789");
    page.AiDialog()->StartButton()->click();
    Show(page, 0);
    saved &= save(QStringLiteral("chat-ai-refused-") + suffix);
    // Succeeds only if the last start was really refused: a chatbot left running counts as a
    // failure even when every picture was saved.
    return saved && !chatbot.IsChatbotRunning();
}

bool SaveInputShots(pages::ChatPage& page, const QString& suffix, const std::function<bool(const QString&)>& save,
                    const std::function<bool(QWidget&, const QString&)>& saveWidget)
{
    const int channel = IndexOf(*page.Session(), u"#parlix");
    if (channel < 1) return false;
    Show(page, channel);
    page.Input()->setText(QStringLiteral("first line of the paste\nsecond line\nthird line"));
    bool saved = save(QStringLiteral("chat-paste-") + suffix);
    page.Input()->clear();
    // The palette's dark or light look is taken from the suffix, so a dark theme's suffix must
    // contain "dark".
    page.Palette()->OpenBelow(page.Input(), suffix.contains(QStringLiteral("dark")));
    saved &= saveWidget(*page.Palette(), QStringLiteral("chat-palette-") + suffix);
    page.Palette()->hide();
    return saved;
}

bool SaveChannelListShot(pages::ChatPage& page, const QString& suffix,
                         const std::function<bool(QWidget&, const QString&)>& saveWidget)
{
    engine::SERVER& session = *page.Session();
    const char* const topics[] = {"\x02Rust\x02 programming: news, questions, \x03" "4help",
                                  "Linux on every desk | rules: https://example.org/rules", "music, all day long",
                                  "Debian support channel", "off-topic chat"};
    const char* const names[] = {"#rust", "#linux", "#music", "#debian", "#chat"};
    session.channelList.clear();
    for (int i = 0; i < 302; ++i) {
        // The first five channels keep their bare names and later ones add their index, so no name
        // repeats: 7 gives "#music-7" with the music topic. The number lies between 1 and 900 and
        // looks shuffled but is the same on every run: 0, 1 and 2 give 1, 720 and 539.
        session.channelList.push_back({std::string(names[i % 5]) + (i < 5 ? "" : "-" + std::to_string(i)), topics[i % 5],
                                       (i * 7919) % 900 + 1});
    }
    // Moves on once the list is refilled and before Follow, so this content has a different round
    // from that of an earlier call.
    ++session.channelListRound;
    pages::ChannelListDialog* list = page.ChannelList();
    list->Follow(session);
    list->FilterBox()->setText(QStringLiteral("u"));
    // Applies the filter now, so that the picture does not show the unfiltered table.
    list->Flush();
    const bool saved = saveWidget(*list, QStringLiteral("channel-list-") + suffix);
    list->FilterBox()->clear();
    list->hide();
    return saved;
}

bool SaveBouncerNetworksShot(pages::ChatPage& page, const QString& suffix,
                             const std::function<bool(QWidget&, const QString&)>& saveWidget)
{
    engine::SERVER& session = *page.Session();
    const std::vector<engine::BouncerNetwork> shown = {
        {"1", {{"name", u"Libera"}, {"host", u"irc.libera.chat"}, {"state", u"connected"}}},
        {"2", {{"name", u"OFTC"}, {"host", u"irc.oftc.net"}, {"state", u"disconnected"}}},
        {"3", {{"name", u"hackint"}, {"host", u"irc.hackint.org"}, {"state", u"connecting"}}},
        {"4", {{"name", u"\x1b[31m../../" + std::u16string(200, u'x')}, {"state", u"connected"}}},
    };
    // Swaps the sample networks in and keeps the session's own list, which is put back after the
    // picture. A return added in between would leave the samples in the session.
    const std::vector<engine::BouncerNetwork> kept = std::exchange(session.bouncerNetworks, shown);
    pages::BouncerNetworksDialog* list = page.BouncerNetworks();
    list->Follow(session);
    list->List()->setCurrentRow(0);
    list->show();
    const bool saved = saveWidget(*list, QStringLiteral("bouncer-networks-") + suffix);
    list->hide();
    session.bouncerNetworks = kept;
    return saved;
}

}  // namespace parlix::tools

// The chat page model without a network: stored and drawn lines, unread colours, pausing,
// selection, the page properties, OpenQuery across threads and the tab close action.
#include <gtest/gtest.h>

#include <netinet/in.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/persistent_certificate.h"
#include "engine/net/xsocket.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/session_list.h"
#include "engine/protocol/utf_text.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "support/ngircd_server.h"
#include "support/outgoing_link.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"

namespace parlix::engine {
namespace {

// Runs one ChatPageModel over a session with a channel and a query, with a recording view and a
// dispatcher that the test empties by hand. A line is stored in its own window and drawn only if
// that window is shown and not paused. Index 0 is the server window, so the channel is 1 and the
// query 2. The test's thread plays the UI thread: work asked for by other threads waits in the
// dispatcher until it is drained. The last tests close tabs against a scripted server and connect
// with certificate files that cannot be used.
class ChatPageModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        session->host = u"irc.test";
        session->displayName = u"Test net";
        session->SetIdentity(NICK{u"amy", u"ident", u"Amy"});
        channel->topic = u"a \x02topic";
        session->windows = {channel, query};
        page.SetSession(session);
        page.SetView(&view);
        page.SetPropertyChanged([this](std::string_view name) { raised.emplace_back(name); });
    }

    std::vector<std::string> Lines(const IRCWINDOWBASE& window) const
    {
        std::vector<std::string> lines;
        // Utf8 gives the line as stored, with its CR LF; TextUtf8, used further down, gives it
        // without.
        for (std::size_t i = 0; i < window.lines.Size(); ++i) lines.emplace_back(window.lines.Utf8(i));
        return lines;
    }

    // Members are destroyed in reverse order, so the page, declared after the dispatcher, the view
    // and the session, goes before them.
    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
    std::shared_ptr<CHANNEL> channel = std::make_shared<CHANNEL>(u"#a");
    std::shared_ptr<QUERY> query = std::make_shared<QUERY>(u"bob");
    ChatPageModel page{dispatcher};
    std::vector<std::string> raised;
};

// The colours stand for rising levels: nothing unread, an unread line, and an unread line that
// names the user.
constexpr ItemColor kQuiet{128, 0, 0, 0};
constexpr ItemColor kNew{255, 255, 0, 255};
constexpr ItemColor kMention{255, 0, 128, 255};

// Each step adds a line (or selects a window) and then checks the colours of the server entry
// and the channel entry; the steps run in order on one page.
struct UnreadStep {
    const char* name;
    int select;  // -1: no selection change
    int target;  // 0 server window, 1 the channel
    std::u16string text;
    bool marked;  // the handlers found that the line names the user
    ItemColor server;
    ItemColor channel;
};

TEST_F(ChatPageModelTest, UnreadMarkersRiseUntilTheWindowIsShown)
{
    // The server window is shown at first, so its own marked line changes nothing. Selecting the
    // channel resets its colour and hides the server window, whose marked line then still gives
    // only kNew. In the last step the text is the user's name but the mark is false, so the
    // channel gets kNew: the page trusts the mark and does not search the text.
    const UnreadStep steps[] = {
        {"HiddenChannelLine", -1, 1, u"hello", false, kQuiet, kNew},
        {"HiddenChannelMention", -1, 1, u"hi amy!", true, kQuiet, kMention},
        {"MentionStaysAfterPlainLine", -1, 1, u"bye", false, kQuiet, kMention},
        {"ShownServerLineMarksNothing", -1, 0, u"notice", true, kQuiet, kMention},
        {"ShowingResetsChannel", 1, 1, u"now shown", false, kQuiet, kQuiet},
        {"HiddenServerNeverMentioned", -1, 0, u"amy amy", true, kNew, kQuiet},
        {"OnlyTheMarkMakesAMention", 0, 1, u"amy", false, kQuiet, kNew},
    };
    for (const UnreadStep& step : steps) {
        // The selection comes before the line, so the line already meets the new shown window.
        if (step.select >= 0) page.SelectWindow(step.select);
        // A null window means the server window.
        EXPECT_TRUE(page.AddLine(step.target == 0 ? nullptr : channel, step.text, 0, step.marked)) << step.name;
        const auto list = page.WindowList();
        EXPECT_EQ(list[0].ColorX(), step.server) << step.name;
        EXPECT_EQ(list[1].ColorX(), step.channel) << step.name;
    }
}

TEST_F(ChatPageModelTest, StoresLinesWithCrLfAndDrawsOnlyTheShownWindow)
{
    page.SelectWindow(1);
    // Forgets what selecting the window drew, so that only lines drawn by the calls below are
    // compared.
    view.shown.clear();
    EXPECT_TRUE(page.AddLine(channel, u"<\x02" u"bob\x02> caf\u00e9"));
    EXPECT_TRUE(page.AddLineUtf8(query, "to the query"));
    EXPECT_TRUE(page.AddLineUtf8(nullptr, "bad \xff byte"));
    // An empty text and a window that is not in the session are both turned down with false.
    EXPECT_FALSE(page.AddLine(channel, u""));
    EXPECT_FALSE(page.AddLine(std::make_shared<CHANNEL>(u"#gone"), u"for a removed window"));

    EXPECT_EQ(Lines(*channel), (std::vector<std::string>{"<\x02" "bob\x02> caf\xc3\xa9\r\n"}));
    EXPECT_EQ(Lines(*query), (std::vector<std::string>{"to the query\r\n"}));
    EXPECT_EQ(Lines(*session), (std::vector<std::string>{"bad \xef\xbf\xbd byte\r\n"}));
    EXPECT_EQ(view.shown, (std::vector<std::string>{"<\x02" "bob\x02> caf\xc3\xa9"}));
    EXPECT_EQ(view.store.get(), &channel->lines) << "the view reads the window's own lines";
}

// A new session draws its server window's first lines before any window was selected.
TEST_F(ChatPageModelTest, ServerLinesBeforeAnySelectionAreDrawn)
{
    EXPECT_TRUE(page.AddLineUtf8(nullptr, "welcome"));
    EXPECT_EQ(view.shown, (std::vector<std::string>{"welcome"}));
    EXPECT_EQ(view.store.get(), &session->lines);
}

TEST_F(ChatPageModelTest, PausedWindowStoresAndShowsEverythingOnResume)
{
    page.SelectWindow(1);
    page.AddLine(channel, u"one");
    page.TogglePause();
    EXPECT_TRUE(page.IsPaused());
    page.AddLine(channel, u"two");
    page.AddLine(channel, u"three");
    // The paused lines are already in the store; only the drawing waits.
    EXPECT_EQ(view.shown, (std::vector<std::string>{"one"}));
    page.SetIsPaused(true);  // already paused: nothing changes
    EXPECT_TRUE(page.IsPaused());
    page.SetIsPaused(false);
    EXPECT_FALSE(page.IsPaused());
    // After resuming, each line must be in the view once, including "one", which was drawn before
    // the pause.
    EXPECT_EQ(view.shown, (std::vector<std::string>{"one", "two", "three"}));
}

struct SelectCase {
    const char* name;
    int index;
    bool force;
    bool redraws;
};

// With a scrollback limit, every window keeps about its newest lines, and the view of the shown
// window drops what its store drops, so it always shows exactly the store's lines.
TEST_F(ChatPageModelTest, TheScrollbackLimitDropsOldestBlocksAndTheViewFollows)
{
    test::TempDir folder;
    // The folders are set before loading and writing, so the limit goes into the temporary
    // settings.
    settings::SetDataFolder(folder.Path());
    settings::SetKeyFolder(folder.Path() / "keys");
    settings::LoadSettings();
    settings::WriteRootInt(settings::keys::kScrollbackLines, 3000);
    page.SelectWindow(1);
    // The same lines go to the shown channel and the hidden query, because the limit must hold for
    // windows that are not drawn as well.
    for (int i = 0; i < 20000; ++i) {
        const std::u16string text = u"<bob> line " + ToUtf16(std::to_string(i));
        page.AddLine(channel, text);
        page.AddLine(query, text);
    }
    // The casts to the base class are needed because all entries of the list must have one type.
    for (const IRCWINDOWBASE* window : {static_cast<IRCWINDOWBASE*>(channel.get()), static_cast<IRCWINDOWBASE*>(query.get())}) {
        EXPECT_GE(window->lines.Size(), 3000u);
        // Old lines leave in whole blocks, not one by one, so the size moves between the limit and
        // a block above it.
        EXPECT_LT(window->lines.Size(), 6000u) << "within a block of the limit";
        EXPECT_EQ(window->lines.TextUtf8(window->lines.Size() - 1), "<bob> line 19999");
        // FirstLineNumber counts the lines dropped so far, so together with the lines still kept
        // it must give all 20000.
        EXPECT_EQ(window->lines.FirstLineNumber() + window->lines.Size(), 20000u);
    }
    ASSERT_EQ(view.shown.size(), channel->lines.Size());
    // The channel was shown from its first line on, so the view must have dropped exactly as many
    // lines as the store.
    EXPECT_EQ(view.dropped, channel->lines.FirstLineNumber());
    for (std::size_t i = 0; i < view.shown.size(); ++i) ASSERT_EQ(view.shown[i], channel->lines.TextUtf8(i)) << i;

    // Keeping every line again: nothing more is dropped.
    settings::WriteRootInt(settings::keys::kScrollbackLines, 0);
    // A limit of 0 means no limit, so the size must grow by exactly the 5000 lines added.
    const std::size_t before = channel->lines.Size();
    for (int i = 0; i < 5000; ++i) page.AddLine(channel, u"more");
    EXPECT_EQ(channel->lines.Size(), before + 5000);
}

TEST_F(ChatPageModelTest, SelectWindowKeepsToBounds)
{
    // There are three entries, 0 to 2, so 3 is just outside. Forcing redraws the window already
    // shown but does not make -1 acceptable. The cases share one page, and the selection stays at
    // 0 until the last one moves it to 2.
    const SelectCase cases[] = {
        {"SameIndexNotForced", 0, false, false},
        {"SameIndexForced", 0, true, true},
        {"OnePastTheLast", 3, false, false},
        {"Negative", -1, true, false},
        {"AnotherWindow", 2, false, true},
    };
    for (const SelectCase& c : cases) {
        const int before = view.replaced;
        const int selectedBefore = page.SelectedTabIndex();
        page.SelectWindow(c.index, c.force);
        EXPECT_EQ(view.replaced != before, c.redraws) << c.name;
        EXPECT_EQ(page.SelectedTabIndex(), c.redraws ? c.index : selectedBefore) << c.name;
    }
}

TEST_F(ChatPageModelTest, SelectionDrivesTheVisibilityProperties)
{
    struct Row {
        int index;
        bool server, channelShown, queryShown, topicShown;
        std::u16string topic;
    };
    // The channel comes first, so the query and server rows also show that its topic does not
    // linger on the page.
    for (const Row& row : {Row{1, false, true, false, true, u"a \x02topic"}, Row{2, false, false, true, false, u""},
                           Row{0, true, false, false, false, u""}}) {
        page.SetSelectedTabIndex(row.index);
        EXPECT_EQ(page.IsServerVisible(), row.server) << row.index;
        EXPECT_EQ(page.IsChannelVisible(), row.channelShown) << row.index;
        EXPECT_EQ(page.IsQueryVisible(), row.queryShown) << row.index;
        EXPECT_EQ(page.IsTopicVisible(), row.topicShown) << row.index;
        EXPECT_EQ(page.Topic(), row.topic) << row.index;
    }
    // The view still holds the channel's topic although the server window is shown by now; only
    // page.Topic() went empty. IsTopicVisible is what tells whether to show it.
    EXPECT_EQ(view.topic, "a \x02topic");
    EXPECT_EQ(page.ServerName(), u"Test net");
}

TEST_F(ChatPageModelTest, ConnectionStateProperties)
{
    struct Row {
        const char* name;
        bool connection;
        bool valid;
        int registration;
        int state, sev;
    };
    // A socket object on which Create was not called counts the same as no connection, even with
    // registration at 1. With an open socket only registration 1 gives the middle state; 0 and 2
    // both give state 2. Sev runs the other way, from 3 without a connection down to 1.
    const Row rows[] = {
        {"NoConnection", false, false, 0, 0, 3},
        {"ClosedSocket", true, false, 1, 0, 3},
        {"Connected", true, true, 1, 1, 2},
        {"Registered", true, true, 2, 2, 1},
        {"OpenBeforeConnect", true, true, 0, 2, 1},
    };
    for (const Row& row : rows) {
        auto socket = std::make_shared<XSOCKET>();
        if (row.valid) {
            ASSERT_TRUE(socket->Create(AF_INET));
        }
        session->SetConnection(row.connection ? socket : nullptr);
        session->registration = row.registration;
        EXPECT_EQ(page.State(), row.state) << row.name;
        EXPECT_EQ(page.Sev(), row.sev) << row.name;
        EXPECT_EQ(page.ShowReconnectButton(), !row.valid) << row.name;
        EXPECT_EQ(page.ShowDisconnectButton(), row.valid) << row.name;
    }
}

TEST_F(ChatPageModelTest, BurstFromAnotherThreadKeepsItsOrder)
{
    page.SelectWindow(1);
    constexpr int kLines = 2000;
    std::thread producer([this] {
        // Even numbers go to the server window and odd ones to the channel, so the order has to
        // survive mixed targets.
        for (int i = 0; i < kLines; ++i) page.AddLine(i % 2 ? channel : nullptr, u"line " + std::u16string(1, u'a' + i % 26));
    });
    producer.join();
    EXPECT_EQ(channel->lines.Size(), 0u);  // nothing is stored off the UI thread
    // The lines are stored here, on the test's own thread, in the order in which they were queued.
    dispatcher.Drain();
    ASSERT_EQ(channel->lines.Size(), static_cast<std::size_t>(kLines / 2));
    for (int i = 1; i < kLines; i += 2) {
        ASSERT_EQ(channel->lines.TextUtf8(static_cast<std::size_t>(i / 2)), "line " + std::string(1, 'a' + i % 26));
    }
    EXPECT_EQ(view.shown.size(), static_cast<std::size_t>(kLines / 2));
}

TEST_F(ChatPageModelTest, OpenQueryFromAnotherThreadWaitsForTheUiThread)
{
    auto opened = std::async(std::launch::async, [this] { return page.OpenQuery(u"carl"); });
    // The other thread blocks in OpenQuery until its request has run here. Calling opened.get()
    // straight away would wait forever, as nobody would drain the queue; wait_for with zero
    // seconds only asks whether the result is there.
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return opened.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const auto carl = opened.get();
    ASSERT_NE(carl, nullptr);
    EXPECT_EQ(session->windows.back(), carl);
    // The new query follows the server window, the channel and bob, and opening it also selects
    // it.
    EXPECT_EQ(page.SelectedTabIndex(), 3);

    EXPECT_EQ(page.OpenQuery(u"bob"), query);  // an existing query is found and selected
    EXPECT_EQ(page.SelectedTabIndex(), 2);
    EXPECT_EQ(page.OpenQuery(u"BOB"), query);  // names compare as the server does (rfc1459)
    // Under ascii the letters still fold, so "Bob" finds bob, but braces and brackets become
    // different characters.
    session->support.ApplyToken(u"CASEMAPPING=ascii");
    EXPECT_EQ(page.OpenQuery(u"Bob"), query);
    const auto braced = page.OpenQuery(u"carl{}");  // "carl[]" would be the same under rfc1459
    const auto bracketed = page.OpenQuery(u"carl[]");
    EXPECT_NE(bracketed, braced);
    // The windows are #a, bob, carl, carl{} and carl[]; the lookups of bob added none.
    EXPECT_EQ(session->windows.size(), 5u);
    EXPECT_EQ(page.OpenQuery(u""), nullptr);
}

TEST_F(ChatPageModelTest, OpenQueryGivesUpWhenTheSessionCloses)
{
    auto opened = std::async(std::launch::async, [this] { return page.OpenQuery(u"carl"); });
    // Let the request reach the queue without running it (closing first would end it the same way).
    for (int i = 0; i < 20000 && dispatcher.Pending() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Closing has to release the waiting thread by itself, because the queue is not drained before
    // get() below.
    page.CloseSession();
    EXPECT_EQ(opened.get(), nullptr);
    dispatcher.Drain();  // the abandoned request must not run any more
    // Only the channel and bob are left: had the abandoned request still run, carl would be a
    // third.
    EXPECT_EQ(session->windows.size(), 2u);
}

TEST_F(ChatPageModelTest, CloseTabPartsChannelsRemovesQueriesAndQuitsTheSession)
{
    test::ScriptedIrcServer server;
    auto socket = std::make_shared<XSOCKET>();
    ASSERT_TRUE(socket->Create(AF_INET6));
    ASSERT_TRUE(socket->ConnectByName("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Accept());
    session->SetConnection(socket);
    test::OutgoingLink link(*session, socket);
    // The session is listed so that the FindSession check further down can tell that closing
    // removed it.
    AddSession(session);
    bool closed = false;
    page.SetSessionClosedHandler([&] { closed = true; });
    // Shows the query, so that closing it takes away the selected window and the selection has to
    // fall back to 0.
    page.SelectWindow(2);

    page.CloseTab(12345);  // no such entry
    EXPECT_EQ(session->windows.size(), 2u);
    // After the channel is removed the query moves up to entry 1, so the same expression names the
    // query the second time.
    page.CloseTab(page.WindowList()[1].Ptr);
    EXPECT_EQ(server.WaitForLine("PART"), "PART #a");
    page.CloseTab(page.WindowList()[1].Ptr);
    EXPECT_TRUE(session->windows.empty());
    EXPECT_EQ(page.SelectedTabIndex(), 0);

    // PageIdentity is the entry of the session itself; closing it sends QUIT, calls the closed
    // handler, unlists the session and lets go of its connection.
    page.CloseTab(page.PageIdentity());
    EXPECT_EQ(server.WaitForLine("QUIT"), "QUIT :Leaving");
    EXPECT_TRUE(closed);
    EXPECT_EQ(FindSession(session->Handle()), nullptr);
    EXPECT_EQ(session->Connection(), nullptr);
    // The full list also fixes the order, with PART before QUIT.
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"PART #a", "QUIT :Leaving"}));  // no PART for the query
}

TEST_F(ChatPageModelTest, RecordCertificateThatCannotBeUsedIsToldAndTheConnectionGoesOn)
{
    struct Row {
        const char* name;
        std::string fileBytes;       // written as "own.pem" in the certificates folder
        std::u16string recordName;   // the record's Certificate attribute
        const char* told;            // in the server window; empty: nothing told
    };
    const Row rows[] = {
        {"UsableFile", "", u"", ""},
        {"DamagedFile", "not a key", u"own.pem", "own.pem cannot be used: no key and certificate"},
        {"NameOutsideTheFolder", "", u"../settings.xml", "../settings.xml cannot be used: the name leads outside"},
    };
    test::TempDir data;
    // The data folder is a setting of the whole program, so the old one is kept and put back for
    // the tests that follow.
    const std::filesystem::path previous = settings::DataFolder();
    settings::SetDataFolder(data.Path());
    const std::filesystem::path folder = CertificatesFolder(data.Path());
    for (const Row& row : rows) {
        // Each row gets its own page and session, so a message told in one row cannot count for
        // the next.
        ChatPageModel connecting{dispatcher};
        auto own = std::make_shared<SERVER>();
        own->host = u"127.0.0.1";
        own->port = test::NgircdServer::FreePort();
        own->saslExternal = true;
        own->certificateFile = row.recordName;
        // The row without a record name gets a real certificate made in the folder and uses the
        // name of that file, as the case in which nothing may be told.
        if (row.recordName.empty()) own->certificateFile = LoadOrCreateCertificate(folder, u"").fileName;
        if (!row.fileBytes.empty()) data.Write("certificates/own.pem", row.fileBytes);
        connecting.SetSession(own);
        connecting.Connect();
        // A certificate that cannot be used is reported but does not stop the connection: the
        // session thread must exist in every row.
        EXPECT_TRUE(connecting.HasSessionThread()) << row.name;
        std::string told;
        for (const std::string& line : Lines(*own)) {
            // Only lines that begin with colour code 4 are collected, which leaves out other text
            // in the server window. The literal is split because \x0304 would be read as one
            // escape.
            if (line.starts_with("\x03" "04")) told += line;
        }
        // Searching for an empty text always succeeds, so the row that expects no message has to
        // compare for equality instead.
        if (*row.told == '\0') {
            EXPECT_EQ(told, "") << row.name;
        } else {
            EXPECT_NE(told.find(row.told), std::string::npos) << row.name << ": " << told;
        }
    }
    settings::SetDataFolder(previous);
}

}  // namespace
}  // namespace parlix::engine

// A bouncer that plays 100,000 lines into one channel at attach, against a scripted loopback
// server: in a playback batch and as plain lines told only by their old times. What is kept is
// bounded and in order, and nothing played back is answered, taken or calls for the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/session_hooks.h"
#include "engine/store/line_time.h"
#include "support/scripted_session.h"
#include "support/stored_lines.h"

namespace parlix::engine {
namespace {

constexpr int kPlayed = 100'000;

// Records what reaches the higher modules: the trigger check (session thread) and the
// hand-offs and calls for the user (UI thread).
class RecordingHooks : public SessionHooks {
public:
    void CheckTriggers(ChatPageModel&, std::string_view line, const std::function<void()>&) override
    {
        if (line.find("replayed") == std::string_view::npos) return;
        std::lock_guard lock(m_mutex);
        m_triggered.emplace_back(line);
    }
    void RecordDccOffer(ChatPageModel&, const NICK& sender, std::string_view) override { handOffs.push_back("dcc " + ToUtf8(sender.nick)); }
    void HandOffPrivateMessage(ChatPageModel&, std::u16string_view sender, std::string_view, bool live) override
    {
        if (live) handOffs.push_back("chatbot " + ToUtf8(sender));
    }
    void Attention(ChatPageModel&, const IRCWINDOW&, std::u16string_view sender, std::u16string_view) override
    {
        handOffs.push_back("attention " + ToUtf8(sender));
    }
    void LineStored(ChatPageModel&, const IRCWINDOW* window, std::string_view utf8, LineTime) override
    {
        if (window && utf8.find("replayed") != std::string_view::npos) ++logged[ToUtf8(window->name)];
    }
    std::vector<std::string> Triggered()
    {
        std::lock_guard lock(m_mutex);
        return m_triggered;
    }

    std::vector<std::string> handOffs;  // UI thread only
    std::map<std::string, int> logged;  // played-back lines handed to the chat logs, per window

private:
    std::mutex m_mutex;
    std::vector<std::string> m_triggered;  // lines of the playback that reached the check
};

// The time of played-back line i: a day in the past, a millisecond apart.
std::string PlayedTime(int i)
{
    const int second = i / 1000;
    char time[64];
    std::snprintf(time, sizeof time, "2024-05-01T%02d:%02d:%02d.%03dZ", second / 3600, second / 60 % 60, second % 60, i % 1000);
    return time;
}

// What played-back line i is: 0 a message to the channel; near the end of every 20,000 (so that
// a batch keeps some) 1 a mention, 2 a CTCP request, 3 a file offer, 4 a private message.
int Kind(int i)
{
    const int at = i % 20'000;
    return at > 19'990 && at < 19'995 ? at - 19'990 : 0;
}

// The bouncer's playback of #c: kPlayed messages, oldest first, among them what live would be
// answered or call for the user (a mention, CTCP requests, a file offer, private messages).
std::string Playback(bool batched, int from = 0, int to = kPlayed)
{
    std::string out = batched ? ":znc BATCH +p znc.in/playback #c\r\n" : "";
    for (int i = from; i < to; ++i) {
        out += "@" + std::string(batched ? "batch=p;" : "") + "time=" + PlayedTime(i);
        switch (Kind(i)) {
        case 1: out += " :bob!u@h PRIVMSG #c :amy: replayed mention " + std::to_string(i) + "\r\n"; break;
        case 2: out += " :bob!u@h PRIVMSG #c :\x01VERSION\x01 replayed\r\n"; break;
        case 3: out += " :bob!u@h PRIVMSG amy :\x01" "DCC SEND replayed.txt 2130706433 5000 10\x01\r\n"; break;
        case 4: out += " :bob!u@h PRIVMSG amy :replayed private " + std::to_string(i) + "\r\n"; break;
        default: out += " :bob!u@h PRIVMSG #c :replayed m" + std::to_string(i) + "\r\n"; break;
        }
    }
    if (batched) out += ":znc BATCH -p\r\n";
    return out;
}

struct PlaybackCase {
    const char* name;
    const char* offer;  // what the bouncer offers
    bool batched;
    std::size_t kept;  // the newest messages of the playback that are kept
    std::size_t leftOut;
};

class PlaybackSession : public testing::Test, protected test::ScriptedSession {
protected:
    PlaybackSession()
    {
        page = std::make_unique<ChatPageModel>(dispatcher, &hooks);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"ident", u"Amy Pond"}; });
    }
    // The session thread calls the hooks: it is joined before they go.
    ~PlaybackSession() override { page.reset(); }
    // Connects to the bouncer, which offers these capabilities, and registers.
    void Register(const std::string& offer)
    {
        page->Connect();
        ASSERT_TRUE(server.Accept());
        ASSERT_FALSE(server.WaitForLine("NICK ").empty());
        server.Send(":znc CAP * LS :" + offer + "\r\n");
        ASSERT_EQ(server.WaitForLine("CAP REQ"), "CAP REQ :" + offer);
        server.Send(":znc CAP amy ACK :" + offer + "\r\n");
        ASSERT_EQ(server.WaitForLine("CAP "), "CAP END");
        server.Send(":znc 001 amy :Welcome\r\n");
        ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; }));
    }
    // Waits until the channel's newest line is the message text from bob.
    bool ChannelEndsWith(const std::string& text)
    {
        return dispatcher.DrainUntil([&] {
            const auto lines = ChannelLines();
            return !lines.empty() && lines.back() == "<\x02" "bob\x02> " + text;
        }, 120'000);
    }
    std::vector<std::string> ChannelLines() const
    {
        const auto channel = session->FindWindow(u"#c");
        return channel ? test::StoredTexts(channel->lines) : std::vector<std::string>{};
    }

    RecordingHooks hooks;
};

class PlaybackSessionTest : public PlaybackSession, public testing::WithParamInterface<PlaybackCase> {};

TEST_P(PlaybackSessionTest, IsBoundedInOrderAndNothingInItIsActedOn)
{
    const PlaybackCase& c = GetParam();
    Register(c.offer);
    server.Send(":amy!ident@h JOIN #c\r\n");
    server.Send(Playback(c.batched));
    // Then live traffic: a mention and a request, which are acted on.
    server.Send(":bob!u@h PRIVMSG #c :amy: live now\r\n:bob!u@h PRIVMSG #c :\x01VERSION\x01\r\n");
    ASSERT_TRUE(ChannelEndsWith("amy: live now"));

    std::vector<std::string> lines = ChannelLines();
    ASSERT_FALSE(lines.empty());
    lines.erase(lines.begin());  // the join
    lines.pop_back();            // the live line
    if (c.leftOut > 0) {
        EXPECT_NE(lines.front().find(std::to_string(c.leftOut)), std::string::npos) << lines.front();
        lines.erase(lines.begin());
    }
    // The channel's played-back messages, oldest first, each with its own time. Of a batch the
    // newest messages overall are kept; the channel shows those that are its own (a CTCP request
    // is not shown, nor a private message inside the channel's playback as if said there).
    std::vector<std::string> kept;
    std::vector<LineTime> keptTimes;
    for (int i = kPlayed - static_cast<int>(c.kept); i < kPlayed; ++i) {
        const int kind = Kind(i);
        if (kind > 1) continue;
        kept.push_back(kind == 1 ? "<\x02" "bob\x02> amy: replayed mention " + std::to_string(i)
                                 : "<\x02" "bob\x02> replayed m" + std::to_string(i));
        // The store keeps a line's time to the second.
        keptTimes.push_back(*ParseServerTime(PlayedTime(i)) / 1000 * 1000);
    }
    EXPECT_EQ(lines.size(), kept.size());
    EXPECT_TRUE(lines == kept) << "every kept message once, in order";
    auto times = test::StoredTimes(session->FindWindow(u"#c")->lines);
    times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(1 + (c.leftOut > 0 ? 1 : 0)));
    times.pop_back();
    EXPECT_TRUE(times == keptTimes) << "each with its own time";

    // Nothing played back reached the scripts, the CTCP answers, the files list, the chatbot or
    // the desktop; the live mention and request did.
    EXPECT_EQ(hooks.Triggered(), std::vector<std::string>{});
    EXPECT_EQ(hooks.handOffs, std::vector<std::string>{"attention bob"});
    const auto notices = [&] {
        const auto sent = server.Lines();
        return std::count_if(sent.begin(), sent.end(), [](const std::string& line) { return line.starts_with("NOTICE"); });
    };
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return notices() > 0; }));
    EXPECT_TRUE(server.WaitForLine("NOTICE").starts_with("NOTICE bob :\x01VERSION "));
    server.Send("PING :after\r\n");
    ASSERT_FALSE(server.WaitForLine("PONG").empty());
    EXPECT_EQ(notices(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Playback, PlaybackSessionTest,
    testing::Values(
        // The bound of a history batch: its newest 10,000 messages, and how many were left out.
        PlaybackCase{"InABatch", "server-time batch", true, 10'000, kPlayed - 10'000},
        // A bouncer without batches: every line is a message as it came, and each is kept.
        PlaybackCase{"AsPlainLinesWithOldTimes", "server-time", false, kPlayed, 0}),
    [](const testing::TestParamInfo<PlaybackCase>& info) { return std::string(info.param.name); });

// A bouncer without batches plays its whole buffer again at every attach: the window shows, and
// the chat log gets, each line once.
TEST_F(PlaybackSession, AReattachShowsAndLogsOnlyWhatIsNew)
{
    constexpr int kBuffer = 3'000;
    Register("server-time");
    server.Send(":amy!ident@h JOIN #c\r\n" + Playback(false, 0, kBuffer));
    ASSERT_TRUE(ChannelEndsWith("replayed m" + std::to_string(kBuffer - 1)));

    server.CloseClient();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return !page->HasSessionThread(); }));
    // The buffer again, with what was said while nobody was attached.
    Register("server-time");
    server.Send(":amy!ident@h JOIN #c\r\n" + Playback(false, 0, kBuffer + 10) + ":bob!u@h PRIVMSG #c :second attach\r\n");
    ASSERT_TRUE(ChannelEndsWith("second attach"));

    std::vector<std::string> replayed;
    for (const std::string& line : ChannelLines()) {
        if (line.find("replayed m") != std::string::npos) replayed.push_back(line);
    }
    ASSERT_EQ(replayed.size(), static_cast<std::size_t>(kBuffer + 10)) << "every line once";
    EXPECT_EQ(replayed.back(), "<\x02" "bob\x02> replayed m" + std::to_string(kBuffer + 9));
    EXPECT_EQ(hooks.logged["#c"], kBuffer + 10);
}

}  // namespace
}  // namespace parlix::engine

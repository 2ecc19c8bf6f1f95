// When stored lines happened: a received line's server-time tag, else its read's arrival; lines
// made here take the moment they are made; the store keeps the times and hands them to the view.
#include "engine/store/line_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/parse_line.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/received_batch.h"
#include "engine/session/server.h"
#include "engine/store/line_store.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"
#include "support/stored_lines.h"

namespace parlix::engine {
namespace {

// Checks which time a stored line carries and that the view is given the same one. The fixture
// joins a session, one channel and a recording view through the page model, and Deliver feeds it
// raw lines as one batch with a fixed arrival. Tests then compare the times in the window's line
// store with those the view recorded. A last test drives the line store alone, at the ends of its
// range. Both constants are whole seconds, because the store drops milliseconds.
constexpr LineTime kArrival = 1'700'000'000'000;
constexpr LineTime kTagged = 1'319'042'451'000;  // 2011-10-19T16:40:51Z, the tag's milliseconds dropped

class LineTimeTest : public testing::Test {
protected:
    void SetUp() override
    {
        session->SetIdentity(NICK{u"me", u"user", u"Me"});
        session->windows = {channel};
        page.SetSession(session);
        page.SetView(&view);
    }

    // One read of these lines, arrived at kArrival, applied as the session thread hands it over.
    void Deliver(const std::vector<std::string>& lines)
    {
        // The arrival belongs to the whole batch, so untagged lines delivered together share it.
        // Each line is parsed into the slot Next returns before Add is given its raw text.
        ReceivedBatch batch;
        batch.Reset(0);
        batch.SetArrival(kArrival);
        for (const std::string& line : lines) {
            ParseLine(line, batch.Next(line.size()));
            batch.Add(line);
        }
        page.DeliverReceived(batch);
    }

    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
    std::shared_ptr<CHANNEL> channel = std::make_shared<CHANNEL>(u"#a");
    // Declared after the dispatcher it is built on; members are destroyed in reverse, so the page
    // also goes before the view it points to.
    ChatPageModel page{dispatcher};
};

struct ReceivedCase {
    const char* name;
    std::string line;
    bool inChannel;  // else the server window
    LineTime expected;
};

TEST_F(LineTimeTest, AReceivedLineTakesItsServerTimeElseItsArrival)
{
    const std::vector<ReceivedCase> cases = {
        {"channel message with a time tag", "@time=2011-10-19T16:40:51.620Z :bob!b@h PRIVMSG #a :hi", true, kTagged},
        {"channel message without tags", ":bob!b@h PRIVMSG #a :hi", true, kArrival},
        {"channel message with other tags", "@msgid=x;+typing=done :bob!b@h PRIVMSG #a :hi", true, kArrival},
        {"time tag not in the UTC form", "@time=2011-10-19T16:40:51+02:00 :bob!b@h PRIVMSG #a :hi", true, kArrival},
        {"empty time tag", "@time= :bob!b@h PRIVMSG #a :hi", true, kArrival},
        {"server reply with a time tag", "@time=2011-10-19T16:40:51Z :srv 371 me :Server info", false,
         kTagged},
        {"server reply without tags", ":srv 371 me :Server info", false, kArrival},
    };
    for (const ReceivedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 is the server window and 1 the channel. The target window must be the one on
        // show, or the view would not record the new line's time.
        page.SelectWindow(c.inChannel ? 1 : 0);
        // The cast gives both branches the base type, so the reference binds to the window itself
        // rather than a copy.
        const IRCWINDOWBASE& window = c.inChannel ? static_cast<IRCWINDOWBASE&>(*channel) : *session;
        // Lines pile up over the cases, so the old size is the index of the line about to arrive.
        const std::size_t before = window.lines.Size();
        Deliver({c.line});
        ASSERT_EQ(window.lines.Size(), before + 1);
        EXPECT_EQ(window.lines.Time(before), c.expected);
        ASSERT_FALSE(view.times.empty());
        EXPECT_EQ(view.times.back(), c.expected);
    }
}

TEST_F(LineTimeTest, LinesOfOneReadKeepTheirOwnTimesAndLocalLinesTakeTheirMoment)
{
    Deliver({"@time=2011-10-19T16:40:51Z :bob!b@h PRIVMSG #a :old", ":bob!b@h PRIVMSG #a :new"});
    // Rounded down to match the store: a line made at 5'750 ms is kept as 5'000, which would fall
    // below an unrounded 5'700. The upper bound needs no rounding, as dropping milliseconds only
    // lowers a time.
    const LineTime before = NowLineTime() / 1000 * 1000;
    ASSERT_TRUE(page.AddLine(channel, u"typed here"));
    const LineTime after = NowLineTime();
    ASSERT_EQ(channel->lines.Size(), 3u);
    EXPECT_EQ(channel->lines.Time(0), kTagged);
    EXPECT_EQ(channel->lines.Time(1), kArrival);
    EXPECT_GE(channel->lines.Time(2), before);
    EXPECT_LE(channel->lines.Time(2), after);
}

TEST_F(LineTimeTest, WindowSwitchesShowTheStoredTimes)
{
    page.SelectWindow(0);
    Deliver({"@time=2011-10-19T16:40:51Z :bob!b@h PRIVMSG #a :while away", ":srv 421 me FOO :Unknown command"});
    page.SelectWindow(1);
    // A single line proves the switch replaced the server window's lines instead of adding to
    // them.
    EXPECT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.times, std::vector<LineTime>{kTagged});
    page.SelectWindow(0);
    EXPECT_EQ(view.times, test::StoredTimes(session->lines));
    EXPECT_EQ(view.times.back(), kArrival);
    EXPECT_EQ(view.times.size(), view.shown.size());
}

TEST(LineStoreTimeTest, TimesAreKeptToTheSecondWithinTheirRange)
{
    struct Case {
        const char* name;
        LineTime given;
        LineTime kept;
    };
    const std::vector<Case> cases = {
        {"milliseconds dropped", 1'319'042'451'620, kTagged},
        {"the epoch", 0, 0},
        {"before 1970", -86'400'000, 0},
        {"beyond 2106", 9'000'000'000'000'000, LineTime{UINT32_MAX} * 1000},
    };
    LineStore store;
    for (const Case& c : cases) store.AppendUtf8(c.name, c.given);
    const std::vector<LineTime> times = test::StoredTimes(store);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(store.Time(i), cases[i].kept) << cases[i].name;
        EXPECT_EQ(times[i], cases[i].kept) << cases[i].name;
        EXPECT_EQ(store.TextUtf8(i), cases[i].name);
    }
}

}  // namespace
}  // namespace parlix::engine

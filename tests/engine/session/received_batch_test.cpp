// ReceivedBatch and its delivery: a batch reused from read to read lists only that read's lines,
// and a delivered read announces the member and window lists once, after its last line.
#include "engine/session/received_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/parse_line.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "support/queue_dispatcher.h"

namespace parlix::engine {
namespace {

// Fills the batch as the session thread does: every line is parsed, PING is not handed over.
void Fill(ReceivedBatch& batch, const std::vector<std::string>& lines)
{
    batch.Reset(0);
    for (const std::string& line : lines) {
        Message& message = batch.Next(line.size());
        ParseLine(line, message);
        if (message.command != u"PING") batch.Add(line);
    }
}

TEST(ReceivedBatchTest, EachReadListsOnlyItsOwnLines)
{
    const std::string longLine = ":srv PRIVMSG #c :" + std::string(100000, 'x');
    const std::vector<std::vector<std::string>> reads = {
        {":amy!a@h PRIVMSG #c :one", ":bob!b@h JOIN #c", ":srv 001 me :Welcome"},
        {"PING :first", ":amy!a@h PART #c"},
        {longLine, "PING :" + std::string(5000, 'p')},
        {":cy!c@h NICK :dee", "PING :x", ":srv MODE #c +o amy"},
        {},
    };
    ReceivedBatch batch;
    for (const auto& read : reads) {
        Fill(batch, read);
        std::vector<std::string> expected;
        for (const std::string& line : read) {
            if (!line.starts_with("PING")) expected.push_back(line);
        }
        ASSERT_EQ(batch.Size(), expected.size());
        std::size_t i = 0;
        for (const auto& line : batch) {
            EXPECT_EQ(batch.Text(line), expected[i]);
            EXPECT_EQ(line.message, ParseLine(expected[i]));
            ++i;
        }
    }
}

TEST(DeliverReceivedTest, ListNotificationsComeOnceAfterTheWholeRead)
{
    test::QueueDispatcher dispatcher;
    auto session = std::make_shared<SERVER>();
    session->SetIdentity(NICK{u"me", u"u", u"Me"});
    const auto channel = std::make_shared<CHANNEL>(u"#c");
    session->windows = {channel};
    ChatPageModel page(dispatcher);
    page.SetSession(session);
    // Each notification with the member count the observer sees at that moment.
    std::vector<std::string> raised;
    page.SetPropertyChanged(
        [&](std::string_view name) { raised.push_back(std::string(name) + " " + std::to_string(channel->nicks.size())); });

    ReceivedBatch batch;
    Fill(batch, {":amy!a@h JOIN #c", ":bob!b@h JOIN #c", ":amy!a@h PRIVMSG #c :hi", ":bob!b@h PART #c",
                 ":cy!c@h JOIN #c"});
    page.DeliverReceived(batch);

    // The channel is not shown, so its first line also raises its unread marker.
    EXPECT_EQ(raised, (std::vector<std::string>{"WindowList 2", "Names 2"}));
    EXPECT_EQ(channel->lines.Size(), 5u);  // three joins, the message and the part
    raised.clear();
    page.RaisePropertyChanged("Names");
    EXPECT_EQ(raised, (std::vector<std::string>{"Names 2"}));
}

// Our own joins from a server or bouncer, hundreds in one read: the list is announced once and
// the shown window stays; a join the user asked for shows its window, announced once too.
TEST(DeliverReceivedTest, ABurstOfOwnJoinsAnnouncesOnceAndSelectsOnlyWhatWasAskedFor)
{
    test::QueueDispatcher dispatcher;
    auto session = std::make_shared<SERVER>();
    session->SetIdentity(NICK{u"me", u"u", u"Me"});
    ChatPageModel page(dispatcher);
    page.SetSession(session);
    std::vector<std::string> raised;
    page.SetPropertyChanged([&](std::string_view name) { raised.push_back(std::string(name)); });
    const auto count = [&](std::string_view name) { return std::count(raised.begin(), raised.end(), name); };

    std::vector<std::string> burst;
    for (int i = 0; i < 300; ++i) burst.push_back(":me!u@h JOIN #c" + std::to_string(i));
    ReceivedBatch batch;
    Fill(batch, burst);
    page.DeliverReceived(batch);
    EXPECT_EQ(session->windows.size(), 300u);
    EXPECT_EQ(session->selected, 0);
    EXPECT_EQ(count("WindowList"), 1);
    EXPECT_EQ(count("SelectedTabIndex"), 0);

    raised.clear();
    session->requestedJoins.Note("JOIN #asked");
    burst.insert(burst.begin() + 100, ":me!u@h JOIN #asked");
    Fill(batch, burst);
    page.DeliverReceived(batch);
    EXPECT_EQ(session->windows.size(), 301u);
    EXPECT_EQ(session->selected, 301);
    EXPECT_EQ(count("WindowList"), 1);
    EXPECT_EQ(count("SelectedTabIndex"), 1);
    EXPECT_EQ(raised.front(), "WindowList");
}

}  // namespace
}  // namespace parlix::engine

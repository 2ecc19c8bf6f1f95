// History requests, history batches out of live traffic, and the duplicate check of fetches.
#include "engine/ircv3/chat_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/protocol/parse_line.h"

namespace parlix::engine {
namespace {

// Checks how missed chat history is requested, collected from batches, told apart from live
// traffic and freed of duplicates. The tests feed text lines through the parser or tag splitter
// straight into the history code, with times passed in as milliseconds, so no connection or clock
// is involved. A position in the history is a mark made of a time and an optional message id, and
// it serves for requests as well as comparisons. The batch collector, the gap check and the line
// filter carry state from line to line, so the order of the lines in each test is part of what it
// checks.
TEST(HistoryRequest, BoundByMark)
{
    // An empty mark gives "*", meaning no lower bound.
    EXPECT_EQ(HistoryRequest(u"#c", {}, 100), "CHATHISTORY LATEST #c * 100");
    // The id wins when the mark has one, so the time 5 does not appear in the request.
    EXPECT_EQ(HistoryRequest(u"#c", {5, "abc"}, 100), "CHATHISTORY LATEST #c msgid=abc 100");
    // Without an id the time is written out in UTC with its milliseconds: 1319042451620 ends in
    // 620, which becomes ".620Z".
    EXPECT_EQ(HistoryRequest(u"bob", {1319042451620, ""}, 50),
              "CHATHISTORY LATEST bob timestamp=2011-10-19T16:40:51.620Z 50");
}

std::vector<std::u16string> Texts(const HistoryBatch& batch)
{
    std::vector<std::u16string> texts;
    for (const auto& entry : batch.entries) texts.push_back(entry.message.Last());
    return texts;
}

TEST(HistoryBatches, GathersTaggedLinesInTimeOrderAndLeavesLiveOnes)
{
    HistoryBatches batches;
    const char* lines[] = {
        ":s BATCH +h1 chathistory #c",
        "@batch=h1;time=2024-01-01T10:00:02.000Z :a!u@h PRIVMSG #c :second",
        ":b!u@h PRIVMSG #c :live",
        "@batch=h1;time=2024-01-01T10:00:01.000Z :a!u@h PRIVMSG #c :first",
        "@batch=other :a!u@h PRIVMSG #c :other batch",
        ":s BATCH -h1",
    };
    std::vector<bool> taken;
    // The 7 is the arrival time, used for lines without a time tag; the lines gathered here all
    // have one, so it must not turn up in the result.
    for (const char* line : lines) taken.push_back(batches.Take(ParseLine(line), 7));
    // True means the line was taken and must not be handled as live. The untagged message and the
    // one naming a batch that was never opened are left to the caller.
    EXPECT_EQ(taken, (std::vector<bool>{true, true, false, true, false, true}));
    const auto finished = batches.TakeFinished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].target, u"#c");
    // The line stamped 10:00:01 arrived after the one stamped 10:00:02, yet comes first.
    EXPECT_EQ(Texts(finished[0]), (std::vector<std::u16string>{u"first", u"second"}));
    EXPECT_EQ(finished[0].entries[0].time, 1704103201000);
    // Finished batches are handed over once, so a second call finds none.
    EXPECT_TRUE(batches.TakeFinished().empty());
}

TEST(HistoryBatches, NestedBatchesJoinTheirHistoryAndOtherBatchesStayLive)
{
    HistoryBatches batches;
    // Only chathistory batches are collected, so the start of a netsplit batch, and later its end,
    // stay live.
    EXPECT_FALSE(batches.Take(ParseLine(":s BATCH +n netsplit a b"), 0));
    EXPECT_TRUE(batches.Take(ParseLine(":s BATCH +h chathistory bob"), 0));
    // The inner batch has another type, but being opened inside h makes it part of that history,
    // along with the lines that name it.
    EXPECT_TRUE(batches.Take(ParseLine("@batch=h :s BATCH +inner something"), 0));
    EXPECT_TRUE(batches.Take(ParseLine("@batch=inner :bob!u@h PRIVMSG me :inside"), 3));
    // Ending the inner batch is taken as well but finishes nothing; the result comes with the end
    // of h.
    EXPECT_TRUE(batches.Take(ParseLine(":s BATCH -inner"), 0));
    EXPECT_FALSE(batches.Take(ParseLine(":s BATCH -n"), 0));
    EXPECT_TRUE(batches.Take(ParseLine(":s BATCH -h"), 0));
    const auto finished = batches.TakeFinished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(Texts(finished[0]), (std::vector<std::u16string>{u"inside"}));
    // The message had no time tag, so it carries the arrival time 3 passed to Take.
    EXPECT_EQ(finished[0].entries[0].time, 3);
}

TEST(HistoryBatches, BoundedAndClearedWithTheConnection)
{
    HistoryBatches batches;
    // Tries to open five batches more than the bound allows. The first ones stay open and the
    // later ones are refused.
    for (std::size_t i = 0; i < HistoryBatches::kMaxOpen + 5; ++i) {
        batches.Take(ParseLine(":s BATCH +r" + std::to_string(i) + " chathistory #c"), 0);
    }
    EXPECT_TRUE(batches.Take(ParseLine("@batch=r0 :a!u@h PRIVMSG #c :x"), 0));
    // r40 is the 41st batch, so this line tests the bound for a kMaxOpen from 36 to 40: with less
    // the loop never reaches r40, with more r40 would be open.
    EXPECT_FALSE(batches.Take(ParseLine("@batch=r40 :a!u@h PRIVMSG #c :x"), 0));
    // Overfills r1 by ten lines, which must be counted in leftOut instead of being stored.
    for (std::size_t i = 0; i < HistoryBatches::kMaxEntries + 10; ++i) {
        batches.Take(ParseLine("@batch=r1 :a!u@h PRIVMSG #c :x"), 0);
    }
    batches.Take(ParseLine(":s BATCH -r1"), 0);
    const HistoryBatch bounded = batches.TakeFinished().at(0);
    EXPECT_EQ(bounded.entries.size(), HistoryBatches::kMaxEntries);
    EXPECT_EQ(bounded.leftOut, 10u);
    batches.Clear();
    // r0 was never ended and took a line above, so only Clear can explain that its line is live
    // now.
    EXPECT_FALSE(batches.Take(ParseLine("@batch=r0 :a!u@h PRIVMSG #c :x"), 0));
}

// Messages that reach the handlers as live traffic but are played back: a bouncer's replay is
// stamped with when it was said, or wrapped in a batch. The session thread, which checks triggers
// before parsing, tells the old time from the raw tags the same way.
TEST(IsPlayedBack, ByItsBatchOrAServerTimeWellBeforeItsArrival)
{
    constexpr LineTime kArrival = 1'700'000'000'000;  // 2023-11-14T22:13:20Z
    // The limit is one minute and is itself still live: 22:12:20.000 is exactly 60000 ms before
    // arrival and passes, 22:12:19.999 is 60001 ms before and counts as played back. A time ahead
    // of the arrival never counts as old.
    const struct {
        const char* name;
        std::string line;
        bool playedBack;
        // Differs from playedBack for batched lines: the batch alone makes a message played back,
        // whereas this check looks at nothing but the time.
        bool oldTime;  // what the session thread tells by the raw tags alone
    } cases[] = {
        {"NoTags", ":bob!b@h PRIVMSG me :hi", false, false},
        {"OtherTagsOnly", "@msgid=abc :bob!b@h PRIVMSG me :hi", false, false},
        {"StampedAtArrival", "@time=2023-11-14T22:13:20.000Z :bob!b@h PRIVMSG me :hi", false, false},
        {"ClockAMinuteBehind", "@time=2023-11-14T22:12:20.000Z :bob!b@h PRIVMSG me :hi", false, false},
        {"ClockAhead", "@time=2023-11-14T22:20:00.000Z :bob!b@h PRIVMSG me :hi", false, false},
        {"JustOverAMinuteOld", "@time=2023-11-14T22:12:19.999Z :bob!b@h PRIVMSG me :hi", true, true},
        {"StampedIn2020", "@time=2020-03-01T10:00:00.000Z :bob!b@h PRIVMSG me :hi", true, true},
        {"InABatch", "@batch=p1;time=2023-11-14T22:13:20.000Z :bob!b@h PRIVMSG me :hi", true, false},
        {"InABatchWithoutTime", "@batch=p1 :bob!b@h PRIVMSG me :hi", true, false},
        {"TimeNotReadable", "@time=yesterday :bob!b@h PRIVMSG me :hi", false, false},
    };
    for (const auto& c : cases) {
        const Message message = ParseLine(c.line);
        // MessageTime falls back to the arrival time when the tag is absent or unreadable, which
        // makes such a message look current.
        EXPECT_EQ(IsPlayedBack(message, MessageTime(message, kArrival), kArrival), c.playedBack) << c.name;
        EXPECT_EQ(HasPlaybackTime(SplitTags(c.line).tags, kArrival), c.oldTime) << c.name;
    }
}

// What a window had before its connection ended, against a bouncer's replay of its buffer.
TEST(IsUpToMark, OlderOrTheMarkedMessageItself)
{
    constexpr LineTime kMark = 1'700'000'000'000;
    // Time decides first, and ids matter only when the times are equal. Then two different ids
    // mean another message, while an id missing on either side leaves the time to decide and
    // counts as up to the mark. An empty mark covers nothing.
    const struct {
        const char* name;
        HistoryMark mark;
        const char* tags;
        LineTime time;
        bool upTo;
    } cases[] = {
        {"NoMarkYet", {}, "", kMark, false},
        {"Older", {kMark, ""}, "", kMark - 1, true},
        {"Newer", {kMark, ""}, "", kMark + 1, false},
        {"SameTimeNoIds", {kMark, ""}, "", kMark, true},
        {"SameTimeSameId", {kMark, "a"}, "@msgid=a ", kMark, true},
        {"SameTimeOtherId", {kMark, "a"}, "@msgid=b ", kMark, false},
        {"SameTimeMessageWithoutId", {kMark, "a"}, "", kMark, true},
        {"OlderWithOtherId", {kMark, "a"}, "@msgid=b ", kMark - 1, true},
    };
    for (const auto& c : cases) {
        const Message message = ParseLine(std::string(c.tags) + ":bob!b@h PRIVMSG #c :hi");
        EXPECT_EQ(IsUpToMark(c.mark, message, c.time), c.upTo) << c.name;
    }
}

TEST(HistoryBatches, KeepTheNewestMessagesAndCountTheOlderOnes)
{
    // Answers in time order, in reverse, and with equal times: the newest three are kept, in
    // time order, the older ones counted; equal times keep their order of arrival.
    struct Case {
        const char* name;
        std::vector<int> times;
        std::vector<std::u16string> kept;
    };
    const Case cases[] = {
        {"Ascending", {1, 2, 3, 4, 5, 6, 7, 8}, {u"6", u"7", u"8"}},
        {"Descending", {8, 7, 6, 5, 4, 3, 2, 1}, {u"6", u"7", u"8"}},
        {"EqualTimes", {5, 5, 5, 5, 5, 5, 5}, {u"5", u"5", u"5"}},
        {"FewerThanTheBound", {2, 1}, {u"1", u"2"}},
    };
    for (const Case& c : cases) {
        // The bound is passed in as 3 so that a handful of lines is enough to exceed it.
        HistoryBatches batches(3);
        batches.Take(ParseLine(":s BATCH +h chathistory #c"), 0);
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            // The value is pasted in as the last digit of the seconds, so the times in the table
            // must stay between 0 and 9.
            const std::string at = std::to_string(c.times[i]);
            // The text is the time digit, a space and the arrival index, such as "5 4", so
            // messages with equal times can still be told apart.
            batches.Take(ParseLine("@batch=h;time=2026-01-01T00:00:0" + at + ".000Z :a!u@h PRIVMSG #c :" + at +
                                   " " + std::to_string(i)),
                         0);
        }
        batches.Take(ParseLine(":s BATCH -h"), 0);
        const HistoryBatch batch = batches.TakeFinished().at(0);
        std::vector<std::u16string> kept;
        for (const auto& entry : batch.entries) kept.push_back(entry.message.Last().substr(0, 1));
        EXPECT_EQ(kept, c.kept) << c.name;
        // Nothing may vanish uncounted: eight messages with three kept must report five left out,
        // and two messages report none.
        EXPECT_EQ(batch.leftOut, c.times.size() - kept.size()) << c.name;
        if (std::string_view(c.name) == "EqualTimes") {
            // Seven messages have the indexes 0 to 6; the last three are 4, 5 and 6, so the oldest
            // one kept is "5 4".
            EXPECT_EQ(batch.entries.front().message.Last(), u"5 4") << "the latest to arrive are kept";
        }
    }
}

TEST(HistoryGap, ShowsOnlyWhatTheWindowLacks)
{
    HistoryGap gap;
    gap.Requested({1000, "m1"}, 100);
    // Lines shown while the fetch runs are noted, because the history answer may contain them
    // again.
    gap.ShownLive(ParseLine("@msgid=live1 :a!u@h PRIVMSG #c :arrived during the fetch"), 3000);
    gap.ShownLive(ParseLine(":a!u@h PRIVMSG #c :no id"), 3500);
    // The typed text is noted without an id, so its copy in the history has to be recognised by
    // its text.
    gap.SentOwn(u"typed by me");
    struct Case {
        const char* line;
        LineTime time;
        bool fromMe;
        bool isNew;
    };
    // The cases share one gap and build on each other. m3 is new the first time and a duplicate
    // the second. The note of the typed text covers one line of the user's own: o1 uses it up, so
    // o2 with the same text is new, and bob's o3 never matches it.
    const Case cases[] = {
        {"@msgid=m1 :a!u@h PRIVMSG #c :the mark itself", 1000, false, false},
        {"@msgid=m0 :a!u@h PRIVMSG #c :older than the mark", 900, false, false},
        {":a!u@h PRIVMSG #c :same time as the mark, no id", 1000, false, false},
        {"@msgid=m2 :a!u@h PRIVMSG #c :same time, other id", 1000, false, true},
        {"@msgid=m3 :a!u@h PRIVMSG #c :missed", 2000, false, true},
        {"@msgid=m3 :a!u@h PRIVMSG #c :missed", 2000, false, false},
        {"@msgid=live1 :a!u@h PRIVMSG #c :arrived during the fetch", 3000, false, false},
        {":a!u@h PRIVMSG #c :no id", 3500, false, false},
        {":a!u@h PRIVMSG #c :no id", 3600, false, true},
        {"@msgid=o1 :me!u@h PRIVMSG #c :typed by me", 2500, true, false},
        {"@msgid=o2 :me!u@h PRIVMSG #c :typed by me", 2600, true, true},
        {"@msgid=o3 :bob!u@h PRIVMSG #c :typed by me", 2700, false, true},
    };
    for (const Case& c : cases) EXPECT_EQ(gap.IsNew(ParseLine(c.line), c.time, c.fromMe), c.isNew) << c.line;
    const auto live = gap.Finished();
    ASSERT_TRUE(live);
    // The result marks the latest live line, shown at 3500, rather than the earlier one at 3000.
    EXPECT_EQ(live->time, 3500);
    EXPECT_FALSE(gap.IsRequested());
    EXPECT_FALSE(gap.Finished()) << "taken once";
}

TEST(HistoryGap, AFetchCutOffByTheConnectionKeepsItsNotesForTheNextOne)
{
    HistoryGap gap;
    gap.Requested({1000, ""}, 100);
    gap.ShownLive(ParseLine("@msgid=live :a!u@h PRIVMSG #c :live"), 2000);
    // Ends the fetch but keeps its notes, as the line shown live is still in the window when the
    // next fetch brings it again.
    gap.Abandoned();
    // No fetch is running now, so this line is not noted. That is why it counts as new below and
    // why the final mark is still "live".
    gap.ShownLive(ParseLine("@msgid=later :a!u@h PRIVMSG #c :not during a fetch"), 2500);
    gap.Requested({1000, ""}, 100);
    EXPECT_FALSE(gap.IsNew(ParseLine("@msgid=live :a!u@h PRIVMSG #c :live"), 2000, false));
    EXPECT_TRUE(gap.IsNew(ParseLine("@msgid=later :a!u@h PRIVMSG #c :not during a fetch"), 2500, false));
    EXPECT_EQ(gap.Finished()->msgid, "live");
}

TEST(HistoryLineFilter, MarksHistoryBatchesForTheSessionThread)
{
    HistoryLineFilter filter;
    struct Step {
        const char* line;
        bool history;
    };
    // The filter remembers open batches, so the steps depend on their order. The lines that open
    // and close a history batch count as history themselves, while the same "!trigger" text is
    // history inside the batch and live without its tag.
    const Step steps[] = {
        {":s BATCH +n netsplit a b", false},
        {"@batch=n :a!u@h QUIT :split", false},
        {":s BATCH +h chathistory #c", true},
        {"@batch=h :a!u@h PRIVMSG #c :!trigger", true},
        {"@batch=h BATCH +inner x", true},
        {"@batch=inner :a!u@h PRIVMSG #c :nested", true},
        {"BATCH -inner", true},
        {":a!u@h PRIVMSG #c :!trigger", false},
        {":s BATCH -h", true},
        {"@batch=h :a!u@h PRIVMSG #c :after the end", false},
        {":s BATCH -n", false},
    };
    for (const Step& step : steps) {
        // The filter works on the split tags and the unparsed rest, so it can be asked before a
        // line is parsed.
        const TaggedLine tagged = SplitTags(step.line);
        EXPECT_EQ(filter.IsHistory(tagged.tags, tagged.rest), step.history) << step.line;
    }
}

}  // namespace
}  // namespace parlix::engine

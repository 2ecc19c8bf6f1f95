// What scripts and the chatbot send: behind the user's lines, bounded per run and per answer, and
// dropped by a stop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/command_processor.h"
#include "commands/script_run.h"
#include "engine/session/outgoing_queue.h"
#include "session_fixture.h"

namespace parlix::commands {
namespace {

using Lines = std::vector<std::string>;

// The session's lines wait in a queue that no writer takes from, so the test sees their order.
class ScriptLinesTest : public test::SessionFixture {
protected:
    ScriptLinesTest() { session->SetOutgoing(held); }
    ~ScriptLinesTest() override { session->SetOutgoing(link->queue); }

    // Every waiting line in the order the writer would take it, without CR LF.
    Lines TakeAll()
    {
        Lines lines;
        std::string line;
        while (held->TryTake(line, engine::OutgoingQueue::Clock::now())) {
            lines.push_back(line.substr(0, line.size() - 2));
            held->Written();
        }
        return lines;
    }
    std::size_t NoticesSaying(const std::string& text) const
    {
        std::size_t count = 0;
        for (const auto& [window, line] : Shown()) count += window == 0 && line.find(text) != std::string::npos;
        return count;
    }

    const std::shared_ptr<engine::OutgoingQueue> held = std::make_shared<engine::OutgoingQueue>();
};

std::u16string Numbered(std::u16string_view prefix, int count)
{
    std::u16string lines;
    for (int i = 0; i < count; ++i) lines += std::u16string(prefix) + std::u16string(1, u'a' + i % 26) + u"\n";
    return lines;
}

// A runaway script leaves at most its share of lines waiting, says once that the rest went, and
// what the user types afterwards goes out before all of them.
TEST_F(ScriptLinesTest, TheUsersLinesGoBeforeAScriptsAndARunQueuesAtMostItsShare)
{
    {
        const ScriptRunScope run(RunOrigin::Trigger);
        RunCommandList(session, Numbered(u"/quote PRIVMSG #a :script ", 70));
    }
    Select(1);
    ExecuteLine(session, u"typed");
    const Lines lines = TakeAll();
    ASSERT_EQ(lines.size(), kMaxQueuedRunLines + 1);
    EXPECT_EQ(lines.front(), "PRIVMSG #a :typed");
    EXPECT_EQ(lines[1], "PRIVMSG #a :script a");
    EXPECT_EQ(NoticesSaying("at most " + std::to_string(kMaxQueuedRunLines) + " lines"), 1u);
}

// What the user types outside any script is never bounded: a long paste goes out whole.
TEST_F(ScriptLinesTest, TypedLinesAreNotBoundedByTheScriptShare)
{
    Select(1);
    ExecuteLine(session, Numbered(u"pasted ", 80));
    EXPECT_EQ(TakeAll().size(), 80u);
    EXPECT_EQ(NoticesSaying("at most"), 0u);
}

// The user's stop takes back what script runs still have waiting; typed lines and the chatbot's
// answer stay.
TEST_F(ScriptLinesTest, StoppingScriptsDropsWhatTheyLeftWaiting)
{
    const auto scripts = test::InstallScripts({{u"many", {1, Numbered(u"/quote PRIVMSG #a :script ", 5)}}});
    Select(1);
    ExecuteLine(session, u"/many");
    SendAnswer(session, u"answer", query);
    ExecuteLine(session, u"typed");
    EXPECT_EQ(DropScriptRunLines(*session), 5u);
    EXPECT_EQ(TakeAll(), (Lines{"PRIVMSG #a :typed", "PRIVMSG bob :answer"}));
}

// An answer sends at most its share of lines and says that the rest went; the next answer waits
// behind what the last one still has waiting (the chatbot answers messages in turn), and the
// chatbot's stop drops them all.
TEST_F(ScriptLinesTest, AnAnswerIsBoundedAndTheNextWaitsBehindIt)
{
    SendAnswer(session, Numbered(u"first ", 30), query);
    EXPECT_EQ(held->Waiting(), kMaxAnswerLines);
    EXPECT_EQ(NoticesSaying("at most " + std::to_string(kMaxAnswerLines) + " lines"), 1u);
    SendAnswer(session, u"second a\nsecond b", query);
    Select(1);
    ExecuteLine(session, u"typed");
    Lines expected{"PRIVMSG #a :typed"};
    for (std::size_t i = 0; i < kMaxAnswerLines; ++i) expected.push_back("PRIVMSG bob :first " + std::string(1, 'a' + i));
    expected.insert(expected.end(), {"PRIVMSG bob :second a", "PRIVMSG bob :second b"});
    EXPECT_EQ(TakeAll(), expected);
    SendAnswer(session, u"third", query);
    SendAnswer(session, u"fourth", query);
    EXPECT_EQ(DropAnswerLines(*session), 2u);
    EXPECT_EQ(TakeAll(), Lines{});
    // Answers are message text, never commands.
    SendAnswer(session, u"/quote QUIT", query);
    EXPECT_EQ(TakeAll(), Lines{"PRIVMSG bob :/quote QUIT"});
}

// Answers waiting behind one another are bounded in all: one that finds no room sends nothing,
// one that finds some sends that much, and the server window says why each was cut.
TEST_F(ScriptLinesTest, AnswersWaitingInAllAreBoundedAndACutAnswerSaysWhy)
{
    const auto notice = [](std::size_t waiting) {
        return "earlier answers still have " + std::to_string(waiting) + " lines waiting to be sent, and at most " +
               std::to_string(kMaxWaitingAnswerLines) + " may wait";
    };
    for (std::size_t waiting = 0; waiting < kMaxWaitingAnswerLines; waiting += kMaxAnswerLines) {
        SendAnswer(session, Numbered(u"full ", static_cast<int>(kMaxAnswerLines)), query);
    }
    EXPECT_EQ(held->Waiting(), kMaxWaitingAnswerLines);
    SendAnswer(session, u"no room", query);
    EXPECT_EQ(held->Waiting(), kMaxWaitingAnswerLines);
    EXPECT_EQ(NoticesSaying(notice(kMaxWaitingAnswerLines)), 1u);

    // Five lines went out: a long answer has room for five.
    std::string line;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(held->TryTake(line, engine::OutgoingQueue::Clock::now()));
        held->Written();
    }
    SendAnswer(session, Numbered(u"some room ", 8), query);
    const Lines left = TakeAll();
    ASSERT_EQ(left.size(), kMaxWaitingAnswerLines);
    EXPECT_EQ(left[left.size() - 6], "PRIVMSG bob :full j");
    EXPECT_EQ(left.back(), "PRIVMSG bob :some room e");
    EXPECT_EQ(NoticesSaying(notice(kMaxWaitingAnswerLines - 5)), 1u);
    EXPECT_EQ(NoticesSaying("at most " + std::to_string(kMaxAnswerLines) + " lines"), 0u);
}

// Our window tells the chatbot's lines from the user's own by a marker after the nick; the peer
// gets the text alone.
TEST_F(ScriptLinesTest, AnAnswerIsShownWithTheChatbotsMarkerAndSentWithout)
{
    SendAnswer(session, u"one\ntwo", query);
    Select(2);
    ExecuteLine(session, u"typed");
    EXPECT_EQ(TakeAll(), (Lines{"PRIVMSG bob :typed", "PRIVMSG bob :one", "PRIVMSG bob :two"}));
    Lines shown;
    for (const auto& [window, line] : Shown()) {
        if (window == 2) shown.push_back(line);
    }
    EXPECT_EQ(shown, (Lines{"\x02<me>\x02 \x03" "14[AI]\x03 one", "\x02<me>\x02 \x03" "14[AI]\x03 two",
                            "\x02<me>\x02 typed"}));
}

}  // namespace
}  // namespace parlix::commands
